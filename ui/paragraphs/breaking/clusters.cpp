#include "ui/paragraphs/breaking/clusters.h"

#include <memory>

#include <unicode/brkiter.h>
#include <unicode/utext.h>

namespace harvel::ui::paragraphs {
namespace {

// One iterator per thread: making one loads ICU's rules.
icu::BreakIterator* character_breaks() {
    thread_local std::unique_ptr<icu::BreakIterator> breaks = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return breaks.get();
}

// Without ICU's rules each byte sequence of one code point is a cluster.
std::vector<std::string_view> code_point_pieces(std::string_view text) {
    std::vector<std::string_view> pieces;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = at + 1;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        pieces.push_back(text.substr(at, end - at));
        at = end;
    }
    return pieces;
}

}  // namespace

std::vector<std::string_view> grapheme_clusters(std::string_view text) {
    if (text.empty()) return {};
    icu::BreakIterator* breaks = character_breaks();
    if (!breaks) return code_point_pieces(text);
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    if (U_FAILURE(status)) return code_point_pieces(text);
    breaks->setText(utext, status);
    std::vector<std::string_view> clusters;
    if (U_SUCCESS(status)) {
        // With UTF-8 text the iterator's positions are byte offsets.
        std::int32_t start = breaks->first();
        for (std::int32_t end = breaks->next(); end != icu::BreakIterator::DONE; end = breaks->next()) {
            clusters.push_back(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
            start = end;
        }
    }
    // The iterator keeps a pointer to the text: leave it on an empty one.
    UText empty = UTEXT_INITIALIZER;
    UErrorCode reset = U_ZERO_ERROR;
    utext_openUTF8(&empty, "", 0, &reset);
    breaks->setText(&empty, reset);
    utext_close(utext);
    utext_close(&empty);
    if (U_FAILURE(status)) return code_point_pieces(text);
    return clusters;
}

}  // namespace harvel::ui::paragraphs
