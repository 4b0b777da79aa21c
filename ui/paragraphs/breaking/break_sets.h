#pragma once
// The character sets the line breaking of Chinese, Japanese and Korean
// text rests on: where a word may join an over-wide line and break
// anywhere, which characters may not begin a line (the closing marks,
// iteration marks and small kana of the kinsoku rule), and between which
// two translated lines are joined without a space.

#include <string_view>

namespace harvel::ui::paragraphs {

namespace winui {
// CJK punctuation, kana, ideographs, compatibility ideographs and the
// fullwidth forms.
bool is_cjk(char32_t c);
// True when every character of the text may not begin a line (an empty
// text is true).
bool no_line_start(std::string_view text);
}  // namespace winui

bool is_no_line_start_char(char32_t c);
// Thai and Lao, Khmer, CJK punctuation and kana, ideographs and the
// fullwidth forms: scripts whose lines join without a space.
bool joins_without_space(char32_t c);

// The first and the last character of a text (U+0000 for an empty one).
char32_t first_char(std::string_view text);
char32_t last_char(std::string_view text);

}  // namespace harvel::ui::paragraphs
