#pragma once
// The access-key convention of captions: '&' before a character marks the
// key (the last mark wins), "&&" is one literal '&', and a '&' that ends
// the caption stays as it is. A caption is painted without its marks and,
// while access keys are shown, with its key character underlined; its
// screen-reader name keeps the literal '&' and drops the marks.

#include <optional>
#include <string>
#include <string_view>

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::memory::winui {

struct MarkedCaption {
    std::string text;                     // as painted: marks removed, "&&" as '&'
    std::optional<std::size_t> key_index;  // the key character's place, in characters
};
MarkedCaption strip_marks(std::string_view caption);

// A text filled into a caption (a file's name) with each '&' doubled, so
// that it stays one and marks no key.
std::string escape_marks(std::string_view text);

// "Save && &Close" → "Save & Close".
std::string access_name(std::string_view caption);

// The marked character, ASCII letters lower-cased; empty without a mark.
std::string access_key_of(std::string_view caption);

// The palette's "access-keys-always" or the desktop's wish for letters
// always drawn, Alt held in the window now, else the
// store's "keyboard-cues" (a menu opened or a pane reached by keyboard).
bool access_keys_shown(WidgetUi& ui);

}  // namespace harvel::ui::memory::winui
