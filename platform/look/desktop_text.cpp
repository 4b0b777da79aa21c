#include "platform/look/desktop_text.h"

#include <algorithm>
#include <charconv>

namespace harvel::platform {
namespace {

constexpr double points_per_inch = 72;
constexpr double least_size = 6;
constexpr double largest_size = 48;
// What GTK programs show when the desktop names no font, so our text is as
// large as theirs whatever the desktop leaves unsaid.
constexpr FontSize gtk_default_font{11, false};

bool usable(double value) { return value > 0 && value < 1e6; }

}  // namespace

std::optional<FontSize> font_size_of(std::string_view description) {
    const auto end = description.find_last_not_of(" \t");
    if (end == std::string_view::npos) return std::nullopt;
    const auto start = description.find_last_of(" \t", end);
    std::string_view word = description.substr(start == std::string_view::npos ? 0 : start + 1,
                                               end - (start == std::string_view::npos ? 0 : start + 1) + 1);
    FontSize size;
    if (word.ends_with("px")) {
        size.pixels = true;
        word.remove_suffix(2);
    }
    const auto [rest, error] = std::from_chars(word.data(), word.data() + word.size(), size.value);
    if (error != std::errc() || rest != word.data() + word.size() || word.empty() || !usable(size.value))
        return std::nullopt;
    return size;
}

double desktop_text_size(const DesktopTextReadings& readings) {
    const double content_dpi = usable(readings.content_dpi) ? readings.content_dpi : 96;
    double dpi = content_dpi;
    std::optional<FontSize> font;
    if (readings.xsettings_font) font = font_size_of(*readings.xsettings_font);
    if (font) {
        if (readings.xsettings_dpi && usable(*readings.xsettings_dpi)) dpi = *readings.xsettings_dpi;
    } else {
        if (readings.portal_font) font = font_size_of(*readings.portal_font);
        if (font && readings.portal_text_scale && usable(*readings.portal_text_scale))
            dpi *= *readings.portal_text_scale;
    }
    if (!font && readings.xsettings_dpi && usable(*readings.xsettings_dpi)) {
        font = gtk_default_font;
        dpi = *readings.xsettings_dpi;
    }
    // Nothing names a size nor a resolution: GTK's own at the screen's (the
    // X resources' Xft.dpi, which the content scale is).
    if (!font) font = readings.unnamed_font.value_or(gtk_default_font);
    // The screen's pixels, at `dpi` for a size in points.
    const double pixels = font->pixels ? font->value : font->value * dpi / points_per_inch;
    return std::clamp(pixels * 96 / content_dpi, least_size, largest_size);
}

}  // namespace harvel::platform
