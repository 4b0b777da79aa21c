#pragma once
// Whole-file reads and the identity of a file on the disk, which is how the
// writer knows the file it finds is the one it wrote last.

#include <sys/types.h>

#include <ctime>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace harvel::model::store::detail {

// The bytes, or the errno of the first failure (ENOENT for a missing file,
// EISDIR for a folder).
std::expected<std::string, int> read_whole_file(const std::filesystem::path& path);

// A new file of `bytes`, 0600, flushed; it never replaces one that is
// there. False, and nothing left, when it could not be made whole.
bool copy_bytes_to(const std::filesystem::path& target, std::string_view bytes);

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
