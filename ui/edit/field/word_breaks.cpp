#include "ui/edit/field/word_breaks.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <memory>
#include <vector>

namespace harvel::ui::edit {
namespace {

// The word starts of the text as scalar indices, with 0 and the end.
std::vector<std::size_t> word_starts(std::u32string_view text) {
    icu::UnicodeString u16;
    std::vector<std::size_t> scalar_of_unit;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto units = u16.length();
        u16.append(static_cast<UChar32>(text[i]));
        for (auto u = units; u < u16.length(); ++u) scalar_of_unit.push_back(i);
    }
    scalar_of_unit.push_back(text.size());
    std::vector<std::size_t> starts{0};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> words(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !words) {
        starts.push_back(text.size());
        return starts;
    }
    words->setText(u16);
    for (int32_t at = words->first(); at != icu::BreakIterator::DONE; at = words->next()) {
        // A boundary followed by a word (not spaces or punctuation) starts one.
        const int32_t end = words->next();
        if (end == icu::BreakIterator::DONE) break;
        if (words->getRuleStatus() != UBRK_WORD_NONE) starts.push_back(scalar_of_unit[static_cast<std::size_t>(at)]);
        words->previous();
    }
    starts.push_back(text.size());
    return starts;
}

}  // namespace

std::size_t previous_word_start(std::u32string_view text, std::size_t from) {
    std::size_t found = 0;
    for (const std::size_t start : word_starts(text))
        if (start < from) found = start;
    return found;
}

std::size_t next_word_start(std::u32string_view text, std::size_t from) {
    for (const std::size_t start : word_starts(text))
        if (start > from) return start;
    return text.size();
}

}  // namespace harvel::ui::edit
