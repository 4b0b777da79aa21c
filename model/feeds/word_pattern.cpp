#include "model/feeds/word_pattern.h"

#include <cstddef>
#include <string>
#include <vector>

#include "engine/naming/utf8_scalars.h"
#include "i18n/text_case.h"
#include "i18n/text_pieces.h"

namespace harvel::model::rss {
namespace {

// The whole of `text` against the whole of `pattern`, one pass with a
// single backtrack point: the latest "*" seen and the text position it was
// last tried up to. A later "*" makes every earlier choice final, since
// whatever the earlier star would take the later one can take as well.
bool glob_whole_match(std::u32string_view text, std::u32string_view pattern) {
    std::size_t t = 0;
    std::size_t p = 0;
    std::size_t star = std::u32string_view::npos;
    std::size_t star_text = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == U'*') {
            star = p++;
            star_text = t;
        } else if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (star != std::u32string_view::npos) {
            p = star + 1;
            t = ++star_text;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*') ++p;
    return p == pattern.size();
}

bool is_wildcard_word(std::string_view word) { return word.find_first_of("*?") != std::string_view::npos; }

// "Matches a beginning of the title from some position" is the word with a
// "*" before it and one after it, matched against the whole title.
bool wildcard_occurs(std::u32string_view title, std::string_view word) {
    std::u32string pattern = U"*";
    pattern += engine::utf8_scalars(word);
    pattern += U'*';
    return glob_whole_match(title, pattern);
}

}  // namespace

bool words_match(std::string_view words, std::string_view lowered_title) {
    const std::string lowered = i18n::unicode_lower(words);
    std::u32string title;  // decoded once, on the first wildcard word
    bool decoded = false;
    std::string_view rest = lowered;
    for (;;) {
        const std::size_t bar = rest.find('|');
        const std::string_view alternative = rest.substr(0, bar);
        const std::vector<std::string_view> list = i18n::unicode_words(alternative);
        bool all = !list.empty();
        for (const std::string_view word : list) {
            if (!is_wildcard_word(word)) {
                all = lowered_title.find(word) != std::string_view::npos;
            } else {
                if (!decoded) {
                    title = engine::utf8_scalars(lowered_title);
                    decoded = true;
                }
                all = wildcard_occurs(title, word);
            }
            if (!all) break;
        }
        if (all) return true;
        if (bar == std::string_view::npos) return false;
        rest.remove_prefix(bar + 1);
    }
}

}  // namespace harvel::model::rss
