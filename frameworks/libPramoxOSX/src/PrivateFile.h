#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Files and folders only the user may read, for the secrets of the class service program: the
// key that signs launch codes and the codes themselves. Nothing here follows a symbolic link at
// the last step of a path, and a file is never readable by anybody else, not even while it is
// written: it is written in full under a fresh name (mode 0600) and then put in place.
namespace pramox::privateFile {

// Whether an existing folder is private: a folder (not a link) of the user's that neither group
// nor others may enter, read or write. False with why otherwise.
bool folderIsPrivate(const std::string &path, std::string &why);

// The folder, made when missing (mode 0700; missing folders above it are made too, for the user
// alone); false with why when it cannot be made or is not private.
bool makeFolder(const std::string &path, std::string &why);

// Puts content in the file at path, replacing what is there; the folder must exist. False with
// why.
bool replace(const std::string &path, std::string_view content, std::string &why);

enum class Created {
    Yes,
    Exists, // something is at path already: nothing changed
    Failed,
};
// Makes the file at path with content unless something is there already.
Created create(const std::string &path, std::string_view content, std::string &why);

// The content of a private file: a regular file (not a link) of the user's that neither group
// nor others may read or write, of at most maxBytes. Nothing, with why, otherwise; missing is set
// when there is no file at path.
std::optional<std::string>
read(const std::string &path, std::size_t maxBytes, std::string &why, bool *missing = nullptr);

} // namespace pramox::privateFile
