#pragma once
// How the keyboard drives an open menu of two levels (the top level and
// one open submenu): Up, Down, Home, End move the highlight over the rows
// that are not separators, with wrap-around; Right opens an enabled
// submenu, else asks for the neighbouring menu; Left and Escape close the
// submenu, at the top level Left asks for the other neighbour and Escape
// dismisses; Enter and Space choose or open; any other one-character key
// is an access key. No display or window memory: the popup feeds it.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ui/host/input/keys.h"
#include "ui/main/menus/menu_rows.h"

namespace harvel::ui::chrome {

// The next row that is not a separator, stepping by +1 or −1 with
// wrap-around, from `current` (or from before the first / after the last
// row when none or out of range); none when every row is a separator.
std::optional<std::size_t> next_selectable(const MenuLevel& level, std::optional<std::size_t> current, int step);

// The keyboard's view of an open menu.
struct MenuKeyState {
    std::optional<std::size_t> lit;       // in the top level
    std::optional<std::size_t> sub_lit;   // in the open submenu
    std::optional<std::size_t> open_sub;  // the top-level row whose submenu is open
    bool operator==(const MenuKeyState&) const = default;
};

// One key press: the key and the layout's text for it (empty for keys
// that type nothing; forwarded keys carry the key's own character).
struct MenuKey {
    host::Key key = host::Key::Unknown;
    std::string name;
};
// The character a key types on a US layout, for keys forwarded as codes.
std::string key_character(host::Key key);

enum class MenuEnd : unsigned char { open, chosen, dismissed, neighbour };

struct MenuKeyResult {
    MenuEnd end = MenuEnd::open;
    int direction = 0;                // neighbour only: −1 the previous title, +1 the next
    std::vector<std::size_t> chosen;  // chosen only: top row, then the submenu's row
    bool escape = false;              // Escape was among the keys handled
};

// Handles the keys in order; keys after one that ends the menu are not
// looked at. Right to left, where submenus open leftwards and the bar's
// next title stands left of its previous one, Left and Right trade places.
MenuKeyResult apply_menu_keys(const MenuLevel& top, MenuKeyState& state, std::span<const MenuKey> keys,
                              bool right_to_left = false);

}  // namespace harvel::ui::chrome
