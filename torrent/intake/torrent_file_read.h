#pragma once
// A .torrent file read from disk, never more than the cap and one byte:
// a file that grows while it is read can't make us hold more, and a FIFO,
// a device or a folder is refused at the open without waiting on it.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "i18n/io_error.h"

namespace harvel::torrent {

inline constexpr std::size_t max_torrent_file_size = 10 * 1024 * 1024;
inline constexpr std::string_view torrent_file_too_large = "larger than a .torrent file can be";

// The bytes, or the system's error; a longer file gives an invalid-data
// error with `torrent_file_too_large`, anything but a regular file one
// that says so.
std::expected<std::string, i18n::IoError> read_torrent_file(const std::filesystem::path& path);

}  // namespace harvel::torrent
