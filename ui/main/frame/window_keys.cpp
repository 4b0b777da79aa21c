/*
 * Turns key presses and list facts gathered elsewhere into a single answer: a menu index, a
 * command, the next pane or a message. Nothing is drawn or kept between calls. Where several
 * answers could apply, the order of the tests decides, so moving a line changes behaviour.
 */
#include "ui/main/frame/window_keys.h"

#include <algorithm>
#include <cctype>

namespace harvel::ui::mainframe {
namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    // Works byte by byte; the unsigned char matters because tolower is undefined for negative
    // values, which UTF-8 bytes can be as plain char.
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

std::optional<std::size_t> menu_from_keys(const memory::ui_input::MenuBarKeys& keys,
                                          const chrome::MenubarTexts& access_keys,
                                          const chrome::MenubarTexts& latin_keys) {
    if (keys.access_text) {
        const std::string typed = lowered(*keys.access_text);
        for (std::size_t i = 0; i < access_keys.size(); ++i) {
            if (!access_keys[i].empty() && lowered(access_keys[i]) == typed) return i;
        }
        if (keys.latin_letter) {
            const std::string letter(1, *keys.latin_letter);
            for (std::size_t i = 0; i < latin_keys.size(); ++i) {
                // Compared without lowering. An empty entry never matches, as the letter is one
                // character long.
                if (latin_keys[i] == letter) return i;
            }
        }
        if (!keys.alt_tap && !keys.f10_alone) return std::nullopt;
    }
    if (keys.alt_tap || keys.f10_alone) return 0;
    return std::nullopt;
}

std::optional<app::CommandKind> shortcut_command(const ShortcutKeys& keys, bool widget_focused) {
    using K = app::CommandKind;
    if (keys.main.find) return K::Find;
    if (keys.main.find_next) return K::FindNext;
    if (keys.main.add) return K::AddUrl;
    if (keys.main.batch) return K::BatchClipboard;
    if (keys.move_rename) return K::MoveRename;
    // Stands between the groups on purpose: the shortcuts above work while a widget has the focus,
    // the deletions below do not.
    if (widget_focused) return std::nullopt;
    if (keys.remove.shift) return K::RemoveWithFiles;
    if (keys.remove.plain) return K::Remove;
    return std::nullopt;
}

PaneFocus next_pane(PaneFocus now, bool backwards, bool tree_shown) {
    // Must follow the enum's order, since the enum value is used as the index.
    constexpr PaneFocus order[] = {PaneFocus::tree, PaneFocus::header, PaneFocus::rows};
    const std::size_t count = std::size(order);
    std::size_t at = static_cast<std::size_t>(now);
    do {
        // Adding count - 1 steps back without going below zero: from tree, (0 + 2) % 3 is rows.
        // Only tree is skipped, so the loop ends.
        at = (at + (backwards ? count - 1 : 1)) % count;
    } while (order[at] == PaneFocus::tree && !tree_shown);
    return order[at];
}

EmptyState empty_state(bool filtered, bool view_rows, bool list_rows) {
    using K = app::CommandKind;
    if (filtered && view_rows) {
        return {"No downloads match the filters", "The column filters hide every download in this view.",
                "Clear all filters", K::ClearFilters};
    }
    if (list_rows) {
        return {"No downloads here", "This category or queue holds no downloads yet.", "Show all downloads",
                K::ShowAll};
    }
    return {"No downloads yet", "The downloads you add, or drop on this window, show here.", "Add new download",
            K::AddUrl};
}

}  // namespace harvel::ui::mainframe
