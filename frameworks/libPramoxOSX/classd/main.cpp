// orvandale-classd: the class service as a program of its own, so that several clients on this
// machine share a class. It listens on 127.0.0.1, runs the site stand-in beside it, writes ready
// launch codes (a teacher's and one for each student) to a file only the user can read, prints
// the address and where the codes are, and serves until SIGINT or SIGTERM. The codes carry the
// address and a MAC under the service's key: a key drawn at start and kept in memory makes them
// good for this run only; a key file (--key-file) keeps them good across runs. A media folder
// (--media-dir) gives every class its media files.
#include "frameworks/libPramoxOSX/classd/SiteProcess.h"
#include "frameworks/libPramoxOSX/include/UserInfo.h"
#include "frameworks/libPramoxOSX/src/ClassService.h"
#include "frameworks/libPramoxOSX/src/PrivateFile.h"
#include "frameworks/libPramoxOSX/src/SocketService.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <arpa/inet.h>

namespace {

struct Options
{
    uint16_t port = 0;
    int64_t classId = 1001;
    std::string className = "演示课堂";
    int students = 1;
    std::string codesFile; // empty: the default place
    std::string keyFile;   // empty: a key in memory only
    std::string mediaDir;  // empty: no media files
    bool holdUploads = false;
    bool site = true;
};

constexpr int MaxStudents = 500;
constexpr std::chrono::seconds SiteStartTime{30};
constexpr int64_t TeacherId = 1;
// Student ids count up from here without gaps: three students get 101, 102 and 103, clear of the
// teacher's 1.
constexpr int64_t FirstStudentId = 101;

// The arguments after the text must keep the order of its conversions: one %d, then three %lld.
// The ids are cast because int64_t need not be long long.
void usage(FILE *to)
{
    std::fprintf(
        to,
        "usage: orvandale-classd [--port N] [--class ID] [--class-name NAME] [--students N]\n"
        "                        [--codes-file PATH] [--key-file PATH] [--media-dir DIR]\n"
        "                        [--no-site] [--hold-uploads]\n"
        "\n"
        "Serves classes to clients on this machine (127.0.0.1) and issues launch codes for one\n"
        "class: a teacher's and one for each of N students (1 unless given, at most %d).\n"
        "\n"
        "Launch codes are secrets: whoever holds one enters the class as its user. They are not\n"
        "printed; they go to a file only the user can read (mode 0600) in a folder only the user\n"
        "can enter (0700), by default $XDG_RUNTIME_DIR/orvandale-classd/codes-PORT (without\n"
        "XDG_RUNTIME_DIR, the same under $XDG_CACHE_HOME or ~/.cache). The program prints the\n"
        "file's path. The file has one line per user:\n"
        "    ROLE USER-ID CODE\n"
        "ROLE is \"teacher\" or \"student\", USER-ID the user's id (%lld for the teacher, %lld,\n"
        "%lld, ... for the students) and CODE the launch code, which holds no space.\n"
        "\n"
        "  --port N           listen on port N (0, the default: any free port)\n"
        "  --class ID         the class's id (1001 unless given)\n"
        "  --class-name NAME  the class's name\n"
        "  --students N       how many student codes to issue\n"
        "  --codes-file PATH  write the codes to PATH instead; its folder must be private to\n"
        "                     the user\n"
        "  --key-file PATH    keep the key that signs the codes in PATH: made (mode 0600) when\n"
        "                     missing, refused when it is not a file private to the user. With\n"
        "                     the same key file and --port, a restart issues the same codes and\n"
        "                     keeps them good: clients come back by themselves and join a fresh\n"
        "                     class (what the class held before is gone). Without it the key\n"
        "                     lives in memory: a restart ends the class and every code.\n"
        "  --media-dir DIR    the class's media files: the plain files directly inside DIR\n"
        "                     (no links, no sub-folders, no hidden files; the first 64 by\n"
        "                     name), listed once at start. Every member hears of them; the\n"
        "                     teacher side plays them for the class. Nothing outside DIR is\n"
        "                     read for a media file.\n"
        "  --no-site          run no site stand-in. By default the site stand-in\n"
        "                     (orvandale-site, beside this program) runs as long as the service,\n"
        "                     and every client that joins gets its addresses (the picture\n"
        "                     server, the fault-report upload and the diagnosis report).\n"
        "  --hold-uploads     take every document upload and never open the document, as a\n"
        "                     service stuck on its documents does: the uploader's client shows\n"
        "                     the upload under way (for tests of that client).\n",
        MaxStudents,
        static_cast<long long>(TeacherId),
        static_cast<long long>(FirstStudentId),
        static_cast<long long>(FirstStudentId + 1));
}

// Reads the whole text as a decimal number from low to high, both included. On failure out keeps
// its value.
template<typename T>
bool number(std::string_view text, T &out, T low, T high)
{
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // For a port, "80x" fails because from_chars stops before the end, an empty text because it
    // has no digits, and "70000" because it does not fit uint16_t, which sets error.
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return false;
    out = value;
    return true;
}

// Walks the arguments from left to right: the two flags stand alone, every other option takes the
// next argument as its value, and a repeated option replaces the earlier value. It stops at the
// first unknown option or bad value; options may then be partly filled, so the caller must not use
// them.
bool parse(int argc, char **argv, Options &options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--no-site") {
            options.site = false;
            continue;
        }
        if (arg == "--hold-uploads") {
            options.holdUploads = true;
            continue;
        }
        // The last argument has nothing after it, so ok starts as false and a closing "--port" is
        // refused without a call to number.
        const bool hasValue = i + 1 < argc;
        const std::string_view value = hasValue ? argv[i + 1] : "";
        bool ok = hasValue;
        if (arg == "--port")
            ok = ok && number<uint16_t>(value, options.port, 0, 65535);
        else if (arg == "--class")
            ok = ok && number<int64_t>(value, options.classId, 1, INT64_MAX);
        else if (arg == "--students")
            ok = ok && number<int>(value, options.students, 0, MaxStudents);
        else if (arg == "--class-name")
            options.className = value;
        else if (arg == "--codes-file" || arg == "--key-file" || arg == "--media-dir") {
            // An empty path is refused here because main takes an empty string to mean that the
            // option was not given.
            ok = ok && !value.empty();
            (arg == "--codes-file" ? options.codesFile
             : arg == "--key-file" ? options.keyFile
                                   : options.mediaDir)
                = value;
        } else
            ok = false;
        if (!ok)
            return false;
        // Steps over the value just used; the loop's own increment then reaches the next option.
        ++i;
    }
    return true;
}

