#pragma once
// The View menu's submenus that choose a look: Theme (the built-ins, the
// themes folder's files, adding a file, opening the folder), Interface
// size, Text, Draw with (and its notes) and Language.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "ui/main/app_menus/menu_entry.h"
#include "ui/main/app_menus/menu_facts.h"

namespace harvel::ui::app_menus {

// The size whose percent is nearest to zoom × 100 (rounded, clamped to
// 0-1000; the smaller one on a tie).
std::uint16_t nearest_interface_size(double zoom);
// The eight sizes, each a percentage in the interface's number format.
MenuEntries interface_size_entries(double zoom);

MenuEntries theme_entries(std::span<const ThemeChoice> builtins, std::span<const app::lookwatch::ThemeEntry> files,
                          std::string_view current);
MenuEntries text_entries(bool smooth);
// Only OpenGL draws in this build: "Direct3D" is shown and never chosen.
MenuEntries draw_with_entries(const std::optional<model::Backend>& setting,
                              const std::optional<model::Backend>& drawing);
MenuEntries language_entries(std::string_view ui_language);

}  // namespace harvel::ui::app_menus
