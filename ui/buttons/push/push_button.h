#pragma once
// Push buttons: the classic button in a rectangle the caller chooses, its
// caption centred with one access key, its face and edges in the theme's
// button look by kind and state, a focus rectangle after keyboard use, and
// a click from the pointer, from Space or Enter while focused, or from Alt
// and its access key. `text_button` translates the caption first and may
// place the key of an untranslated caption by position.

#include <optional>
#include <string>
#include <string_view>

#include "ui/buttons/push/button_colours.h"
#include "ui/memory/interaction/area.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::buttons::winui {

using memory::Response;
using memory::WidgetUi;
using widgets::Rect;

// The caption as shown: its first '&' removed unless it is the last
// character; the character after it (at the same byte in `text`) is the key.
struct ButtonCaption {
    std::string text;
    std::optional<std::size_t> key_byte;
    bool operator==(const ButtonCaption&) const = default;
};
ButtonCaption split_button_caption(std::string_view caption);

// Whether this frame's keys press the access key `key` (one character of
// a shown caption) of a control: Alt and the key the character names, the
// character typed while Alt is held, or, for a translated key that is no
// Latin letter, Alt and the Latin letter `english` (the English source
// with its mark) gives it. Taken from the input when pressed.
bool access_key_pressed(WidgetUi& ui, std::string_view key, std::string_view english);

// The caption's vertical text position on a button.
float caption_y(float top, float height, std::string_view shown);

// '&' before the character at `position` (appended past the end) when the
// caption has no translation; a translated caption keeps its own marks.
std::string caption_with_key(std::string_view english, std::optional<std::size_t> position);

// `english`, the caption's English source with its mark, lends its Latin
// letter to a translated key that is none (Alt+S for "&Start now" in
// Persian, as a Latin layout types it).
Response push_button(WidgetUi& ui, const Rect& rect, std::string_view caption, ButtonKind kind,
                     bool focus_when_none, std::string_view english = {});
Response text_button(WidgetUi& ui, const Rect& rect, std::string_view english, ButtonKind kind,
                     bool focus_when_none, std::optional<std::size_t> key_position = std::nullopt);

}  // namespace harvel::ui::buttons::winui