// The folder for the codes when none is given: the user's runtime folder, else the cache.
std::string defaultCodesFolder()
{
    // A variable that is unset, empty or holds a relative path counts as missing, so the folder
    // does not depend on the current directory.
    const auto absolute = [](const char *name) -> std::string {
        const char *value = std::getenv(name);
        return value && value[0] == '/' ? value : "";
    };
    std::string base = absolute("XDG_RUNTIME_DIR");
    if (base.empty())
        base = absolute("XDG_CACHE_HOME");
    // The last choice: a HOME of "/home/me" leads to "/home/me/.cache/orvandale-classd". With no
    // usable variable the result is empty, and main asks for --codes-file.
    if (base.empty() && !absolute("HOME").empty())
        base = absolute("HOME") + "/.cache";
    return base.empty() ? std::string() : base + "/orvandale-classd";
}

// Works on the text alone: "codes" gives ".", "a/b/codes" gives "a/b" and "/codes" gives "/".
// Without the case for a slash at 0, a file in the root would get an empty folder name.
std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The codes file's text: one line per user.
std::string
codesText(const pramox::ClassService &service, const Options &options, const std::string &address)
{
    // One identity serves for all the codes: the class fields are set once, and only the user's
    // id, name and role change between calls.
    pramox::LaunchCode identity;
    identity.classId = options.classId;
    identity.className = options.className;
    identity.userId = TeacherId;
    identity.name = "Teacher";
    identity.role = UserRole::Teacher;
    std::string text = "teacher " + std::to_string(identity.userId) + " "
                       + service.issueLaunchCode(identity, address) + "\n";
    // Must be reset before the loop, or each student's code would be issued with the teacher's
    // role. With 0 students the loop does not run and the text is the teacher's line alone.
    identity.role = 0;
    for (int i = 0; i < options.students; ++i) {
        identity.userId = FirstStudentId + i;
        identity.name = "Student " + std::to_string(i + 1);
        text += "student " + std::to_string(identity.userId) + " "
                + service.issueLaunchCode(identity, address) + "\n";
    }
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    // Help counts only as the sole argument; beside others, parse meets it as an unknown option
    // and the program ends with 2.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        usage(stdout);
        return 0;
    }
    if (!parse(argc, argv, options)) {
        usage(stderr);
        return 2;
    }

    // Every thread inherits the blocked signals; the main thread alone waits for them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Must come before anything that can start a thread, since a thread copies the mask of its
    // creator. A thread with these signals unblocked could receive one, and its default action
    // would end the process without running destructors.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::string why;
    std::unique_ptr<pramox::CodeSigner> signer;
    // A key file that cannot be used ends the program; there is no fallback to a key in memory,
    // whose codes a restart would void.
    if (options.keyFile.empty()) {
        signer = std::make_unique<pramox::CodeSigner>();
    } else if (!(signer = pramox::CodeSigner::withKeyFile(options.keyFile, why))) {
        std::fprintf(stderr, "orvandale-classd: the key file cannot be used: %s\n", why.c_str());
        return 1;
    }
    // The service takes over the signer here, so signer must not be used below.
    pramox::ClassService service(std::move(signer));
    if (options.holdUploads)
        service.holdUploads();
    if (!options.mediaDir.empty() && !service.setMediaFolder(options.mediaDir, why)) {
        std::fprintf(
            stderr, "orvandale-classd: the media folder cannot be used: %s\n", why.c_str());
        return 1;
    }

    // The site stand-in comes first, so that the first client to join hears its addresses.
    std::unique_ptr<SiteProcess> site;
    if (options.site) {
        // Can block for up to SiteStartTime, 30 s, and no client can connect meanwhile because the
        // socket is opened later. A failure is only reported, unlike a bad key file or media
        // folder: the service runs on without site settings.
        site = SiteProcess::start(SiteProcess::besideThisProgram(), SiteStartTime, why);
        if (site) {
            for (const auto &[key, value] : site->settings())
                service.setSiteSetting(key, value);
        } else {
            std::fprintf(stderr,
                         "orvandale-classd: no site stand-in (%s); clients get no site "
                         "addresses\n",
                         why.c_str());
        }
    }

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(options.port);
    // Comes before the codes are made because they carry the server's address, and with port 0 the
    // port is known only once the system has chosen one. Any return from here on still ends the
    // site's child through its destructor.
    const auto server = pramox::SocketService::start(service, address);
    if (!server)
        return 1;

    std::string codesFile = options.codesFile;
    std::string folder;
    if (codesFile.empty()) {
        folder = defaultCodesFolder();
        if (folder.empty()) {
            std::fprintf(stderr, "orvandale-classd: no folder for the codes; give --codes-file\n");
            return 1;
        }
        // Taken from the server and not from options.port, which may be 0. An address ending in
        // ":4567" gives the file name "codes-4567", so services on different ports keep separate
        // files in the default folder.
        const std::string port = server->address().substr(server->address().rfind(':') + 1);
        codesFile = folder + "/codes-" + port;
        // The default folder belongs to this program, which makes it; a folder named by the user
        // is only checked, in the branch below.
        if (!pramox::privateFile::makeFolder(folder, why)) {
            std::fprintf(stderr, "orvandale-classd: %s\n", why.c_str());
            return 1;
        }
    } else if (!pramox::privateFile::folderIsPrivate(folderOf(codesFile), why)) {
        std::fprintf(stderr, "orvandale-classd: the codes' folder will not do: %s\n", why.c_str());
        return 1;
    }
    // The file is written before anything is printed, so a program that waits for the output lines
    // can open it at once.
    if (!pramox::privateFile::replace(
            codesFile, codesText(service, options, server->address()), why)) {
        std::fprintf(stderr, "orvandale-classd: %s\n", why.c_str());
        return 1;
    }

    std::printf("orvandale-classd listening on %s\n", server->address().c_str());
    if (site) {
        for (const auto &[key, value] : site->settings()) {
            if (key == "pic.server.address")
                std::printf("site stand-in at %s\n", value.c_str());
        }
    }
    std::printf("launch codes in %s (one line per user: ROLE USER-ID CODE)\n", codesFile.c_str());
    // Output to a pipe or file is held in a buffer; without the flush a reader would not see these
    // lines while sigwait blocks.
    std::fflush(stdout);

    int signal = 0;
    // Also returns for a signal that came during start-up, since a blocked signal stays pending.
    // Either of the two means the same, so the number is not looked at.
    sigwait(&stopSignals, &signal);
    // Returning from main runs the destructors in reverse order of declaration, so the site's
    // child is ended before service is destroyed.
    return 0;
}
