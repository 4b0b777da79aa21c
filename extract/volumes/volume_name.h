#pragma once
// Names of the volumes of a multi-volume archive: Movie.part2.rar, the old
// Movie.rar / Movie.r00 sets, Backup.7z.001. A volume knows its set's name
// and its number, so the volumes that belong together can be found.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace harvel::extract {

enum class VolumeStyle : std::uint8_t { PartRar, OldRar, Numbered };

struct Volume {
    std::string base;  // the set's name, cut from the name as given
    std::uint32_t number = 0;  // 1 for the first volume
    VolumeStyle style = VolumeStyle::PartRar;

    bool operator==(const Volume&) const = default;
};

// None when the file name is no volume of a set.
std::optional<Volume> parse_volume_name(std::string_view name);

}  // namespace harvel::extract
