#pragma once
// The desktop's settings as its XSETTINGS manager (gnome-settings-daemon,
// xsettingsd, xfsettingsd, ...) keeps them for X clients, on the window
// that owns the screen's "_XSETTINGS_S<n>" selection: the interface font
// ("Gtk/FontName", a font description such as "Cantarell 11"), the
// text resolution ("Xft/DPI", in 1024ths of a dot per inch) and whether
// access letters wait for Alt ("Gtk/AutoMnemonics": 1, GTK's default,
// underlines them only while Alt is held; 0 always).

#include <optional>
#include <string>
#include <string_view>

namespace harvel::platform::x11 {

struct DesktopTextSettings {
    std::optional<std::string> font_name;
    std::optional<double> dpi;
    std::optional<bool> auto_mnemonics;

    bool operator==(const DesktopTextSettings&) const = default;
};

// The three settings read from the selection window's "_XSETTINGS_SETTINGS"
// bytes; a setting missing, of another type or cut short stays none, and
// nothing is read past the bytes given.
DesktopTextSettings parse_xsettings(std::string_view bytes);

// The settings of the default screen's manager, read over an xcb
// connection of their own, opened at the first call and kept for the
// process (a display that cannot be opened is not tried again): for a
// watch thread, so that the window's connection makes no round trip to
// learn them. None when no manager owns the selection (or its window went
// while it was read). xcb hands each request's
// error back with its reply, so no process-wide error handler is set.
// One round trip without a manager, two with one. Any thread.
std::optional<DesktopTextSettings> desktop_xsettings();

}  // namespace harvel::platform::x11
