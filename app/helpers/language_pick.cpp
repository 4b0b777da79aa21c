/*
 * Offers the language tags of a header to the matcher one by one, in written order, and returns
 * the first answer.
 */
#include "app/helpers/language_pick.h"

#include "app/helpers/trimmed_pieces.h"
#include "engine/naming/unicode_text.h"

namespace harvel::app {

std::optional<std::string> pick_language(std::string_view accept_language, const LanguageMatcher& accept) {
    for (std::string_view entry : split_trimmed(accept_language, ',')) {
        // For "de;q=0.8" the tag is "de"; without a semicolon the whole entry is the tag.
        const std::string_view tag = engine::trim_white_space(entry.substr(0, entry.find(';')));
        if (tag.empty()) continue;
        if (auto language = accept(tag)) return language;
    }
    return std::nullopt;
}

}  // namespace harvel::app
