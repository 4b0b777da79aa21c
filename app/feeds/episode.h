#pragma once
// The season and episode an article's title names: "S03E07" (a blank,
// full stop, underscore or hyphen allowed between the two) or "4x12",
// letter case ignored, the first such place in the title. What the feed
// rules' episode filter and their record of taken episodes go by.

#include <cstdint>
#include <optional>
#include <string_view>

namespace harvel::app::feeds {

struct Episode {
    std::uint32_t season = 0;
    std::uint32_t episode = 0;

    bool operator==(const Episode&) const = default;
};

// None when the title names no episode, or its numbers do not fit in 32 bits.
std::optional<Episode> episode_of(std::string_view title);

}  // namespace harvel::app::feeds
