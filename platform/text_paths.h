#pragma once
// Small text and path helpers several desktop parts share. Linux names are
// bytes and letter case counts in them: a path key keeps the bytes, and
// programs and moved files are compared exactly.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/text_case.h"

namespace harvel::platform {

// The text up to its first carriage return or line feed.
std::string_view first_line(std::string_view text);

// False for an empty needle; otherwise both lower-cased (Unicode's full
// mapping) and the needle searched in the haystack.
bool contains_ignore_case(std::string_view haystack, std::string_view needle);

// The path with runs of '/' folded to one and a trailing '/' dropped (the
// root stays "/").
std::string path_key(const std::filesystem::path& path);
bool same_path(const std::filesystem::path& one, const std::filesystem::path& other);

enum class ShellChangeKind { Create, Delete, Rename };
struct ShellChange {
    ShellChangeKind kind = ShellChangeKind::Create;
    std::filesystem::path path;
    std::filesystem::path new_path;  // a Rename's
};

// A Create of another path than the dragged one whose file name is the
// dragged file's.
std::optional<std::filesystem::path> moved_file_match(const ShellChange& change,
                                                      const std::filesystem::path& dragged,
                                                      std::string_view dragged_name);

struct BrowserEntry {
    std::string name;
    std::filesystem::path program;
    bool operator==(const BrowserEntry&) const = default;
};

// Appended when the program is an existing file (no folder) and no entry
// has the same program or the same name.
void add_browser(std::vector<BrowserEntry>& list, std::string name, std::filesystem::path program);

}  // namespace harvel::platform
