#pragma once
// From an archive entry's name to a relative path that cannot leave the
// folder it is joined to, or the reason it is refused; the link test of a
// path below a root; and the numbered name that a taken one gets.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace harvel::extract {

// The refusal texts, shown to the user as the reason an entry was left out.
namespace reason {
inline constexpr std::string_view absolute_path = "absolute path";
inline constexpr std::string_view goes_outside = "goes outside the folder";
inline constexpr std::string_view drive_or_stream = "drive or stream name";
inline constexpr std::string_view too_deep = "folders too deep";
inline constexpr std::string_view empty_name = "empty name";
inline constexpr std::string_view not_plain = "not a plain path";
inline constexpr std::string_view through_link = "through a link";
}  // namespace reason

// "/" and "\" both split, so that names made on Windows keep their folders
// and what is extracted here survives a copy to Windows media; each piece
// goes through the engine's `sanitize_file_name`.
std::expected<std::filesystem::path, std::string_view> safe_entry_path(std::string_view name,
                                                                       std::uint64_t max_depth);

// True when `path` is not below `root`, or some existing prefix of it below
// `root` (the path itself too) is a symbolic link or a mount point.
bool goes_through_link(const std::filesystem::path& root, const std::filesystem::path& path);

// "a.txt" numbered `n`: "a (n).txt"; ".env" gives ".env (n)".
std::string numbered_name(std::string_view name, std::uint64_t n);

// The first numbered variant of `path` in its folder that does not exist.
// Only a proposal: whoever takes it must create it exclusively.
std::filesystem::path free_name(const std::filesystem::path& path);

}  // namespace harvel::extract
