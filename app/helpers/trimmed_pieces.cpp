/*
 * Moves the lazy iterator to its next piece that is not empty after trimming, and offers a variant
 * that copies the pieces into owned strings.
 */
#include "app/helpers/trimmed_pieces.h"

#include "engine/naming/unicode_text.h"

namespace harvel::app {

void TrimmedPieces::iterator::advance() {
    while (!ended_) {
        const std::size_t at = rest_.find(separator_);
        const std::string_view raw = rest_.substr(0, at);
        if (at == std::string_view::npos) {
            // The last piece is still to be handed out, so done_ is set only by the next call. For
            // "a, ,b" the blank middle piece just loops again.
            ended_ = true;
            rest_ = {};
        } else {
            rest_.remove_prefix(at + 1);
        }
        piece_ = engine::trim_white_space(raw);
        if (!piece_.empty()) return;
    }
    done_ = true;
}

std::vector<std::string> split_trimmed_owned(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    for (std::string_view piece : split_trimmed(text, separator)) pieces.emplace_back(piece);
    return pieces;
}

}  // namespace harvel::app
