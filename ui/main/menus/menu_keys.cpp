#include "ui/main/menus/menu_keys.h"

#include "ui/main/chrome/captions.h"
#include "ui/main/menus/menu_layout.h"

namespace harvel::ui::chrome {

namespace {

using host::Key;

bool valid_submenu(const MenuLevel& top, std::optional<std::size_t> index) {
    return index && *index < top.size() && top[*index].kind == MenuItemKind::submenu;
}

std::optional<std::size_t> first_selectable(const MenuLevel& level) { return next_selectable(level, std::nullopt, 1); }
std::optional<std::size_t> last_selectable(const MenuLevel& level) { return next_selectable(level, std::nullopt, -1); }

// The character count of a UTF-8 text, up to two.
bool one_character(std::string_view text) {
    if (text.empty()) return false;
    std::size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count == 1;
}

std::string lowered(std::string_view text) { return mnemonic(text); }

// The access key of a row's translated caption, lower-cased; empty without one.
std::string row_access_key(const LevelRow& row) {
    const std::string caption = row_caption(row);
    if (!parse_access_key(caption).has_key) return {};
    return mnemonic(caption);
}

struct Active {
    const MenuLevel* level;
    std::optional<std::size_t>* highlight;
    bool in_submenu;
};

}  // namespace

std::optional<std::size_t> next_selectable(const MenuLevel& level, std::optional<std::size_t> current, int step) {
    const auto count = static_cast<long long>(level.size());
    if (count == 0) return std::nullopt;
    long long at = current && *current < level.size() ? static_cast<long long>(*current) : (step > 0 ? -1 : count);
    for (long long tries = 0; tries < count; ++tries) {
        at = ((at + step) % count + count) % count;
        if (level[static_cast<std::size_t>(at)].kind != MenuItemKind::separator) return static_cast<std::size_t>(at);
    }
    return std::nullopt;
}

std::string key_character(Key key) {
    const auto code = static_cast<int>(key);
    if (key >= Key::A && key <= Key::Z) return std::string(1, static_cast<char>('a' + code - static_cast<int>(Key::A)));
    if (key >= Key::Num0 && key <= Key::Num9) {
        return std::string(1, static_cast<char>('0' + code - static_cast<int>(Key::Num0)));
    }
    switch (key) {
        case Key::Plus: return "+";
        case Key::Minus: return "-";
        case Key::Equals: return "=";
        default: return {};
    }
}

MenuKeyResult apply_menu_keys(const MenuLevel& top, MenuKeyState& state, std::span<const MenuKey> keys,
                              bool right_to_left) {
    MenuKeyResult result;
    auto open_submenu = [&](std::size_t index) {
        state.open_sub = index;
        state.sub_lit = first_selectable(top[index].rows);
    };
    auto close_submenu = [&] {
        state.open_sub.reset();
        state.sub_lit.reset();
    };
    // Enter on the active level's highlight: true when it ended the menu.
    auto activate = [&](const Active& active) {
        const auto& highlight = *active.highlight;
        if (!highlight || *highlight >= active.level->size()) return false;
        const LevelRow& row = (*active.level)[*highlight];
        if (!row.enabled) return false;
        if (row.kind == MenuItemKind::submenu) {
            if (!active.in_submenu) open_submenu(*highlight);
            return false;
        }
        if (row.kind == MenuItemKind::separator) return false;
        result.end = MenuEnd::chosen;
        if (active.in_submenu) result.chosen = {*state.open_sub, *highlight};
        else result.chosen = {*highlight};
        return true;
    };
    for (const MenuKey& key : keys) {
        const bool in_submenu = valid_submenu(top, state.open_sub) && state.sub_lit;
        const Active active{in_submenu ? &top[*state.open_sub].rows : &top, in_submenu ? &state.sub_lit : &state.lit,
                            in_submenu};
        auto& highlight = *active.highlight;
        Key pressed = key.key;
        if (right_to_left && pressed == Key::ArrowLeft) pressed = Key::ArrowRight;
        else if (right_to_left && pressed == Key::ArrowRight) pressed = Key::ArrowLeft;
        switch (pressed) {
            case Key::ArrowDown: highlight = next_selectable(*active.level, highlight, 1); break;
            case Key::ArrowUp: highlight = next_selectable(*active.level, highlight, -1); break;
            case Key::Home: highlight = first_selectable(*active.level); break;
            case Key::End: highlight = last_selectable(*active.level); break;
            case Key::ArrowRight:
                if (!in_submenu && state.lit && *state.lit < top.size() &&
                    top[*state.lit].kind == MenuItemKind::submenu && top[*state.lit].enabled) {
                    open_submenu(*state.lit);
                } else {
                    result.end = MenuEnd::neighbour;
                    result.direction = 1;
                }
                break;
            case Key::ArrowLeft:
                if (in_submenu) {
                    close_submenu();
                } else {
                    result.end = MenuEnd::neighbour;
                    result.direction = -1;
                }
                break;
            case Key::Escape:
                result.escape = true;
                if (in_submenu) close_submenu();
                else result.end = MenuEnd::dismissed;
                break;
            case Key::Enter:
            case Key::Space: activate(active); break;
            default: {
                const std::string name = key.name.empty() ? key_character(key.key) : key.name;
                if (!one_character(name)) break;
                const std::string wanted = lowered(name);
                for (std::size_t i = 0; i < active.level->size(); ++i) {
                    const LevelRow& row = (*active.level)[i];
                    if (row.kind == MenuItemKind::separator || !row.enabled) continue;
                    if (row_access_key(row) != wanted) continue;
                    highlight = i;
                    activate(active);
                    break;
                }
            }
        }
        if (result.end != MenuEnd::open) break;
    }
    return result;
}

}  // namespace harvel::ui::chrome
