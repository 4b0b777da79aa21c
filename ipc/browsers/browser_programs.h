#pragma once
// What the programs know about web browsers: the display name a browser's
// program path tells (Windows program names and the Linux ones) and the
// supported browsers by family.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace harvel::ipc {

enum class BrowserFamily { Chromium, Firefox };

struct BrowserInfo {
    std::string_view name;
    BrowserFamily family;
};

// The first row whose program file (and path fragment, when it has one)
// matches the lower-cased path.
std::optional<std::string> browser_name_for_program(std::string_view program_path);

std::optional<BrowserInfo> browser_by_name(std::string_view name);

// The name's place in the supported browsers' table (whole name, exact).
std::optional<std::size_t> browser_table_position(std::string_view name);

}  // namespace harvel::ipc
