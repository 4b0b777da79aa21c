/*
 * Draws a closed box and, while its stored flag is set, its popup list, all in one pass per frame.
 * `combo_box` reads the flag, lets the pointer, then the keys, then a screen reader's requests
 * change it or the choice, runs the popup and stores the flag for the next frame. The caller owns
 * the selection: it passes `selected` in and gets an index back when the frame produced a
 * different one. `combo_popup` shares the face and text painting but keeps no flag, and
 * `combo_fit_width` measures with the font the boxes paint with.
 */
#include "ui/choice/combo/combo_box.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/naming/unicode_text.h"
#include "i18n/tr.h"
#include "ui/buttons/focus/focus_rules.h"
#include "ui/buttons/push/button_row.h"
#include "ui/choice/combo/drop_parts.h"
#include "ui/main/menus/list_entries.h"
#include "ui/memory/access/access_bridge.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/labels/elide.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/state/named_forms.h"
#include "ui/table/type_ahead.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"
#include "ui/widgets/paint/marks.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::choice::winui {
namespace {

namespace ui_input = memory::ui_input;
using buttons::winui::ButtonState;

text::MeasureText body_measure(WidgetUi& ui) {
    return [&ui](std::string_view text) { return ui.text_width(memory::winui::body_font(), text); };
}

// The step keys of a closed, focused box over n > 0 choices; the first of
// Down, Up, Home and End found wins. Up from no valid choice clamps to the
// last one, as Down and End do, so no index past the end is reported.
std::optional<std::uint64_t> step_target(WidgetUi& ui, std::uint64_t s, std::uint64_t n) {
    // The caller must rule out n == 0, where n - 1 would wrap to the largest index.
    const std::uint64_t last = n - 1;
    // With 5 choices, 2 gives 3, while 4 and an out-of-range 9 both give 4.
    if (ui_input::key_pressed_in(ui.input(), host::Key::ArrowDown)) return s >= last ? last : s + 1;
    // Zero is tested before subtracting: s - 1 would wrap, and the clamp would then jump to the
    // last choice.
    if (ui_input::key_pressed_in(ui.input(), host::Key::ArrowUp)) return std::min(s == 0 ? 0 : s - 1, last);
    if (ui_input::key_pressed_in(ui.input(), host::Key::Home)) return 0;
    if (ui_input::key_pressed_in(ui.input(), host::Key::End)) return last;
    return std::nullopt;
}

// A reader's set-value text: the first choice whose translation, or whose
// English text, equals it once trimmed.
std::optional<std::uint64_t> choice_named(std::span<const std::string> choices, std::string_view wanted) {
    const std::string_view trimmed = engine::trim_white_space(wanted);
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (i18n::tr(choices[i]) == trimmed || choices[i] == trimmed) return i;
    return std::nullopt;
}

// The order is the priority. A press dragged off the box no longer counts as pressed and falls
// back to the open or normal look.
ButtonState face_state(const Response& response, bool enabled, bool open) {
    if (!enabled) return ButtonState::disabled;
    if (response.held && response.hovered) return ButtonState::pressed;
    if (open) return ButtonState::open;
    if (response.hovered) return ButtonState::hot;
    return ButtonState::normal;
}

}  // namespace

// The open flag and the popup's name both derive from this id, so two boxes in one window need
// different keys or they would open together.
memory::UiId combo_box_id(WidgetUi& ui, std::string_view key) {
    return memory::with_part(memory::pair_id("combo-light", ui.window_key()), key);
}

std::string combo_popup_name(memory::UiId box) { return opener_popup_name("combo-light-", box); }

