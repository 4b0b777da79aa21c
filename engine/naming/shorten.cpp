// The cut at grapheme clusters as ICU finds them, one break iterator per
// thread, moved back to a word's end unless that loses a quarter.

#include "engine/naming/shorten.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <algorithm>
#include <memory>

#include "engine/naming/unicode_text.h"
#include "engine/state/path_limits.h"

namespace harvel::engine {
namespace {

// Dots are dropped along with white space at a cut: Windows strips a
// trailing dot itself, which would make the stored name differ from ours.
std::string_view trim_end_white_space_dots(std::string_view text) {
    for (;;) {
        const std::size_t before = text.size();
        text = trim_end_white_space(text);
        while (!text.empty() && text.back() == '.') text.remove_suffix(1);
        if (text.size() == before) return text;
    }
}

// Creating a break iterator loads ICU's rule data; keep one per thread.
icu::BreakIterator* grapheme_iterator() {
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return iterator.get();
}

// The end of the longest run of whole clusters from the start that measures
// at most `largest`.
std::size_t grapheme_cut_point(std::string_view text, std::size_t largest) {
    icu::BreakIterator* iterator = grapheme_iterator();
    UErrorCode status = U_ZERO_ERROR;
    UText utext = UTEXT_INITIALIZER;
    utext_openUTF8(&utext, text.data(), static_cast<int64_t>(text.size()), &status);
    if (iterator == nullptr || U_FAILURE(status)) {
        utext_close(&utext);
        return 0;
    }
    iterator->setText(&utext, status);
    std::size_t cut = 0;
    for (int32_t next = iterator->next(); next != icu::BreakIterator::DONE && U_SUCCESS(status);
         next = iterator->next()) {
        const auto end = static_cast<std::size_t>(next);
        if (end > largest) break;  // PathLimits::measure of the prefix
        cut = end;
    }
    utext_close(&utext);
    return cut;
}

// Moves the cut back to the last white space before it, so the name does
// not end in half a word, unless that would throw away more than a quarter
// of the budget.
std::size_t word_cut_point(std::string_view text, std::size_t cut, std::size_t largest) {
    const std::string_view before = text.substr(0, cut);
    if (starts_with_white_space(text.substr(cut)) || ends_with_white_space(before)) return cut;
    std::size_t last_space = std::string_view::npos;
    for (std::size_t pos = 0; pos < before.size();) {
        const Utf8Char c = utf8_char_at(before, pos);
        if (is_white_space(c.value)) last_space = pos;
        pos += c.size;
    }
    if (last_space == std::string_view::npos || last_space == 0) return cut;
    if (PathLimits::measure(text.substr(0, last_space)) * 4 < largest * 3) return cut;
    return last_space;
}

}  // namespace

std::string cut_to_graphemes(std::string_view text, std::size_t largest) {
    if (PathLimits::measure(text) <= largest) return std::string(text);
    std::size_t cut = grapheme_cut_point(text, largest);
    cut = word_cut_point(text, cut, largest);
    return std::string(trim_end_white_space_dots(text.substr(0, cut)));
}

std::string shorten_name(std::string_view name, std::size_t largest) {
    name = trim_end_dots_spaces(name);
    if (PathLimits::measure(name) <= largest) return std::string(name);

    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && dot != 0) {
        const std::string_view extension = name.substr(dot);
        const std::size_t extension_measure = PathLimits::measure(extension);
        // Longer "extensions" or ones with spaces are parts of a sentence
        // ("Mr. Smith goes to Washington"), not file types.
        const bool counts = extension_measure >= 2 && extension_measure <= 16 &&
                            extension.substr(1).find(' ') == std::string_view::npos;
        if (counts) {
            const std::size_t stem_budget =
                largest > extension_measure ? largest - extension_measure : 0;
            const std::string stem = cut_to_graphemes(name.substr(0, dot), stem_budget);
            if (!stem.empty()) {
                return std::string(trim_end_dots_spaces(stem + std::string(extension)));
            }
        }
    }
    return cut_to_graphemes(name, largest);
}

}  // namespace harvel::engine
