/*
 * Draws and runs a push button in one call per frame: it senses pointer and focus, paints the
 * face, caption, key underline and focus rectangle, then returns the response with access-key
 * clicks added. A caption's '&' mark becomes a byte offset in the shown text, which both the
 * underline and the key test use and which is dropped when the caption has to be cut. text_button
 * only prepares the translated caption and the marked English source before handing over to
 * push_button. Nothing is kept here between frames; input and focus are reached through WidgetUi.
 */
#include "ui/buttons/push/push_button.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/naming/unicode_text.h"
#include "i18n/tr.h"
#include "ui/buttons/focus/focus_rules.h"
#include "ui/buttons/push/control_ids.h"
#include "ui/buttons/push/face_text.h"
#include "ui/host/input/keys.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/labels/access_keys.h"
#include "ui/memory/labels/elide.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::buttons::winui {
namespace {

namespace ui_input = memory::ui_input;

// Room the caption keeps from the button's sides, in all.
constexpr float caption_margin = 4;

// The lead byte decides: 0xD8, which starts many Arabic letters, lies between 0xC0 and 0xE0 and
// gives 2. A stray continuation byte counts as 1, and the result is capped at the bytes left. `at`
// must be below text.size().
std::size_t utf8_length(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return std::min(length, text.size() - at);
}

// Alt and the key the access character names (by the layout), else the
// character typed while Alt is held.
bool access_key_taken(WidgetUi& ui, std::string_view key) {
    std::string upper(key);
    // Only a single byte changes case; a multi-byte character is looked up as it stands.
    if (upper.size() == 1) upper[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[0])));
    if (const auto named = host::key_from_name(upper); named && ui_input::alt_key_pressed_in(ui.input(), *named))
        return true;
    std::string lower(key);
    if (lower.size() == 1) lower[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[0])));
    return ui_input::access_text_typed_in(ui.input(), lower);
}

// A translated key that is no Latin letter also answers to the English
// caption's letter, on the key a Latin layout gives it.
bool latin_key_taken(WidgetUi& ui, std::string_view key, std::string_view english) {
    // A key below 0x80 answers for itself alone: "&Schließen" with the English "&Close" is not
    // clicked by Alt+C.
    if (english.empty() || (key.size() == 1 && static_cast<unsigned char>(key[0]) < 0x80)) return false;
    const ButtonCaption source = split_button_caption(english);
    if (!source.key_byte) return false;
    const auto letter = static_cast<unsigned char>(source.text[*source.key_byte]);
    if (letter >= 0x80 || !std::isalpha(letter)) return false;
    const auto named = host::key_from_name(std::string(1, static_cast<char>(std::toupper(letter))));
    return named && ui_input::alt_key_pressed_in(ui.input(), *named);
}

// '&' before the character at `position` (appended past the end).
std::string marked_at(std::string_view caption, std::optional<std::size_t> position) {
    std::string marked(caption);
    if (!position) return marked;
    const std::vector<std::size_t> starts = memory::winui::character_starts(marked);
    // The last entry of `starts` is the end of the text, so "OK" gives 0, 1, 2: position 0 marks
    // the O, while 2 or 7 appends the mark.
    const std::size_t at = *position + 1 < starts.size() ? starts[*position] : marked.size();
    marked.insert(at, 1, '&');
    return marked;
}

}  // namespace

bool access_key_pressed(WidgetUi& ui, std::string_view key, std::string_view english) {
    // The English letter is tried only when the shown key was not pressed.
    return access_key_taken(ui, key) || latin_key_taken(ui, key, english);
}

ButtonCaption split_button_caption(std::string_view caption) {
    const std::size_t mark = caption.find('&');
    // A mark at the very end has no character to name, so it stays visible. This also guarantees
    // that key_byte, when set, is a valid index into the text.
    if (mark == std::string_view::npos || mark + 1 == caption.size()) return {std::string(caption), std::nullopt};
    std::string text(caption.substr(0, mark));
    text += caption.substr(mark + 1);
    return {std::move(text), mark};
}

