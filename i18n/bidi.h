#pragma once
// Bidi isolates around inserted values, so that a Latin file name inside a
// Persian sentence (or the reverse) keeps its own direction, and the turning
// of isolates into embeddings for text drawing that knows no isolates.

#include <string>
#include <string_view>

namespace harvel::i18n {

inline constexpr std::string_view lri = "\u2066";  // left-to-right isolate
inline constexpr std::string_view rli = "\u2067";  // right-to-left isolate
inline constexpr std::string_view fsi = "\u2068";  // first strong isolate
inline constexpr std::string_view pdi = "\u2069";  // pop directional isolate

// The text with every embedding and isolate it opens closed (and stray
// closers dropped): a cut piece of a text that cannot lend its direction to
// what follows it.
std::string closed(std::string_view text);
void append_closed(std::string& out, std::string_view text);
// The initiator, the closed text, and U+2069.
std::string isolate(std::string_view initiator, std::string_view text);
void append_isolated(std::string& out, std::string_view initiator, std::string_view text);
std::string isolate_ltr(std::string_view text);
std::string isolate_auto(std::string_view text);

// The text is one isolate from its first character to its last.
bool is_isolated(std::string_view text);
// The inside of such a text; any other text unchanged.
std::string_view strip_isolate(std::string_view text);

// Characters of the bidi classes R and AL.
bool has_rtl_letters(std::string_view text);
// Embeddings, overrides, isolates and the three direction marks.
bool has_bidi_marks(std::string_view text);

// The text for a paragraph of the given direction with its isolates turned
// into embeddings and marks; isolates are dropped outright when neither the
// paragraph nor the text needs them.
std::string drop_isolates(std::string_view text, bool rtl_paragraph);

}  // namespace harvel::i18n
