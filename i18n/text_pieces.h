#pragma once
// Small text helpers that locale codes, tag readers and catalogue rows share:
// ASCII case and class tests (codes are ASCII by definition), trimming,
// splitting, blank-separated word lists and a UTF-8 check.

#include <string>
#include <string_view>
#include <vector>

namespace harvel::i18n {

std::string ascii_lower(std::string_view text);
std::string ascii_upper(std::string_view text);
std::string_view trim_blanks(std::string_view text);
bool is_ascii_letters(std::string_view text);
bool is_ascii_digits(std::string_view text);
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

// The pieces between any of the separators; empty pieces are kept.
std::vector<std::string_view> split_at(std::string_view text, std::string_view separators);

// `word` is one of the blank-separated words of `list`, ASCII case ignored.
bool in_word_list(std::string_view list, std::string_view word);

bool is_utf8(std::string_view text);

// `text` without the Unicode white space at its two ends.
std::string_view trim_unicode_space(std::string_view text);

// The words of a list typed by a user, split at runs of Unicode white space
// (a no-break space pasted from a page separates words too).
std::vector<std::string_view> unicode_words(std::string_view text);

}  // namespace harvel::i18n