Choice combo_box(WidgetUi& ui, const Rect& rect, std::span<const std::string> choices, std::uint64_t selected,
                 bool enabled, std::string_view key) {
    buttons::winui::keyboard_in_use(ui);
    const memory::UiId box = combo_box_id(ui, key);
    const std::string name = combo_popup_name(box);
    const std::uint64_t n = choices.size();
    // A disabled box senses hovering alone, so it takes neither clicks nor focus. The button has a
    // child id; `box` itself keys the open flag.
    Response response = memory::interact(ui, memory::child_id(box, "button"), rect,
                                         enabled ? memory::Sense::click_focus : memory::Sense::hover,
                                         memory::Layer::body, memory::AreaKeys{.enter_activates = false});
    buttons::winui::release_focus_if_disabled(ui, response, enabled);
    // Must come before `clicked` is read below, or the click that closed the list would open it
    // again.
    response = popup_dismissal(ui, response);
    buttons::winui::focus_on_press(ui, response);
    if (response.focused) buttons::winui::track_focus(ui, response, false, true, false);

    // Disabling a box while its list is open closes it, since the false computed here is stored at
    // the end.
    bool open = enabled && memory::ui_state::get_bool(box);
    const bool enter = ui_input::enter_pressed(ui.input());
    if (response.clicked && !enter) open = !open;

    Choice result;
    std::uint64_t index = selected;
    // `open` is tested after the click toggle, so a click that opens the list leaves this frame's
    // keys to it. n > 0 protects the n - 1 below and in `step_target`.
    if (n > 0 && response.focused && enabled && !open) {
        if (ui_input::dropdown_keys_in(ui.input())) {
            open = true;
            // The lit row must exist: with 4 choices and `selected` at 9, row 3 is lit.
            open_list_from_keyboard(ui, name, static_cast<std::size_t>(std::min(selected, n - 1)));
        }
        const std::optional<std::uint64_t> stepped = step_target(ui, selected, n);
        // The one find-as-you-type, on the translated choices, with the
        // input rules of lists: control characters dropped, a frame of
        // white space alone ignored.
        const std::optional<std::uint64_t> found = table::type_ahead(
            ui, table::combo_typed_id(box), n, selected, [&](std::uint64_t row) { return i18n::tr(choices[row]); },
            table::TypedBy::table);
        if (stepped) index = *stepped;
        else if (found) index = *found;
        // Down on the last choice finds a target equal to `selected`, which is no change.
        result.changed = (stepped || found) && index != selected;
    }

    const float w = rect.x1 - rect.x0;
    const ButtonState state = face_state(response, enabled, open);
    buttons::winui::paint_dropdown_face(ui.painter(), rect, state);
    // Paints `selected`, not `index`: a new choice appears once the caller passes it back in. An
    // index past the end shows an empty box.
    const std::string shown = selected < n ? i18n::tr(choices[selected]) : std::string();
    const theme::Palette& palette = theme::active_palette();
    const theme::Colour colour = enabled ? palette.text : palette.text_disabled;
    combo_access_info(ui, response, shown, enabled);

    if (enabled) {
        // These requests come after the face was painted, so an expand or collapse shows on the
        // face in the next frame. If both arrive, collapse wins.
        const ui_input::ComboRequests requests = ui_input::combo_requests(ui, response.id);
        if (requests.expand) open = true;
        if (requests.collapse) open = false;
        memory::ui_access::combo_state(ui, response.id, open);
        if (requests.text) {
            if (const auto named = choice_named(choices, *requests.text)) {
                index = *named;
                // Overrides a key step of the same frame, and can turn `changed` back to false
                // when the reader names the current choice.
                result.changed = index != selected;
            }
        }
    }

    const bool mirrored = widgets::mirror_span().has_value();
    const std::string cut = memory::winui::elide(body_measure(ui), shown, w - combo_text_room);
    const Rect painted = paint_line_text(ui, memory::winui::body_font(), mirrored ? rect.x1 - 5 : rect.x0 + 5,
                                         rect.y0 + 13, cut, colour);
    if (cut != shown && !open) memory::full_text_tip(ui, painted, "combo-light-label", key, shown);
    // Both positions leave 5.5 points between the arrow and the box's edge: it spans x1 - 12.5 to
    // x1 - 5.5, or x0 + 5.5 to x0 + 12.5 when mirrored.
    paint_drop_arrow(ui, mirrored ? rect.x0 + 5 : rect.x1 - 13, rect.y0 + 8, enabled);
    buttons::winui::focus_frame(ui, response, widgets::shrink(rect, 3));

    if (open) {
        const memory::Point anchor = list_anchor(rect);
        const auto outcome =
            chrome::popup_menu(ui, name, anchor.x, anchor.y, chrome::combo_menu_entries(choices, 0, selected));
        // `outcome.value` is read for a chosen entry alone. Either way of closing returns the
        // focus to the button, so the step keys work again.
        if (outcome.kind == chrome::MenuEnd::chosen) {
            open = false;
            memory::ui_memory::request_focus(ui, response.id);
            index = *outcome.value;
            result.changed = index != selected;
        } else if (outcome.kind != chrome::MenuEnd::open) {
            open = false;
            memory::ui_memory::request_focus(ui, response.id);
        }
        // Has to follow `popup_menu`, which needs Enter to choose a row. It also runs in the frame
        // that closes the list.
        take_enter(ui);
    }
    memory::ui_state::put_open_flag(box, open);
    result.index = index;
    // Without a change the index is reset to 0, so callers must test `changed` before using it.
    if (!result.changed) result = Choice{};
    return result;
}

// The caller owns whatever the click opens, so the face is never painted as open here. The id
// starts from "combo", which keeps it apart from a `combo_box` with the same key.
Response combo_popup(WidgetUi& ui, const Rect& rect, std::string_view text, std::string_view key) {
    buttons::winui::keyboard_in_use(ui);
    const memory::UiId id = memory::with_part(memory::pair_id("combo", ui.window_key()), key);
    Response response = popup_dismissal(ui, memory::interact(ui, id, rect, memory::Sense::click_focus));
    combo_access_info(ui, response, text, true);
    buttons::winui::paint_dropdown_face(ui.painter(), rect, face_state(response, true, false));
    widgets::paint_chevron(ui.painter(), rect);
    buttons::winui::focus_frame(ui, response, widgets::shrink(rect, 2));
    const bool mirrored = widgets::mirror_span().has_value();
    // Three points less than `combo_text_room` would leave: a box 127 wide gives the text 100.
    const std::string cut = memory::winui::elide(body_measure(ui), text, rect.x1 - rect.x0 - 27);
    paint_line_text(ui, memory::winui::body_font(), mirrored ? rect.x1 - 5 : rect.x0 + 5, rect.y0 + 13, cut,
                    theme::active_palette().text);
    if (cut != text) memory::hover_tip(ui, response, text);
    return response;
}

float combo_fit_width(WidgetUi& ui, std::span<const std::string> choices, float minimum, float maximum) {
    float widest = 0;
    for (const std::string& choice : choices) {
        const float width = ui.text_width(memory::winui::body_font(), i18n::tr(choice));
        if (!std::isnan(width)) widest = std::max(widest, width);
    }
    // A widest text of 80.3 needs 104.3, rounded up to 105 so that it is not cut. Raising the
    // upper bound to `minimum` keeps `std::clamp` defined when the limits cross: 120 and 100 give
    // 120. No choices give 24 before clamping.
    return std::clamp(std::ceil(widest + combo_text_room), minimum, std::max(maximum, minimum));
}

}  // namespace harvel::ui::choice::winui
