#pragma once
// The system's look for applications as the window reads it: dark or
// light, the accent colours and the high-contrast colours. On this desktop
// only the first is known (the portal's color-scheme); the other two stay
// absent and off until a portal gives them.

#include <array>
#include <cstdint>
#include <optional>

namespace harvel::platform {

struct OpaqueColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    bool operator==(const OpaqueColour&) const = default;
};

inline constexpr std::size_t accent_colour_count = 7;
inline constexpr std::size_t high_contrast_colour_count = 6;

struct SystemLook {
    std::optional<std::array<OpaqueColour, accent_colour_count>> accent;
    // Window, window text, highlight, highlight text, hot light, gray text.
    std::optional<std::array<OpaqueColour, high_contrast_colour_count>> high_contrast;
    bool apps_dark = false;

    bool operator==(const SystemLook&) const = default;
};

}  // namespace harvel::platform
