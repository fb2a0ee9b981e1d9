/*
 * Lists the files of one folder once and answers lookups from that list. Opening keeps the
 * folder's descriptor, filters and sorts the names and measures each kept file through that
 * descriptor; find then matches an id against the entries. The list stays as it is after opening,
 * so a pointer from find holds as long as the folder object lives.
 */
#include "frameworks/libPramoxOSX/src/MediaFolder.h"

#include "frameworks/libPramoxOSX/src/Checks.h"
#include "frameworks/libPramoxOSX/src/MediaDecoder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pramox {

MediaFolder::~MediaFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::shared_ptr<const MediaFolder> MediaFolder::open(const std::string &path, std::string &why)
{
    std::shared_ptr<MediaFolder> folder(new MediaFolder);
    folder->m_fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder->m_fd < 0) {
        why = path + ": " + std::strerror(errno);
        return nullptr;
    }
    // The listing reads a duplicate: closedir closes what it reads.
    DIR *dir = ::fdopendir(::fcntl(folder->m_fd, F_DUPFD_CLOEXEC, 0));
    // A failed duplicate is -1, which fdopendir refuses, so this covers both calls; the destructor
    // closes m_fd on return.
    if (!dir) {
        why = path + ": " + std::strerror(errno);
        return nullptr;
    }
    std::vector<std::string> names;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const std::size_t dot = name.rfind('.');
        if (name.empty() || name[0] == '.' || name.find('*') != std::string::npos
            || dot == std::string::npos || dot == 0 || dot + 1 == name.size() || !validKey(name))
            continue;
        struct stat info
        {};
        // Not following links makes a link report itself, so it fails the regular-file test.
        if (::fstatat(folder->m_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0
            || !S_ISREG(info.st_mode))
            continue;
        names.push_back(name);
    }
    ::closedir(dir);
    // readdir promises no order, so sorting comes before the cut.
    std::sort(names.begin(), names.end());
    if (names.size() > MaxFiles)
        names.resize(MaxFiles);
    for (const std::string &name : names) {
        const std::size_t dot = name.rfind('.');
        folder->m_files.push_back({.id = name,
                                   .name = name.substr(0, dot),
                                   .extension = name.substr(dot + 1),
                                   .totalMs = probeMediaLength(folder->m_fd, name)});
    }
    return folder;
}

const MediaFolder::File *MediaFolder::find(const std::string &id) const
{
    std::string key = id;
    const std::size_t star = id.find('*');
    if (star != std::string::npos) {
        const std::size_t dot = id.rfind('.');
        if (dot == std::string::npos || dot < star)
            return nullptr;
        // "clip*7.mp4" becomes "clip.mp4"; "a.b*7" has no dot after the star and was refused
        // above.
        key = id.substr(0, star) + id.substr(dot);
    }
    for (const File &file : m_files) {
        if (file.id == key)
            return &file;
    }
    return nullptr;
}

} // namespace pramox
