#pragma once
// The system's look for applications as the window reads it: dark or
// light, the accent colours, the high-contrast colours and whether the
// desktop asks for high contrast without giving colours. The portal gives
// one accent colour: it stands in all seven places, and the theme makes
// the shades from it. No desktop here gives high-contrast colours.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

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
    // High contrast asked for, without colours of its own.
    bool contrast = false;
    bool apps_dark = false;
    // The desktop's interface font (a font description) and its text
    // scaling factor, where the portal gives them.
    std::optional<std::string> font_name;
    std::optional<double> text_scale;
    // The same as the desktop's XSETTINGS manager gives them to X clients:
    // the font description and the text resolution in dots per inch.
    std::optional<std::string> xsettings_font;
    std::optional<double> xsettings_dpi;
    // Its Gtk/AutoMnemonics: false when the desktop asks for access
    // letters drawn always, not only while Alt is held.
    std::optional<bool> xsettings_auto_mnemonics;

    bool operator==(const SystemLook&) const = default;
};

// Equal for the look of a theme: every field but the dark mode, which
// only switches palettes.
inline bool same_colours(const SystemLook& a, const SystemLook& b) {
    return a.accent == b.accent && a.high_contrast == b.high_contrast && a.contrast == b.contrast;
}

}  // namespace harvel::platform
