#pragma once
// One menu level as the menu machinery sees it, whatever its owner's
// command type: each row's kind, English label, flags, the owner's shortcut
// text for it and a submenu's own rows. The popup turns its owner's items
// into these each frame; rows are found again by their index path.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/main/chrome/menu_item.h"

namespace harvel::ui::chrome {

struct LevelRow {
    MenuItemKind kind = MenuItemKind::separator;
    std::string label;  // English, with access-key marks
    bool enabled = true;
    bool checked = false;
    std::optional<std::string> shortcut;  // the owner's, untranslated ("Ctrl+A")
    std::vector<LevelRow> rows;           // a submenu's
};
using MenuLevel = std::vector<LevelRow>;

// The owner's lookup from a command to its shortcut text.
template <typename Command>
using ShortcutOf = std::function<std::optional<std::string>(const Command&)>;

template <typename Command>
MenuLevel level_rows(const std::vector<MenuItem<Command>>& items, const ShortcutOf<Command>& shortcut_of) {
    MenuLevel level;
    level.reserve(items.size());
    for (const MenuItem<Command>& item : items) {
        LevelRow row{.kind = item.kind, .label = item.label, .enabled = item.enabled, .checked = item.checked,
                     .shortcut = std::nullopt, .rows = {}};
        const bool commands = item.kind == MenuItemKind::action || item.kind == MenuItemKind::radio;
        if (commands && shortcut_of) row.shortcut = shortcut_of(item.command);
        if (item.kind == MenuItemKind::submenu) row.rows = level_rows(item.items, shortcut_of);
        level.push_back(std::move(row));
    }
    return level;
}

}  // namespace harvel::ui::chrome
