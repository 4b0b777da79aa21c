#pragma once
// Access letters of a button that comes again in each row of a window (a
// "Use another program..." per tool, a "Show me how" per browser): each
// row's button takes the first letter of its caption that no control
// before it in the window holds, so every one keeps a letter of its own in
// English and in the translation alike.

#include <string>
#include <string_view>
#include <vector>

#include "ui/buttons/push/push_button.h"

namespace harvel::ui::buttons::winui {

// The letters held so far, as the window's language shows them and as the
// English captions mark them (the Latin letter a translated key answers to).
struct TakenLetters {
    std::vector<std::string> shown;
    std::vector<std::string> english;
};
// The letters of captions given in English with their marks.
TakenLetters taken_letters(std::initializer_list<std::string_view> english);

// `caption` with its mark moved to its first letter, from the marked one
// (the first without a mark) on and then from its start, that `taken` does
// not hold, which is added to it; only letters of the marked one's script
// count (Latin, or the Arabic script of Persian). Unchanged when every
// letter is taken.
std::string mark_free_letter(std::string_view caption, std::vector<std::string>& taken);

// A text button whose caption (English, with its mark) takes a free letter.
Response row_button(WidgetUi& ui, const Rect& rect, std::string_view english, ButtonKind kind, TakenLetters& taken);

}  // namespace harvel::ui::buttons::winui
