/*
 * Makes private folders and reads and writes private files, judging them by kind, owner and mode
 * bits and explaining a failure in why. Both ways of writing start with writeFresh, which
 * completes a temporary file beside the target; replace then renames it over the target, while
 * create links it so that an existing file wins. read opens first and checks the open descriptor,
 * so the file checked is the file read. makeFolder ends in folderIsPrivate, so a folder that was
 * already there must pass as well.
 */
#include "frameworks/libPramoxOSX/src/PrivateFile.h"

#include "frameworks/libPramoxOSX/src/Socket.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pramox::privateFile {

namespace {

// One bit of these is enough to refuse: 0640 leaves 0040, while 0600 leaves 0.
constexpr mode_t OthersBits = S_IRWXG | S_IRWXO;

// Reads errno, so it must be called right after the failed call, before a cleanup call can change
// it.
std::string failed(const std::string &what, const std::string &path)
{
    return what + " " + path + ": " + std::strerror(errno);
}

// The mask drops the file type, so a folder's 040755 becomes "0755".
std::string octal(mode_t mode)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// write may take only a part: if it takes 4 of 10 bytes, the loop goes on with the other 6. An
// interrupted call is tried again, and a result of 0 counts as failure so that the loop cannot
// spin.
bool writeAll(int fd, std::string_view content)
{
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Writes content to a fresh file of mode 0600 beside path; its name, or empty (with why).
std::string writeFresh(const std::string &path, std::string_view content, std::string &why)
{
    // The file must be in the target's own folder, because rename and link do not work across file
    // systems. mkostemp puts the real name over the X's in this string.
    std::string name = path + ".XXXXXX";
    Fd fd(::mkostemp(name.data(), O_CLOEXEC));
    if (!fd.valid()) {
        why = failed("cannot make a file beside", path);
        return {};
    }
    // The mode is set before the content goes in, and fsync runs before the caller puts the file
    // in place, so the final name should not end up on unwritten data after a crash.
    if (::fchmod(fd.get(), S_IRUSR | S_IWUSR) != 0 || !writeAll(fd.get(), content)
        || ::fsync(fd.get()) != 0) {
        why = failed("cannot write", name);
        ::unlink(name.c_str());
        return {};
    }
    return name;
}

} // namespace

bool folderIsPrivate(const std::string &path, std::string &why)
{
    struct stat info
    {};
    // lstat looks at a link itself, so a link to a folder fails the next test.
    if (::lstat(path.c_str(), &info) != 0) {
        why = failed("cannot look at", path);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        why = path + " is not a folder";
        return false;
    }
    if (info.st_uid != ::geteuid()) {
        why = path + " belongs to another user";
        return false;
    }
    if ((info.st_mode & OthersBits) != 0) {
        why = path + " is open to others (mode " + octal(info.st_mode)
              + "); it must be private to the user (0700)";
        return false;
    }
    return true;
}

bool makeFolder(const std::string &path, std::string &why)
{
    if (path.empty() || path.front() != '/') {
        why = "the folder " + path + " is not an absolute path";
        return false;
    }
    // The folders above it that are missing, from the top down.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        // For /a/b/c this makes /a and then /a/b; the last part is left to the code below. A
        // folder that exists already is taken as it is.
        const std::string above = path.substr(0, slash);
        if (::mkdir(above.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
            why = failed("cannot make the folder", above);
            return false;
        }
    }
    // The mode is set only on a folder made by this call; one that was there keeps its mode and is
    // judged by it.
    if (::mkdir(path.c_str(), S_IRWXU) == 0) {
        // The umask may have taken some of the user's own rights.
        if (::chmod(path.c_str(), S_IRWXU) != 0) {
            why = failed("cannot set the mode of", path);
            return false;
        }
    } else if (errno != EEXIST) {
        why = failed("cannot make the folder", path);
        return false;
    }
    return folderIsPrivate(path, why);
}

// The rename swaps the files in one step, so a reader finds the whole old content or the whole new
// one.
bool replace(const std::string &path, std::string_view content, std::string &why)
{
    const std::string fresh = writeFresh(path, content, why);
    if (fresh.empty())
        return false;
    // A link or file at path is replaced, never followed.
    if (::rename(fresh.c_str(), path.c_str()) != 0) {
        why = failed("cannot put the file in place at", path);
        ::unlink(fresh.c_str());
        return false;
    }
    return true;
}

Created create(const std::string &path, std::string_view content, std::string &why)
{
    const std::string fresh = writeFresh(path, content, why);
    if (fresh.empty())
        return Created::Failed;
    // link() puts the whole file in place, or nothing when something is there already.
    const int linked = ::link(fresh.c_str(), path.c_str());
    // Kept because unlink may change errno; it is put back below for failed. After a successful
    // link, unlink removes just the temporary name.
    const int error = errno;
    ::unlink(fresh.c_str());
    if (linked == 0)
        return Created::Yes;
    errno = error;
    if (error == EEXIST)
        return Created::Exists;
    why = failed("cannot make", path);
    return Created::Failed;
}

std::optional<std::string>
read(const std::string &path, std::size_t maxBytes, std::string &why, bool *missing)
{
    // Set to true only for ENOENT, so a caller can tell a file not made yet from one that is there
    // but refused.
    if (missing)
        *missing = false;
    // O_NOFOLLOW makes a link at the last step fail with ELOOP. O_NONBLOCK keeps the open from
    // waiting on a pipe without a writer, which the plain-file test then turns down.
    Fd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) {
        if (errno == ENOENT && missing)
            *missing = true;
        why = errno == ELOOP ? path + " is a symbolic link; it must be a file of the user's"
                             : failed("cannot open", path);
        return std::nullopt;
    }
    struct stat info
    {};
    if (::fstat(fd.get(), &info) != 0) {
        why = failed("cannot look at", path);
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        why = path + " is not a plain file";
        return std::nullopt;
    }
    if (info.st_uid != ::geteuid()) {
        why = path + " belongs to another user";
        return std::nullopt;
    }
    if ((info.st_mode & OthersBits) != 0) {
        why = path + " is open to others (mode " + octal(info.st_mode)
              + "); it must be private to the user (0600)";
        return std::nullopt;
    }
    // Checked before the buffer is allocated; a file of exactly maxBytes passes.
    if (static_cast<std::size_t>(info.st_size) > maxBytes) {
        why = path + " is larger than it may be";
        return std::nullopt;
    }
    std::string content(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t got = ::read(fd.get(), content.data() + done, content.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    // If the file shrank after fstat, the loop ends early and the unfilled zeros are cut off.
    content.resize(done);
    return content;
}

} // namespace pramox::privateFile
