#pragma once
// Whether the names a torrent would write (its file list, a name the user
// gives one of its files, a folder made from its name) can exist side by
// side on Windows, whatever system runs us: torrents travel to other
// disks. Paths compare with letter case ignored (full Unicode lower case).
// Every refusal is an `UnsafeName` error carrying the whole path and one
// of the reasons below.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "torrent/torrent_error.h"

namespace harvel::torrent {

namespace reasons {
inline constexpr std::string_view empty_or_dots = "an empty, `.` or `..` name";
inline constexpr std::string_view separator_or_control = "a separator or control character in a name";
inline constexpr std::string_view windows_char = "a character Windows doesn't allow in a name";
inline constexpr std::string_view trailing_dot_or_space = "a name ending with a dot or a space";
inline constexpr std::string_view device_name = "a Windows device name (CON, NUL, COM1\u2026)";
inline constexpr std::string_view file_and_folder = "a file and a folder with the same name";
inline constexpr std::string_view case_clash = "two files whose names differ only by letter case";
inline constexpr std::string_view no_name = "a file without a name";
}  // namespace reasons

// One file: its folders from the outside in, its own name last.
using FileNames = std::vector<std::string>;

// The reason of the first rule one path component breaks, or none.
std::optional<std::string_view> check_torrent_name(std::string_view name);

// The first problem of a whole file list, in order; of a clashing pair the
// later file is named.
std::optional<TorrentError> check_file_list(std::span<const FileNames> files);

// One name. With `windows_first`, a character Windows refuses or a
// trailing dot or space is reported before the other problems.
std::optional<TorrentError> check_name_chars(std::string_view name, bool windows_first);

// A path relative to a torrent's folder ('/' and '\' both separate): no
// drive, no root, no ".." or leading "." and no empty part. A refusal
// names the whole text (invalid UTF-8 read as U+FFFD).
std::optional<TorrentError> check_relative_path(std::string_view path);

// The name with each character of rule 3, '/', '\' and each control
// character turned into '_'; nothing else changes.
std::string replace_unsafe_chars(std::string_view name);

}  // namespace harvel::torrent
