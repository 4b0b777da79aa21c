#pragma once
// Grapheme clusters (Unicode's extended clusters, UAX 29) of a UTF-8 text,
// from ICU's character break iterator: the pieces an over-long word is cut
// between, so a letter never loses its marks and an emoji stays whole.

#include <string_view>
#include <vector>

namespace harvel::ui::paragraphs {

// The text's clusters in order, as views into it; none for an empty text.
std::vector<std::string_view> grapheme_clusters(std::string_view text);

}  // namespace harvel::ui::paragraphs
