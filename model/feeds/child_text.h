#pragma once
// The text of a named child of a feed's item or entry, as the feed reader
// asks for "title", "link", "pubdate", "date" and the like. Names are
// compared after any namespace prefix and with ASCII letters lowered, so
// pubDate and dc:date answer to "pubdate" and "date".

#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace harvel::model::rss {

// The first child element whose local name matches `name` (lower case):
// the run of text and CDATA it begins with, trimmed of Unicode White_Space.
// Empty when no child matches, or the first that matches begins with
// anything else or nothing; a later child of the same name is not asked.
std::string child_text(const pugi::xml_node& element, std::string_view name);

// The run of text and CDATA the element begins with, trimmed the same way.
std::string element_text(const pugi::xml_node& element);

// Whether the node is an element whose local name, ASCII letters lowered,
// is `name` (lower case).
bool local_name_is(const pugi::xml_node& node, std::string_view name);

// The element's local name with ASCII letters lowered.
std::string lower_local_name(const pugi::xml_node& element);

inline bool is_feed_item(const pugi::xml_node& node) { return local_name_is(node, "item"); }

}  // namespace harvel::model::rss
