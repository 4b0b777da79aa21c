/*
 * Draws the bar, its title looks and texts, and turns this frame's input on the titles into one
 * answer. The layout comes out in unmirrored points from the bar's left edge; rectangles are
 * mirrored just before they are hit-tested and painted, so both use the same place. Whether a menu
 * is open is the caller's state: it is only read here, and the answer changes nothing until the
 * caller applies it and passes the new state in.
 */
#include "ui/main/chrome/menubar.h"

#include <algorithm>
#include <cmath>

#include "i18n/tr.h"
#include "ui/main/chrome/captions.h"
#include "ui/memory/access/access_bridge.h"
#include "ui/memory/input/pointer_queries.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/lines.h"
#include "ui/widgets/paint/painted_text.h"

namespace harvel::ui::chrome {
namespace {

using memory::UiId;
using widgets::Rect;

// The English places: the titles' widths were fitted to Tahoma 8 once and
// are kept whatever font is in use (a clipped title shows in the fit audit),
// grown as the desktop's text size grows the text.
struct FixedPlace {
    float x, width, text_x;
};
// Each x is the sum of the widths before it (0, 42, 74, 147, 186) and each text_x is x + 7, so
// changing one width means changing every place after it.
constexpr std::array<FixedPlace, menubar_title_count> english_places{{
    {0, 42, 7},
    {42, 32, 49},
    {74, 73, 81},
    {147, 39, 154},
    {186, 36, 193},
}};
constexpr float title_padding = 14;  // the title's width past its text: 7 each side
constexpr float text_inset = 7;
constexpr float label_offset = 13;     // the label's y below the bar's top
constexpr float underline_offset = 15;  // the access-key underline's row

// Both edges reflected in an active mirror frame.
Rect mirrored(const Rect& rect) {
    // Only the start is reflected and the width is added again, so x0 stays the left edge and x1
    // the right one.
    const float x0 = widgets::mirrored_span_start(rect.x0, rect.width());
    return Rect{x0, rect.y0, x0 + rect.width(), rect.y1};
}

// Order matters: the first box covers rows 0 to 18, then the shade is painted over row 18. Row 19
// takes the line.
void paint_background(memory::WidgetUi& ui, float left, float top, float right) {
    const theme::Palette& palette = theme::active_palette();
    const widgets::Painter& painter = ui.painter();
    widgets::paint_box(painter, Rect{left, top, right, top + 19}, palette.menubar);
    widgets::paint_box(painter, Rect{left, top + 18, right, top + 19}, palette.menubar_bottom);
    widgets::paint_box(painter, Rect{left, top + 19, right, top + 20}, palette.menubar_line);
}

// `rect` comes in already mirrored, while `left` and the title's text_x do not: the label painter
// reflects the text's position itself.
void paint_title_text(memory::WidgetUi& ui, const MenubarTitle& title, const Rect& rect, float left, float top) {
    // Without a text engine the bar still draws its boxes and answers input; only titles and
    // underlines are left out.
    if (!ui.engine()) return;
    const theme::Colour colour = theme::active_palette().menu_text;
    const AccessKeyCaption caption = parse_access_key(title.label);
    const text::Font font = memory::winui::body_font();
    const float y = top + label_offset;
    // The fixed English widths were fitted to other metrics: the fit audit
    // names a title whose text runs out of its place.
    text::TextCanvas& canvas = ui.canvas();
    const text::TextRect clip_before = canvas.clip;
    canvas.clip = text::TextRect{rect.x0, rect.y0, rect.x1, rect.y1};
    const text::TextRect painted =
        widgets::paint_label(ui.painter(), canvas, font, left + title.text_x, y, caption.display, colour);
    // Put back at once, or the next title, and whatever else uses this canvas, would be cut to
    // this title's place.
    canvas.clip = clip_before;
    if (!caption.has_key || !show_access_keys(ui)) return;
    // The painted label's own left edge: a mirrored one ends where x would be.
    const auto [first, last] = memory::winui::access_key_span(ui, font, caption.display, caption.key_position, painted.x0);
    // The top is rounded first so the one-point line falls on a whole row: top 30 gives rows 45 to
    // 46.
    const float row = std::round(top) + underline_offset;
    widgets::paint_box(ui.painter(), Rect{first, row, last + 1, row + 1}, colour);
}

}  // namespace

// One list serves three uses: the keys for translation, the texts that select the fixed places,
// and the fallback for Latin keys. Changing a caption here touches all of them.
const MenubarTexts& menubar_sources() {
    static const MenubarTexts sources{"&Tasks", "&File", "&Downloads", "&View", "&Help"};
    return sources;
}

MenubarTexts menubar_titles() {
    MenubarTexts titles;
    for (std::size_t i = 0; i < menubar_title_count; ++i) titles[i] = i18n::tr_ctx("menubar", menubar_sources()[i]);
    return titles;
}

MenubarLayout menubar_layout(const MenubarTexts& titles, const text::MeasureText& measure) {
    MenubarLayout layout;
    // The whole set is compared, so a single differing title moves all five to measured places;
    // mixing the two would leave gaps or overlaps.
    const bool english = titles == menubar_sources();
    float x = 0;
    for (std::size_t i = 0; i < menubar_title_count; ++i) {
        MenubarTitle& title = layout[i];
        title.label = titles[i];
        if (english) {
            title.x = english_places[i].x;
            title.width = english_places[i].width;
            title.text_x = english_places[i].text_x;
            continue;
        }
        // Measured without the '&' mark. A text 55.8 points wide becomes 56, and the title 70 wide
        // with its padding.
        const float text_width = std::ceil(measure(parse_access_key(titles[i]).display));
        title.x = x;
        title.width = text_width + title_padding;
        title.text_x = x + text_inset;
        x += title.width;
    }
    return layout;
}

MenubarTexts menubar_access_keys(const MenubarTexts& titles) {
    MenubarTexts keys;
    for (std::size_t i = 0; i < menubar_title_count; ++i) keys[i] = mnemonic(titles[i]);
    return keys;
}

MenubarTexts menubar_latin_keys(const MenubarTexts& titles) {
    const auto latin = [](const std::string& key) {
        // Latin means exactly one ASCII byte here: "é" takes two bytes and does not count.
        return key.size() == 1 && static_cast<unsigned char>(key[0]) < 0x80;
    };
    MenubarTexts keys;
    for (std::size_t i = 0; i < menubar_title_count; ++i) {
        const std::string source = mnemonic(menubar_sources()[i]);
        // A title that already has a Latin key keeps an empty entry, so the two key lists do not
        // repeat each other.
        if (!latin(mnemonic(titles[i])) && latin(source)) keys[i] = source;
    }
    return keys;
}

MenubarLayout menubar_title_layout(memory::WidgetUi& ui) {
    return menubar_layout(menubar_titles(),
                          [&ui](std::string_view text) { return memory::winui::body_text_width(ui, text); });
}

MenubarAction menubar(memory::WidgetUi& ui, float left, float top, float width, bool menu_open,
                      std::size_t open_index) {
    namespace ui_access = memory::ui_access;
    const float right = left + width;
    paint_background(ui, left, top, right);
    MenubarAction answer;

    const Rect bar = mirrored(Rect{left, top, right, top + menubar_height});
    const UiId bar_id = memory::root_id("menubar-node");
    memory::interact(ui, bar_id, bar, memory::Sense::hover);
    if (memory::AccessNode* node = ui_access::describe(ui, bar_id, memory::AccessRole::menu_bar, bar)) {
        node->enabled = true;
    }

    // A pointer click always comes with a release; a keyboard activation or
    // a reader's Expand normally does not.
    const auto& released = ui.memory().hits.released_buttons;
    const bool released_now = std::any_of(released.begin(), released.end(), [](bool b) { return b; });

    const theme::Palette& palette = theme::active_palette();
    const MenubarLayout layout = menubar_title_layout(ui);
    for (std::size_t i = 0; i < menubar_title_count; ++i) {
        const MenubarTitle& title = layout[i];
        const Rect rect = mirrored(Rect{left + title.x, top, left + title.x + title.width, top + menubar_height});
        // The id comes from the title's index and not its text, so it stays the same when the
        // language changes.
        const UiId id = memory::pair_id("menubar", i);
        const memory::Response response = memory::interact(ui, id, rect, memory::Sense::click_focus);
        // `open_index` means something only while `menu_open` is set; a closed bar may pass any
        // value.
        const bool open = menu_open && i == open_index;
        if (memory::AccessNode* node = ui_access::describe(ui, id, memory::AccessRole::menu_item, rect)) {
            node->name = parse_access_key(title.label).display;
            node->enabled = true;
            node->actions = {memory::AccessAction::click,
                             open ? memory::AccessAction::collapse : memory::AccessAction::expand};
        }
        ui_access::menu_item_state(ui, id, open);

        // The look goes down before the text, which would otherwise be covered. The open look
        // fills all 20 rows; the hot look leaves the top row and the bottom line visible.
        if (open) {
            widgets::fill_rect(ui.painter(), rect, palette.menubar_open, 0);
        } else if (!menu_open && response.hovered) {
            widgets::paint_box(ui.painter(), Rect{rect.x0, top + 1, rect.x1, top + 19}, palette.menubar_hot);
        }
        paint_title_text(ui, title, rect, left, top);

        const auto asked = memory::ui_input::expand_collapse_requested(ui, id);
        // The order ranks the answers: a clicked title is usually hovered too, so hover comes last
        // or it would hide the click. A later title's answer replaces an earlier one's.
        if (menu_open && asked.collapse && i == open_index) {
            // A Collapse request brings no button release, so `released_now` would be false and
            // the menu would stay open; `toggles` is set outright.
            answer = {.kind = MenubarAnswer::activated, .toggles = true, .index = open_index};
        } else if (response.clicked) {
            answer = {.kind = MenubarAnswer::activated, .toggles = released_now, .index = i};
        } else if (asked.expand && (!menu_open || i != open_index)) {
            // Expand on the title that is already open gives no answer, as there is nothing to
            // change.
            answer = {.kind = MenubarAnswer::activated, .toggles = released_now, .index = i};
        } else if (menu_open && i != open_index && response.hovered) {
            answer = {.kind = MenubarAnswer::hovered, .toggles = false, .index = i};
        }
        // This frame was painted with the old open state, so another one is asked for at once to
        // show what the caller makes of the answer.
        if (response.clicked || asked.expand || asked.collapse) ui.request_frame_after(0);
    }
    return answer;
}

}  // namespace harvel::ui::chrome
