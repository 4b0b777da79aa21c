#pragma once
// The main window's menu bar: 20 points high across the window, five
// titles ("&Tasks", "&File", "&Downloads", "&View", "&Help") at their fixed English
// places, or measured in order once any title is translated, mirrored in a
// right-to-left frame. It keeps nothing between frames: the application
// passes whether a menu is open and which, and applies the bar's answer
// (a `MenubarAction`) before it shows the open menu under the title.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "ui/text/caption_widths.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::chrome {

inline constexpr std::size_t menubar_title_count = 5;
inline constexpr float menubar_height = 20;  // points; the last two rows are its shade and line
// The open menu's top row overlaps the bar's bottom line.
inline constexpr float menubar_menu_offset = 19;

struct MenubarTitle {
    std::string label;  // translated, with its access-key mark
    float x = 0;        // from the bar's left edge, points
    float width = 0;
    float text_x = 0;  // where the label's text starts, from the bar's left edge
};
using MenubarLayout = std::array<MenubarTitle, menubar_title_count>;
using MenubarTexts = std::array<std::string, menubar_title_count>;

enum class MenubarAnswer : std::uint8_t {
    activated = 0,  // a title was clicked, activated by the keyboard or expanded by a reader
    hovered = 1,    // the pointer moved onto another title while a menu is open
    nothing = 255,
};

struct MenubarAction {
    MenubarAnswer kind = MenubarAnswer::nothing;
    // Activated only: the menu closes when this title's menu is the open
    // one (a pointer click); a keyboard activation opens and never closes.
    bool toggles = false;
    std::size_t index = 0;  // the title concerned
};

// The five English captions, in order.
const MenubarTexts& menubar_sources();
// Each translated with the context "menubar" (falling back as tr_ctx does).
MenubarTexts menubar_titles();
// The fixed English places when every title is its English source; else
// from x 0 in order, each as wide as its text (marks removed, measured,
// rounded up) + 14, its text 7 in. In points: the desktop's text size
// scales them with the rest of the window.
MenubarLayout menubar_layout(const MenubarTexts& titles, const text::MeasureText& measure);
// Each title's mnemonic (`chrome::mnemonic`).
MenubarTexts menubar_access_keys(const MenubarTexts& titles);
// For each title whose mnemonic is no Latin letter, its English source's
// (Alt+T opening a translated Tasks on a Latin layout); empty for the rest.
MenubarTexts menubar_latin_keys(const MenubarTexts& titles);
// The translated titles laid out in the bar's font.
MenubarLayout menubar_title_layout(memory::WidgetUi& ui);

// One frame of the bar at (left, top), `width` wide.
MenubarAction menubar(memory::WidgetUi& ui, float left, float top, float width, bool menu_open,
                      std::size_t open_index);

}  // namespace harvel::ui::chrome
