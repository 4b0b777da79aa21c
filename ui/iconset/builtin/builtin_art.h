#pragma once
// The six icon sets built into the program ("metro", "adwaita", "breeze",
// "luna", "aero", "aqua"): their picture files as the build wrote them
// (ui/iconset/art), and the table that makes them into sets, which the
// registry runs on its first access. Nothing is read from the disk.

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "ui/iconset/icon_set.h"

namespace harvel::ui::icons {

struct ArtFile {
    std::uint32_t slot = 0;  // 16, 24, 32 or 48
    std::string_view file_name;
    std::span<const std::uint8_t> bytes;
};

struct ArtSet {
    std::string_view name;
    bool mono = false;  // the one-colour flag the set is built with
    std::span<const ArtFile> files;  // slot by slot, by file name within one
};

std::span<const ArtSet> builtin_art_sets();

using SetTable = std::map<std::string, std::shared_ptr<const themeicons::IconSet>, std::less<>>;

// The six sets, each picture copied into a buffer of its own.
SetTable table();

}  // namespace harvel::ui::icons
