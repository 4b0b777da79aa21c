#pragma once
// The size of the desktop's interface text, from what the desktop says of
// it: its XSETTINGS manager's font and resolution first (what X programs
// of the desktop follow), else the portal's font and text scaling factor
// (GNOME's own keys, which the portal passes on). Where neither names a
// font, GTK's default (11 points) at the XSETTINGS manager's resolution,
// else at the screen's (the content scale's), as the GTK programs beside
// us show it.

#include <optional>
#include <string>
#include <string_view>

namespace harvel::platform {

// A font description's size ("Cantarell 11", "Noto Sans Bold 10.5",
// "Sans 14px"): its last word, a positive number, in points or with "px"
// in pixels.
struct FontSize {
    double value = 0;
    bool pixels = false;

    bool operator==(const FontSize&) const = default;
};
std::optional<FontSize> font_size_of(std::string_view description);

struct DesktopTextReadings {
    // XSETTINGS' Gtk/FontName and Xft/DPI.
    std::optional<std::string> xsettings_font = std::nullopt;
    std::optional<double> xsettings_dpi = std::nullopt;
    // The portal's org.gnome.desktop.interface font-name and
    // text-scaling-factor.
    std::optional<std::string> portal_font = std::nullopt;
    std::optional<double> portal_text_scale = std::nullopt;
    // The resolution the window's content scale stands for (96 times it):
    // a text size is given in the window's points, which it multiplies.
    double content_dpi = 96;
    // The size when no source names one nor a resolution; none: GTK's
    // default, 11 points.
    std::optional<FontSize> unnamed_font = std::nullopt;
};

// The interface text's size in the window's points (pixels at a content
// scale of 1), kept between 6 and 48.
double desktop_text_size(const DesktopTextReadings& readings);

}  // namespace harvel::platform
