/*
 * Tells whether a document opens like an HTML page by skipping what may stand before its first tag
 * and comparing what follows, and supplies the translated refusal for such an address.
 */
#include "app/feeds/web_page_feed.h"

#include "i18n/text_pieces.h"
#include "i18n/tr.h"

namespace harvel::app::feeds {
namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Past blanks, comments and processing instructions (the XML declaration).
std::string_view first_markup(std::string_view text) {
    if (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
    while (true) {
        while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
        // Set to the end mark of the piece to skip; text that opens neither kind is the first
        // markup.
        std::string_view closing;
        if (text.starts_with("<!--")) closing = "-->";
        else if (text.starts_with("<?")) closing = "?>";
        else return text;
        const std::size_t end = text.find(closing);
        // An unclosed piece leaves no markup, so the document does not count as a page.
        if (end == std::string_view::npos) return {};
        text.remove_prefix(end + closing.size());
    }
}

// `lower_start` has to be in lower case already, as only the text is lowered.
bool opens_with(std::string_view text, std::string_view lower_start) {
    if (text.size() < lower_start.size()) return false;
    return i18n::ascii_lower(text.substr(0, lower_start.size())) == lower_start;
}

}  // namespace

bool is_web_page(std::string_view document) {
    const std::string_view markup = first_markup(document);
    if (opens_with(markup, "<!doctype html")) return true;
    if (!opens_with(markup, "<html")) return false;
    // "<html>" or "<html lang=...>", never an element named "<htmlfeed>".
    return markup.size() > 5 && (markup[5] == '>' || is_blank(markup[5]));
}

std::string web_page_refusal() { return i18n::tr("this address is a web page, not a feed (RSS or Atom)"); }

}  // namespace harvel::app::feeds
