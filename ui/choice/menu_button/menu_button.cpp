/*
 * Runs a button that opens a popup menu, keeping one open flag between frames under the button's
 * id. Each frame menu_button settles that flag from the click, the access key and the drop-down
 * keys, paints the face and caption, and then runs the popup while the flag is set. The popup's
 * end may clear the flag again, so it is stored last. The popup's name derives from the same id,
 * which ties the two together.
 */
#include "ui/choice/menu_button/menu_button.h"

#include "i18n/tr.h"
#include "ui/buttons/focus/focus_rules.h"
#include "ui/buttons/push/button_row.h"
#include "ui/buttons/push/face_text.h"
#include "ui/buttons/push/push_button.h"
#include "ui/choice/combo/drop_parts.h"
#include "ui/main/menus/list_entries.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/labels/access_keys.h"
#include "ui/memory/labels/elide.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/state/named_forms.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::choice::winui {

namespace ui_input = memory::ui_input;
using buttons::winui::ButtonState;

memory::UiId menu_button_id(WidgetUi& ui, std::string_view key) {
    return memory::with_part(memory::pair_id("menu-button", ui.window_key()), key);
}

std::string menu_button_popup_name(memory::UiId button) { return opener_popup_name("menu-button-", button); }

Command menu_button(WidgetUi& ui, const Rect& rect, std::string_view caption, std::span<const std::string> commands,
                    std::string_view key) {
    buttons::winui::keyboard_in_use(ui);
    const memory::UiId button = menu_button_id(ui, key);
    const std::string name = menu_button_popup_name(button);
    memory::Response response =
        memory::interact(ui, memory::child_id(button, "button"), rect, memory::Sense::click_focus,
                         memory::Layer::body, memory::AreaKeys{.enter_activates = false});
    response = popup_dismissal(ui, response);
    buttons::winui::focus_on_press(ui, response);

    bool open = memory::ui_state::get_bool(button);
    // A click toggles, so clicking the button of an open menu closes it; a click in a frame with
    // Enter pressed is ignored.
    if (response.clicked && !ui_input::enter_pressed(ui.input())) open = !open;
    const std::string translated = i18n::tr(caption);
    buttons::winui::ButtonCaption shown = buttons::winui::split_button_caption(translated);
    if (shown.key_byte && ui.window_focused()) {
        const auto lead = static_cast<unsigned char>(shown.text[*shown.key_byte]);
        // The lead byte gives the length of the UTF-8 character, so the access key is compared
        // whole: 0xD0 is below 0xE0 and means 2 bytes.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (buttons::winui::access_key_pressed(ui, std::string_view(shown.text).substr(*shown.key_byte, length),
                                               caption)) {
            // Sets the flag instead of toggling it, so the access key never closes an open menu.
            open = true;
            memory::ui_memory::request_focus(ui, response.id);
            open_list_from_keyboard(ui, name, 0);
        }
    }
    // Asked only while closed, so these keys do not start the list again once it is open.
    if (response.focused && !open && ui_input::dropdown_keys_in(ui.input())) {
        open = true;
        open_list_from_keyboard(ui, name, 0);
    }

    // Pressed outranks open and open outranks hot. The state is fixed before the popup runs, so
    // the frame in which the menu ends still paints the open face.
    ButtonState state = ButtonState::normal;
    if (response.held && response.hovered) state = ButtonState::pressed;
    else if (open) state = ButtonState::open;
    else if (response.hovered) state = ButtonState::hot;
    buttons::winui::paint_dropdown_face(ui.painter(), rect, state);

    memory::winui::widget_access_info(ui, response, memory::AccessRole::push_button, translated, true,
                                      memory::Selected::none);
    const text::MeasureText measure = [&ui](std::string_view text) {
        return ui.text_width(memory::winui::body_font(), text);
    };
    // The 27 points are 8 before the text, 5 between text and arrow, and 14 from the arrow to the
    // far edge. On a button 100 wide the text gets 73 and ends by 81, and the arrow starts at 86.
    const std::string cut = memory::winui::elide(measure, shown.text, rect.x1 - rect.x0 - 27);
    const bool mirrored = widgets::mirror_span().has_value();
    paint_line_text(ui, memory::winui::body_font(), mirrored ? rect.x1 - 8 : rect.x0 + 8, rect.y0 + 14, cut,
                    theme::active_palette().text);
    // key_byte indexes the uncut caption, so it is used only when nothing was cut off.
    if (shown.key_byte && cut == shown.text && memory::winui::access_keys_shown(ui)) {
        const float left = mirrored ? rect.x1 - 8 - measure(cut) : rect.x0 + 8;
        buttons::winui::paint_key_underline(ui, cut, *shown.key_byte, left, rect.y0 + 14, theme::active_palette().text);
    }
    paint_drop_arrow(ui, mirrored ? rect.x0 + 6 : rect.x1 - 14, rect.y0 + 8, true);
    buttons::winui::focus_frame(ui, response, widgets::shrink(rect, 3));

    Command result;
    if (open) {
        const memory::Point anchor = list_anchor(rect);
        const auto outcome =
            chrome::popup_menu(ui, name, anchor.x, anchor.y, chrome::menu_button_entries(commands, 0));
        // The outcome's value is read only for a chosen command. A menu that ends in another way
        // gives the focus back to the button and leaves the result unpicked.
        if (outcome.kind == chrome::MenuEnd::chosen) {
            open = false;
            result = Command{true, *outcome.value};
        } else if (outcome.kind != chrome::MenuEnd::open) {
            open = false;
            memory::ui_memory::request_focus(ui, response.id);
        }
        take_enter(ui);
    }
    memory::ui_state::put_open_flag(button, open);
    return result;
}

}  // namespace harvel::ui::choice::winui
