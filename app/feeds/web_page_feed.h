#pragma once
// A web page given where a feed's address goes. It is told apart from a
// feed that is broken, so that the feeds window can say what the address
// is and keep no row for it, where a broken feed keeps its row and error.

#include <string>
#include <string_view>

namespace harvel::app::feeds {

// The document is an HTML page: its first markup, past a byte order mark,
// blanks and comments, opens "<!DOCTYPE html" or "<html", letter case
// ignored. An XHTML page that starts with an XML declaration is one too.
bool is_web_page(std::string_view document);

// Why such an address is refused, in the interface's language.
std::string web_page_refusal();

}  // namespace harvel::app::feeds
