#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pramox {

// The class service's media files: the plain files directly inside one folder, as the service
// was given it, with the length of each. The service reads files from this folder only, by the
// names it listed itself; a client names a file by the id the service announced. Hidden files,
// links, sub-folders and names that could not travel as an id (not clean one-line text, a "*",
// no extension) are left out.
class MediaFolder
{
public:
    struct File
    {
        std::string id;        // the file's name: "<name>.<extension>"
        std::string name;      // without the extension
        std::string extension; // after the last "."
        uint32_t totalMs = 0;  // 0: it cannot be played (it is listed all the same)
    };

    // At most this many files are listed (the first by name).
    static constexpr std::size_t MaxFiles = 64;

    ~MediaFolder();
    MediaFolder(const MediaFolder &) = delete;
    MediaFolder &operator=(const MediaFolder &) = delete;

    // Lists the folder at path, measuring each file; null with why when it is no folder that can
    // be read.
    static std::shared_ptr<const MediaFolder> open(const std::string &path, std::string &why);

    int fd() const { return m_fd; }
    const std::vector<File> &files() const { return m_files; }
    // The listed file an id names: the id itself, or the id with the player's "*<user id>"
    // between the name and the extension (how a playing file's id reads); null when none.
    const File *find(const std::string &id) const;

private:
    MediaFolder() = default;
    int m_fd = -1;
    std::vector<File> m_files;
};

} // namespace pramox
