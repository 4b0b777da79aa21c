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

// The path with runs of '/' folded to one and a trailing '/' dropped (the
// root stays "/").
std::string path_key(const std::filesystem::path& path);
bool same_path(const std::filesystem::path& one, const std::filesystem::path& other);

struct BrowserEntry {
    std::string name;
    std::filesystem::path program;
    bool operator==(const BrowserEntry&) const = default;
};

// Appended when the program is an existing file (no folder) and no entry
// has the same program or the same name.
void add_browser(std::vector<BrowserEntry>& list, std::string name, std::filesystem::path program);

}  // namespace harvel::platform
