#pragma once
// The one pass over a feed document that runs before any tree is built.
// pugixml builds a tree of whatever it is given and accepts much that XML
// forbids (a DOCTYPE with entity declarations, `&nbsp;` kept as text, a
// repeated attribute, an undeclared prefix, text after the root), so this
// pass refuses those, and counts nodes, so that a hostile document ends
// before its tree could take memory. It is linear in the document: a tag's
// attributes count as nodes and their names are hashed, never compared
// pairwise. Comments, CDATA sections and
// processing instructions are skipped whole.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace harvel::app::feeds {

// More nodes than this (elements, attributes and runs of text) refuse the
// document.
inline constexpr std::size_t feed_node_limit = 200'000;

// The first fault found, in the reader's words ("XML with DTD detected",
// "unknown entity reference 'nbsp' at 3:14"); none for a document that
// is well-formed XML with namespaces.
std::optional<std::string> check_feed_xml(std::string_view text);

// "line:column" of byte `offset`, both from 1, the column in characters.
std::string text_position(std::string_view text, std::size_t offset);

}  // namespace harvel::app::feeds
