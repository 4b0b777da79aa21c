/*
 * Reads a fetched text in stages, each of which can refuse it: the web page test, the XML check,
 * pugixml, then the name of the root element, which picks the RSS or the Atom reader. Both readers
 * collect an item's raw fields in a Gathered and pass it to add_article, which settles the id and
 * drops what cannot be identified. Errors travel as plain strings inside and become a FeedRefusal
 * only in parse_feed.
 */
#include "app/feeds/feed_parser.h"

#include <pugixml.hpp>

#include "app/feeds/web_page_feed.h"
#include "app/feeds/xml_check.h"
#include "engine/naming/unicode_text.h"
#include "i18n/format_named.h"
#include "i18n/text_pieces.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "i18n/whole_number.h"
#include "model/feeds/child_text.h"

namespace harvel::app::feeds {
namespace {

using model::rss::Article;
using model::rss::child_text;
using model::rss::local_name_is;

constexpr std::string_view bittorrent_type = "application/x-bittorrent";

std::string trimmed(std::string_view text) { return std::string(engine::trim_white_space(text)); }

std::string trimmed_attribute(const pugi::xml_node& element, const char* name) {
    return trimmed(element.attribute(name).value());
}

// The whole type has to match once lowered, so a value with parameters after a semicolon does not
// count.
bool is_bittorrent_type(const pugi::xml_node& element) {
    return i18n::ascii_lower(element.attribute("type").value()) == bittorrent_type;
}

// Split at White_Space and joined by single blanks.
std::string cleaned_title(std::string_view title) {
    std::string cleaned;
    for (const std::string_view word : i18n::unicode_words(title)) {
        if (!cleaned.empty()) cleaned += ' ';
        cleaned += word;
    }
    return cleaned;
}

// What either format gives for one item, before an id is chosen; a field the item lacks stays
// empty.
struct Gathered {
    std::string id_candidate;
    std::string title;
    std::string torrent;
    std::string page;
    std::string date;
    std::optional<std::uint64_t> size;
};

// The id is the first of these that is not empty: the feed's own id, the torrent link, the page,
// the cleaned title. An item with only the title "  Show   One " gets the id "Show One"; one with
// none of the four is dropped, since nothing could tell it from others at the next fetch. The id
// is copied before the fields are moved into the article.
void add_article(std::vector<Article>& articles, Gathered gathered) {
    Article article;
    article.title = cleaned_title(gathered.title);
    for (const std::string* candidate : {&gathered.id_candidate, &gathered.torrent, &gathered.page, &article.title}) {
        if (!candidate->empty()) {
            article.id = *candidate;
            break;
        }
    }
    if (article.id.empty()) return;
    article.torrent = std::move(gathered.torrent);
    article.page = std::move(gathered.page);
    article.date = std::move(gathered.date);
    article.size = gathered.size;
    articles.push_back(std::move(article));
}

// An element that is there but empty counts as missing, so the second name is tried for it too.
std::string first_text(const pugi::xml_node& element, std::string_view name, std::string_view otherwise) {
    std::string text = child_text(element, name);
    return text.empty() ? child_text(element, otherwise) : text;
}

// The torrent and size an RSS item's own elements give, in their order.
void read_item_torrent(const pugi::xml_node& item, Gathered& gathered) {
    for (const pugi::xml_node child : item.children()) {
        if (child.type() != pugi::node_element) continue;
        if (local_name_is(child, "enclosure")) {
            // The first torrent found wins, whether it came from an enclosure, a magneturi or an
            // attr element.
            if (!gathered.torrent.empty()) continue;
            std::string url = trimmed_attribute(child, "url");
            if (is_bittorrent_type(child) || is_feed_torrent_link(url)) {
                gathered.torrent = std::move(url);
                // The length belongs to the chosen enclosure, so it replaces a size read earlier
                // in the item. When it is no number, a later contentlength or size attr can still
                // supply one.
                gathered.size = feed_size(child.attribute("length").value());
            }
        } else if (local_name_is(child, "magneturi")) {
            if (gathered.torrent.empty()) gathered.torrent = model::rss::element_text(child);
        } else if (local_name_is(child, "contentlength")) {
            if (!gathered.size) gathered.size = feed_size(model::rss::element_text(child));
        } else if (local_name_is(child, "attr")) {
            const std::string_view name = child.attribute("name").value();
            if (name == "magneturl" && gathered.torrent.empty()) {
                gathered.torrent = trimmed_attribute(child, "value");
            } else if (name == "size" && !gathered.size) {
                gathered.size = feed_size(child.attribute("value").value());
            }
        }
    }
}

void read_rss_item(const pugi::xml_node& item, std::vector<Article>& articles) {
    Gathered gathered;
    gathered.title = child_text(item, "title");
    const std::string link = child_text(item, "link");
    gathered.id_candidate = child_text(item, "guid");
    read_item_torrent(item, gathered);
    // The item's link is the last resort for the torrent. If it is used, the next line finds the
    // two equal and leaves the page empty; if an enclosure gave another address, the link stays as
    // the page.
    if (gathered.torrent.empty() && is_feed_torrent_link(link)) gathered.torrent = link;
    if (link != gathered.torrent) gathered.page = link;
    gathered.date = first_text(item, "pubdate", "date");
    add_article(articles, std::move(gathered));
}

std::expected<ParsedFeed, std::string> read_rss(const pugi::xml_node& root) {
    pugi::xml_node channel;
    for (const pugi::xml_node child : root.children()) {
        if (local_name_is(child, "channel")) {
            channel = child;
            break;
        }
    }
    // A default xml_node is null and tests false, which is how a missing channel shows.
    if (!channel) return std::unexpected(i18n::tr("an RSS feed without a channel"));
    ParsedFeed feed;
    feed.title = child_text(channel, "title");
    // RSS 1.0 keeps its items beside the channel, not in it.
    for (const pugi::xml_node& parent : {channel, root}) {
        for (const pugi::xml_node child : parent.children()) {
            if (model::rss::is_feed_item(child)) read_rss_item(child, feed.articles);
        }
    }
    return feed;
}

void read_atom_entry(const pugi::xml_node& entry, std::vector<Article>& articles) {
    Gathered gathered;
    for (const pugi::xml_node link : entry.children()) {
        if (!local_name_is(link, "link")) continue;
        std::string href = trimmed_attribute(link, "href");
        const pugi::xml_attribute rel_attribute = link.attribute("rel");
        // A link with no rel counts as "alternate", as Atom defines it; an empty rel attribute
        // does not.
        const std::string_view rel = rel_attribute ? rel_attribute.value() : "alternate";
        // The first torrent link is taken whatever its rel says, and the continue keeps it from
        // becoming the page as well.
        if (gathered.torrent.empty() && (is_bittorrent_type(link) || is_feed_torrent_link(href))) {
            gathered.torrent = std::move(href);
            gathered.size = feed_size(link.attribute("length").value());
            continue;
        }
        if (rel == "alternate" && gathered.page.empty()) gathered.page = std::move(href);
    }
    gathered.date = first_text(entry, "updated", "published");
    gathered.id_candidate = child_text(entry, "id");
    gathered.title = child_text(entry, "title");
    add_article(articles, std::move(gathered));
}

ParsedFeed read_atom(const pugi::xml_node& root) {
    ParsedFeed feed;
    feed.title = child_text(root, "title");
    for (const pugi::xml_node child : root.children()) {
        if (local_name_is(child, "entry")) read_atom_entry(child, feed.articles);
    }
    return feed;
}

// What pugixml refuses after the check passed: the check's words for it.
std::string reader_fault(const pugi::xml_parse_result& result, std::string_view text) {
    // The offset is signed: a negative one cast to size_t would be a huge position, so it is
    // raised to 0 first.
    const std::string at =
        i18n::ui_digits(text_position(text, static_cast<std::size_t>(std::max<std::ptrdiff_t>(result.offset, 0))));
    const auto at_place = [&](std::string_view sentence) { return i18n::format_named(sentence, {{"at", at}}); };
    switch (result.status) {
    case pugi::status_no_document_element:
        return i18n::tr("the document does not have a root node");
    case pugi::status_end_element_mismatch:
    case pugi::status_bad_end_element:
        return at_place(i18n::tr("unexpected close tag at {at}"));
    case pugi::status_bad_comment:
        return at_place(i18n::tr("comment at {at} contains '--'"));
    case pugi::status_bad_cdata:
    case pugi::status_bad_pcdata:
        return i18n::tr("unexpected end of stream");
    default:
        return at_place(i18n::tr("unknown token at {at}"));
    }
}

}  // namespace

bool is_feed_torrent_link(std::string_view text) {
    const std::string lowered = i18n::ascii_lower(engine::trim_white_space(text));
    if (lowered.starts_with("magnet:?")) return true;
    if (!lowered.starts_with("http://") && !lowered.starts_with("https://")) return false;
    // The query and the fragment are cut off, so only the path decides: "/get/a.torrent?key=1"
    // passes, "/get?file=a.torrent" does not. With neither in the address, find_first_of gives
    // npos and substr keeps it all.
    const std::string_view address = std::string_view(lowered).substr(0, lowered.find_first_of("?#"));
    return address.ends_with(".torrent");
}

std::optional<std::uint64_t> feed_size(std::string_view text) {
    const auto size = i18n::parse_whole_number(engine::trim_white_space(text));
    if (!size) return std::nullopt;
    return *size;
}

namespace {

std::expected<ParsedFeed, std::string> read_feed_document(std::string_view text) {
    // Has to come before load_buffer: the check is what stops a document before a tree is built
    // for it.
    if (auto fault = check_feed_xml(text)) return std::unexpected(std::move(*fault));
    // The tree ends with this function, so the readers copy every text they keep into strings of
    // their own.
    pugi::xml_document document;
    // The fetch decoded the body already: a declared encoding is not
    // applied a second time.
    const pugi::xml_parse_result result =
        document.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_doctype, pugi::encoding_utf8);
    if (!result) return std::unexpected(reader_fault(result, text));
    const pugi::xml_node root = document.document_element();
    if (!root) return std::unexpected(i18n::tr("the document does not have a root node"));
    const std::string name = model::rss::lower_local_name(root);
    // RSS 1.0 has the root rdf:RDF, which is "rdf" once its prefix and letter case are gone.
    if (name == "rss" || name == "rdf") return read_rss(root);
    if (name == "feed") return read_atom(root);
    return std::unexpected(i18n::format_named(i18n::tr("not an RSS or Atom feed (<{name}>)"), {{"name", name}}));
}

}  // namespace

std::expected<ParsedFeed, FeedRefusal> parse_feed(std::string_view text) {
    // Tested ahead of the XML check, which could otherwise turn a web page into an ordinary
    // NotRead and lose the kind that the window decides by.
    if (is_web_page(text)) return std::unexpected(FeedRefusal{FeedRefusal::Kind::WebPage, web_page_refusal()});
    auto read = read_feed_document(text);
    if (!read) return std::unexpected(FeedRefusal{FeedRefusal::Kind::NotRead, std::move(read.error())});
    return std::move(*read);
}

}  // namespace harvel::app::feeds
