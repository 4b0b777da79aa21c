#pragma once
// Whole-file reads and the identity of a file on the disk, which is how the
// writer knows the file it finds is the one it wrote last.

#include <sys/types.h>

#include <ctime>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace harvel::model::store::detail {

// The bytes, or the errno of the first failure (ENOENT for a missing file,
// EISDIR for a folder).
std::expected<std::string, int> read_whole_file(const std::filesystem::path& path);

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    bool operator==(const FileIdentity& other) const;
};

// None when the path names no regular file (links are followed).
std::optional<FileIdentity> file_identity(const std::filesystem::path& path);

}  // namespace harvel::model::store::detail
