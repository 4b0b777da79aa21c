#pragma once
// Word moves by ICU's word breaks (the root locale's rules), over a text of
// Unicode scalar values: Ctrl+Left goes to the start of the word before the
// caret, Ctrl+Right to the start of the next word (or the end), skipping
// spaces and punctuation as a desktop edit control does.

#include <cstddef>
#include <string_view>

namespace harvel::ui::edit {

std::size_t previous_word_start(std::u32string_view text, std::size_t from);
std::size_t next_word_start(std::u32string_view text, std::size_t from);

}  // namespace harvel::ui::edit
