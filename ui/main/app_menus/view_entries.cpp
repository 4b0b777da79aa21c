/*
 * Builds the entries of the look submenus from the current settings passed in, with no state of
 * its own. Each choice pairs a label with the command that would apply it and a tick if it is the
 * current one. Labels made at run time, such as percentages and theme names, go through
 * lasting_label, while fixed ones are plain literals.
 */
#include "ui/main/app_menus/view_entries.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "i18n/ui_numbers.h"
#include "ui/main/menus/list_entries.h"

namespace harvel::ui::app_menus {

namespace {

using app::CommandKind;

// Kept in ascending order: the search below relies on it to settle ties in favour of the smaller
// size.
constexpr std::array<std::uint16_t, 8> interface_sizes{100, 110, 115, 120, 125, 150, 175, 200};

}  // namespace

// NaN becomes 0 and the clamp bounds the rest, so the cast to int is defined even for an infinite
// zoom. 1.175 rounds to 118, which is 2 from 120 and 3 from 115, so 120 wins.
std::uint16_t nearest_interface_size(double zoom) {
    const double scaled = std::isnan(zoom) ? 0 : std::clamp(std::round(zoom * 100), 0.0, 1000.0);
    const int percent = static_cast<int>(scaled);
    std::uint16_t best = interface_sizes.front();
    for (const std::uint16_t size : interface_sizes) {
        // Strictly less, so an equal distance keeps the earlier size: 105 is 5 away from both 100
        // and 110 and stays at 100.
        if (std::abs(size - percent) < std::abs(best - percent)) best = size;
    }
    return best;
}

MenuEntries interface_size_entries(double zoom) {
    // Worked out once from the same table the loop walks, so exactly one entry is ticked even when
    // the zoom matches no size.
    const std::uint16_t chosen = nearest_interface_size(zoom);
    MenuEntries entries;
    for (const std::uint16_t size : interface_sizes) {
        entries.push_back(choice(lasting_label(i18n::format_percent(size / 100.0, 0)),
                                 number_command(CommandKind::InterfaceSize, size), size == chosen));
    }
    return entries;
}

MenuEntries theme_entries(std::span<const ThemeChoice> builtins, std::span<const app::lookwatch::ThemeEntry> files,
                          std::string_view current) {
    MenuEntries entries;
    // The command carries the name and the label shows the title. The line after "high-contrast"
    // is added only if another built-in follows; otherwise it would stand next to the separator
    // that comes after the loop.
    for (std::size_t i = 0; i < builtins.size(); ++i) {
        const ThemeChoice& builtin = builtins[i];
        entries.push_back(choice(lasting_label(chrome::escape_access_keys(builtin.title)),
                                 text_command(CommandKind::Theme, builtin.name), builtin.name == current));
        // The system's own looks come first, the drawn themes after a line.
        if (builtin.name == "high-contrast" && i + 1 < builtins.size()) entries.push_back(separator());
    }
    // A file's name is both its label and what the command sends; only the label has its "&"
    // doubled. If current matches no name in either group, nothing is ticked.
    if (!files.empty()) {
        entries.push_back(separator());
        for (const app::lookwatch::ThemeEntry& file : files) {
            entries.push_back(choice(lasting_label(chrome::escape_access_keys(file.name)),
                                     text_command(CommandKind::Theme, file.name), file.name == current));
        }
    }
    entries.push_back(separator());
    entries.push_back(item("&Add a theme file…", CommandKind::AddThemeFile));
    entries.push_back(item("&Open themes folder", CommandKind::OpenThemesFolder));
    return entries;
}

MenuEntries text_entries(bool smooth) {
    return {choice("&Smooth", flag_command(CommandKind::SmoothText, true), smooth),
            choice("&Classic", flag_command(CommandKind::SmoothText, false), !smooth)};
}

MenuEntries draw_with_entries(const std::optional<model::Backend>& setting,
                              const std::optional<model::Backend>& drawing) {
    // No stored choice means the default, which is OpenGL.
    const bool other = setting.value_or(model::Backend::OpenGl) != model::Backend::OpenGl;
    // Any stored renderer other than OpenGL ticks the Direct3D row, so a stored Vulkan shows there
    // too.
    MenuEntries entries{
        choice("OpenGL", number_command(CommandKind::DrawWith, static_cast<std::uint64_t>(model::Backend::OpenGl)),
               !other),
        // Direct3D never draws here, so choosing it could never take effect.
        choice("Direct3D",
               number_command(CommandKind::DrawWith, static_cast<std::uint64_t>(model::Backend::Direct3d)), other,
               false),
    };
    // Nothing but OpenGL ever draws, so no failure of another renderer is
    // recorded and no OpenGL failure line can apply while OpenGL draws:
    // the one note left says a different stored choice waits for a restart.
    const bool differs = drawing && (*drawing != model::Backend::OpenGl) != other;
    // With Direct3D stored and OpenGL drawing, the sides are false and true, so the note is added.
    // While drawing is empty there is nothing to compare and no note.
    if (differs) {
        entries.push_back(separator());
        entries.push_back(note("Applies the next time Harvel starts"));
    }
    return entries;
}

// Each language is named in its own script, whatever the interface language. A code other than
// "en" or "fa" ticks neither.
MenuEntries language_entries(std::string_view ui_language) {
    return {item("English", text_command(CommandKind::Language, "en"), true, ui_language == "en"),
            item("فارسی", text_command(CommandKind::Language, "fa"), true, ui_language == "fa")};
}

}  // namespace harvel::ui::app_menus
