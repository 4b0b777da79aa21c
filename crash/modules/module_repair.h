#pragma once
// Mending the module list of a Linux dump in memory before it is read: a
// module that a writer recorded at a later segment of its file is moved
// down to the file's first (offset 0) mapping, as the maps stream shows
// it, and entries that then describe one file are merged into one. Only
// the bytes in memory change; the file on disk never does.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::crash {

// One line of /proc/PID/maps, the three fields the repair needs.
struct MapsEntry {
    std::string path;  // trimmed; empty for an anonymous mapping
    std::uint64_t start = 0;
    std::uint64_t offset = 0;
    bool operator==(const MapsEntry&) const = default;
};

// None unless the start and offset read as 64-bit hexadecimal numbers and
// the line holds the five fields before the path.
std::optional<MapsEntry> parse_maps_line(std::string_view line);

// The dump's bytes with its module list mended, or as they came when there
// is nothing to mend or anything does not fit; the length never changes.
std::vector<std::uint8_t> repair_module_list(std::vector<std::uint8_t> dump);

}  // namespace harvel::crash
