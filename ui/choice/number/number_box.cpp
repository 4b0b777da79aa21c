/*
 * Builds number fields from an unpainted edit box, a pair of arrows and the arithmetic on the
 * caller's text. number_box_core takes the step keys, runs the field on a copy of the text in the
 * interface's digits, then filters, steps or settles the result; number_box and spin_box add the
 * painting around it. text_spin_box follows the same order but leaves out the filter and the
 * settling. The caller's string is the only value carried from frame to frame here, and it is
 * rewritten in ASCII digits on each call.
 */
#include "ui/choice/number/number_box.h"

#include <array>

#include "i18n/ui_numbers.h"
#include "i18n/tr.h"
#include "ui/buttons/focus/focus_rules.h"
#include "ui/buttons/push/auto_repeat.h"
#include "ui/edit/box/edit_box.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/labels/label.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/fields.h"

namespace harvel::ui::choice::winui {
namespace {

using memory::ui_input::key_pressed_in;

// The first stepping key pressed in this frame, taken; the others stay.
int step_key(WidgetUi& ui) {
    struct Step {
        host::Key key;
        int by;
    };
    // The order of this array is the priority: Up and Page Down in the same frame give +1.
    constexpr std::array steps{Step{host::Key::ArrowUp, 1}, Step{host::Key::ArrowDown, -1}, Step{host::Key::PageUp, 10},
                               Step{host::Key::PageDown, -10}};
    for (const Step& step : steps)
        if (key_pressed_in(ui.input(), step.key)) return step.by;
    return 0;
}

widgets::FieldState field_state(bool enabled) {
    return enabled ? widgets::FieldState::normal : widgets::FieldState::disabled;
}

// A triangle 6 points wide and 3 high about the arrow's centre.
void paint_arrow_glyph(WidgetUi& ui, const Rect& arrow, bool up, theme::Colour colour) {
    const float cx = (arrow.x0 + arrow.x1) / 2;
    const float cy = (arrow.y0 + arrow.y1) / 2;
    // Clockwise on screen either way.
    const std::array<widgets::Point, 3> up_points{widgets::Point{cx - 3, cy + 1.5f}, {cx, cy - 1.5f},
                                                  {cx + 3, cy + 1.5f}};
    const std::array<widgets::Point, 3> down_points{widgets::Point{cx - 3, cy - 1.5f}, {cx + 3, cy - 1.5f},
                                                    {cx, cy + 1.5f}};
    widgets::fill_convex(ui.painter(), up ? up_points : down_points, colour);
}

}  // namespace

// The field's id is worked out from its rectangle, so the focus query and the edit box must be
// given the same one; otherwise the step keys would follow another field's focus.
EditResponse number_box_core(WidgetUi& ui, const Rect& rect, std::string& text, std::uint64_t minimum,
                             std::uint64_t maximum, bool enabled) {
    const std::string before = text;
    // The field would take Up and Down for its caret: the step keys are the
    // box's, taken before the field sees them.
    const bool had_focus = memory::ui_memory::has_focus(edit::winui::edit_box_id(ui, rect));
    const int step = had_focus && enabled ? step_key(ui) : 0;
    // Shown in the interface's digits, as the labels beside it are; kept in
    // ASCII digits for the caller, whichever digits were typed.
    std::string shown = i18n::ui_digits(text);
    EditResponse response = edit::winui::edit_box_bare(ui, rect, shown, enabled);
    text = i18n::ascii_digits(shown);
    // With a maximum of 500 the limit is 3, so "12a345" becomes "12345" and then "123". The limit
    // bounds the length and not the value: "999" passes and stays until the focus leaves.
    keep_digits(text, digit_limit(maximum));
    if (response.focused) {
        buttons::winui::track_focus(ui, response, false, true, false);
        // Empty text steps from the minimum: with a minimum of 1, Up gives 2. Without a step the
        // text is left alone, so a number may be out of range while it is being typed.
        const std::uint64_t value = read_unsigned(text).value_or(minimum);
        if (step != 0) text = std::to_string(stepped(value, step, minimum, maximum));
    }
    if (response.lost_focus) text = std::to_string(parse_clamped(text, minimum, maximum));
    // Replaces the field's own flag with a comparison of the final text, so a typed letter that
    // was filtered out is no change, while a step or a settled value is one.
    response.changed = text != before;
    return response;
}

EditResponse number_box(WidgetUi& ui, const Rect& rect, std::string& text, std::uint64_t minimum,
                        std::uint64_t maximum, bool enabled) {
    widgets::paint_field(ui.painter(), rect, field_state(enabled));
    const EditResponse response = number_box_core(ui, rect, text, minimum, maximum, enabled);
    // Judged after the core has run, so text that settles in this frame no longer gets the error
    // frame.
    if (enabled && !valid_number(text, minimum, maximum)) widgets::paint_error_frame(ui.painter(), rect);
    if (response.focused) widgets::paint_field_focus(ui.painter(), rect);
    return response;
}

// Two pairs of arrows in one window need different id_text values, or their arrows would share
// ids.
memory::UiId up_down_id(WidgetUi& ui, std::string_view id_text, std::uint64_t index) {
    return memory::with_part(memory::with_part(memory::pair_id("updown-light", ui.window_key()), id_text), index);
}

int up_down(WidgetUi& ui, const Rect& rect, bool enabled, std::string_view id_text) {
    // The cast drops the fraction, so the border lies a whole number of points below the top: a
    // height of 23 gives an upper arrow of 11 and a lower one of 12.
    const float middle = rect.y0 + static_cast<float>(static_cast<int>((rect.y1 - rect.y0) / 2));
    const std::array<Rect, 2> arrows{Rect{rect.x0, rect.y0, rect.x1, middle}, Rect{rect.x0, middle, rect.x1, rect.y1}};
    constexpr std::array<std::string_view, 2> captions{"Increase", "Decrease"};
    const theme::Palette& palette = theme::active_palette();
    const float radius = theme::current().sizes.radius_part;
    int result = 0;
    for (std::size_t index = 0; index < 2; ++index) {
        // A disabled arrow is still registered, but for hovering only; the checks on enabled below
        // keep it from being highlighted or stepping.
        const memory::Response arrow =
            memory::interact(ui, up_down_id(ui, id_text, index), arrows[index],
                             enabled ? memory::Sense::click : memory::Sense::hover);
        buttons::winui::release_focus_if_disabled(ui, arrow, enabled);
        memory::winui::widget_access_info(ui, arrow, memory::AccessRole::push_button, i18n::tr(captions[index]),
                                          enabled, memory::Selected::none);
        if (enabled && arrow.held) widgets::fill_rect(ui.painter(), widgets::shrink(arrows[index], 1), palette.subtle_pressed, radius);
        else if (enabled && arrow.hovered) widgets::fill_rect(ui.painter(), widgets::shrink(arrows[index], 1), palette.subtle_hot, radius);
        paint_arrow_glyph(ui, arrows[index], index == 0, enabled ? palette.text : palette.chevron_disabled);
        if (enabled && buttons::winui::auto_repeat(ui, arrow)) result = index == 0 ? 1 : -1;
    }
    return result;
}

// The 19 points are the arrow column of 18 and the 1 point of face left outside it. A rectangle
// from 0 to 100 gives a field from 0 to 81 and arrows from 81 to 99; right to left the arrows take
// 1 to 19 and the field 19 to 100.
SpinParts spin_parts(const Rect& rect, bool right_to_left) {
    if (right_to_left)
        return SpinParts{Rect{rect.x0 + 19, rect.y0, rect.x1, rect.y1},
                         Rect{rect.x0 + 1, rect.y0 + 1, rect.x0 + 1 + arrow_column, rect.y1 - 1}};
    return SpinParts{Rect{rect.x0, rect.y0, rect.x1 - 19, rect.y1},
                     Rect{rect.x1 - 1 - arrow_column, rect.y0 + 1, rect.x1 - 1, rect.y1 - 1}};
}

EditResponse spin_box(WidgetUi& ui, const Rect& rect, std::string& text, std::uint64_t minimum,
                      std::uint64_t maximum, bool enabled, std::string_view id_text) {
    // The face, focus mark and error frame cover the whole rectangle, arrows included, which is
    // why this calls the core and not number_box.
    widgets::paint_field(ui.painter(), rect, field_state(enabled));
    const SpinParts parts = spin_parts(rect, widgets::mirror_span().has_value());
    const std::string before = text;
    EditResponse response = number_box_core(ui, parts.field, text, minimum, maximum, enabled);
    const int step = up_down(ui, parts.arrows, enabled, id_text);
    if (response.focused) widgets::paint_field_focus(ui.painter(), rect);
    // Steps from the text as the core left it and needs no focus. A key step and an arrow step in
    // one frame therefore add up: Up and the upper arrow take 5 to 6 and then to 7.
    if (step != 0) text = std::to_string(stepped(read_unsigned(text).value_or(minimum), step, minimum, maximum));
    if (enabled && !valid_number(text, minimum, maximum)) widgets::paint_error_frame(ui.painter(), rect);
    response.changed = text != before;
    return response;
}

EditResponse text_spin_box(WidgetUi& ui, const Rect& rect, std::string& text, std::uint64_t value,
                           std::uint64_t minimum, std::uint64_t maximum, bool enabled, std::string_view id_text) {
    widgets::paint_field(ui.painter(), rect, field_state(enabled));
    const SpinParts parts = spin_parts(rect, widgets::mirror_span().has_value());
    const std::string before = text;
    // Asked of the field part, since that is the rectangle the edit box gets below; the keys are
    // taken before it runs, as in number_box_core.
    const bool had_focus = memory::ui_memory::has_focus(edit::winui::edit_box_id(ui, parts.field));
    const int key = had_focus && enabled ? step_key(ui) : 0;
    // Shown in the interface's digits as the other number boxes are; the
    // typed text keeps its letters for the caller's rule, its digits ASCII.
    std::string shown = i18n::ui_digits(text);
    EditResponse response = edit::winui::edit_box_bare(ui, parts.field, shown, enabled);
    text = i18n::ascii_digits(shown);
    if (response.focused) buttons::winui::track_focus(ui, response, false, true, false);
    const int arrow = up_down(ui, parts.arrows, enabled, id_text);
    // One step a frame, unlike spin_box: the arrow wins over the key.
    const int step = arrow != 0 ? arrow : key;
    if (response.focused) widgets::paint_field_focus(ui.painter(), rect);
    // Steps from the caller's value and not from the text, then replaces the whole text with plain
    // digits: "5 min" with value 5 becomes "6" on Up.
    if (step != 0) text = std::to_string(stepped(value, step, minimum, maximum));
    response.changed = text != before;
    return response;
}

}  // namespace harvel::ui::choice::winui