// Measured from the top: a height up to 21 gives 13, a height of 22 gives floor(14 / 2) + 7 = 14.
// The bare cut mark has its own rule, 11 + 1 = 12 at height 21.
float caption_y(float top, float height, std::string_view shown) {
    if (engine::trim_white_space(shown) == memory::winui::cut_mark) return top + std::round(height / 2) + 1;
    if (height <= 21) return top + 13;
    return top + std::floor((height - 8) / 2) + 7;
}

std::string caption_with_key(std::string_view english, std::optional<std::size_t> position) {
    std::string caption = i18n::tr(english);
    // A translation equal to its source counts as none, so `position` then applies.
    if (caption != english) return caption;
    return marked_at(english, position);
}

Response push_button(WidgetUi& ui, const Rect& rect, std::string_view caption, ButtonKind kind,
                     bool focus_when_none, std::string_view english) {
    const bool enabled = kind != ButtonKind::disabled;
    keyboard_in_use(ui);
    // The caption is no part of the id, so a change of language or text leaves it the same.
    const memory::UiId id = position_id(ui, "button", rect.x0, rect.y0);
    // A disabled button still senses hovering, which gives the tip of a cut caption a response to
    // work with.
    Response response = memory::interact(ui, id, rect, enabled ? memory::Sense::click_focus : memory::Sense::hover);
    release_focus_if_disabled(ui, response, enabled);
    memory::winui::widget_access_info(ui, response, memory::AccessRole::push_button, i18n::tr(caption), enabled,
                                      memory::Selected::none);
    focus_on_press(ui, response);

    const ButtonState state = button_state(response, enabled);
    const ButtonColours colours = button_colours(kind, state);
    const float radius =
        widgets::paint_button_face(ui.painter(), rect, kind, state, colours.face(), widgets::FaceVariant::push_button);

    ButtonCaption shown = split_button_caption(caption);
    const text::Font font = memory::winui::body_font();
    const auto measure = [&](std::string_view text) { return ui.text_width(font, text); };
    bool cut = false;
    // A button 40 points wide leaves 36 for the caption.
    if (measure(shown.text) > rect.width() - caption_margin) {
        shown.text = memory::winui::elide(measure, shown.text, rect.width() - caption_margin);
        // The offset belongs to the full text, so a cut caption loses both its underline and its
        // Alt key.
        shown.key_byte.reset();
        cut = true;
    }
    // Measured again because the text may have been cut; rounding puts the left edge on a whole
    // point.
    const float x = std::round((rect.x0 + rect.x1) / 2 - measure(shown.text) / 2);
    const float y = caption_y(rect.y0, rect.height(), shown.text);
    paint_face_text(ui, x, y, shown.text, colours.text);

    if (shown.key_byte && enabled) {
        const std::string_view key =
            std::string_view(shown.text).substr(*shown.key_byte, utf8_length(shown.text, *shown.key_byte));
        if (memory::winui::access_keys_shown(ui))
            paint_key_underline(ui, shown.text, *shown.key_byte, x, y, colours.text);
        // The key works whether or not its underline shows. The press is tested last because a
        // match takes it from the input, which a window without focus must not do.
        if (enabled && ui.window_focused() && access_key_pressed(ui, key, english))
            response.clicked = true;
    }

    // The radius shrinks by the same 2 points as the rectangle, but not below zero.
    if (response.focused || (focus_when_none && memory::ui_memory::nothing_focused()))
        paint_focus_indicator(ui, widgets::shrink(rect, 2), std::max(radius - 2, 0.0f));
    if (cut) {
        // Built from the argument, since shown.text has already been cut.
        std::string whole(caption);
        std::erase(whole, '&');
        memory::hover_tip(ui, response, whole);
    }
    return response;
}

Response text_button(WidgetUi& ui, const Rect& rect, std::string_view english, ButtonKind kind,
                     bool focus_when_none, std::optional<std::size_t> key_position) {
    // The English source gets the same mark even when a translation is shown, so its Latin letter
    // stays available as a second key.
    return push_button(ui, rect, caption_with_key(english, key_position), kind, focus_when_none,
                       marked_at(english, key_position));
}

}  // namespace harvel::ui::buttons::winui
