#pragma once
// The theme "native", which follows the desktop: the classic look with the
// desktop's accent spread over both palettes, or the high-contrast record
// while the desktop asks for high contrast. QRV_NATIVE_ACCENT (a colour as
// theme files write one) and QRV_NATIVE_CONTRAST ("1") stand in for the
// desktop, read at every reading. Once applied, the theme check keeps it
// current: a change of anything but the dark mode publishes it again.
// Window thread, except the pure functions.

#include <optional>
#include <string_view>

#include "platform/look/system_look.h"
#include "ui/theme/theme.h"

namespace harvel::ui::theme {

// The accent, its three lighter shades (lightest last) and its three
// darker ones (darkest last), 0.08 of OKLab lightness apart.
std::array<platform::OpaqueColour, platform::accent_colour_count> accent_shades(Colour accent);

// The reading with the two variables' values applied (none: unset). A
// desktop that gives one accent colour gets its shades here too.
platform::SystemLook with_overrides(platform::SystemLook look, std::optional<std::string_view> accent,
                                    std::optional<std::string_view> contrast);
// The watch's last reading with the variables applied.
platform::SystemLook read_native_look();

// The accent over the palette's accent, selection, checks, progress bar,
// accent and default buttons, marquee, link and hover tints; dark rules
// darken the presses and the selection.
void apply_accent(Palette& palette, Colour accent, bool dark);

Theme native_theme(const platform::SystemLook& look);

// theme::apply("native"): reads the look, keeps it and publishes its theme.
void apply_native();

}  // namespace harvel::ui::theme
