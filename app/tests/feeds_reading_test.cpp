// Feed documents read into articles: the shapes feed generators emit, the
// reader's refusals with their positions, the node limit, and xmllint as
// the judge of well-formedness over the fixtures and mutations of them.

#include "app/feeds/feed_parser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <regex>
#include <map>
#include <string>
#include <vector>

#include "i18n/tr.h"
#include "testing/program_output.h"
#include "testing/temp_folder.h"

namespace harvel::app::feeds {
namespace {

using model::rss::Article;

// The name is relative to the feeds folder under HARVEL_TEST_DATA. The text goes to both
// parse_feed and xmllint, so one fixture serves the tests that spell out their expectations and
// the one that compares verdicts.
std::string fixture(const std::string& name) {
    return testing::read_file(std::filesystem::path(HARVEL_TEST_DATA) / "feeds" / name);
}

// The order matters to the xmllint test, which hands out mutation seeds by position: a name put in
// the middle gives every fixture after it different mutations. Add new names at the end to keep
// the earlier ones as they are.
const std::vector<std::string>& fixture_names() {
    static const std::vector<std::string> names{"rss2_tracker.xml", "torznab.xml",      "rdf.xml",
                                                "atom.xml",         "capital_root.xml", "html_page.xml",
                                                "rss2_bom_crlf.xml"};
    return names;
}

// The values go to Article by position, and the first five are strings, so swapping two of them
// still compiles and shows up as a failed comparison. An empty string stands for a field the item
// does not give, and nullopt for a size that is absent or unreadable.
Article article(std::string id, std::string title, std::string torrent, std::string page, std::string date = "",
                std::optional<std::uint64_t> size = std::nullopt) {
    return Article{std::move(id), std::move(title), std::move(torrent), std::move(page), std::move(date), size};
}

TEST(feeds_reading, TheShapesFeedGeneratorsEmit) {
    struct Case {
        std::string file;
        ParsedFeed feed;
    };
    // Where an expected article has this link as both id and torrent, the torrent link has served
    // as the id.
    const std::string magnet2 = "magnet:?xt=urn:btih:2222222222222222222222222222222222222222&dn=Show";
    const std::string magnet5 = "magnet:?xt=urn:btih:5555555555555555555555555555555555555555";
    const Case cases[] = {
        {"rss2_tracker.xml",
         {"Tracker: TV",
          {article("tracker-1", "Show S01E02 720p", "https://tracker.test/get/1.torrent?key=abc", "",
                   "Mon, 02 Jan 2023 10:00:00 +0000", 1024),
           // The magnet link comes first: the enclosure after it is not read.
           article(magnet2, "Show S01E03 & more", magnet2, "https://tracker.test/page/2", "", 4096),
           // "1,024" is no size.
           article("https://tracker.test/get/3.torrent", "Film 1080p", "https://tracker.test/get/3.torrent",
                   "https://tracker.test/get/3.torrent#top")}}},
        {"torznab.xml",
         {"Indexer",
          {article("https://indexer.test/details/55", "Show.S02E05.1080p", magnet5, "https://indexer.test/dl/55",
                   "Tue, 03 Jan 2023 11:00:00 -0500", 734003200),
           // Its first "link" is the empty atom:link; the plain one after it
           // is not read.
           article("https://indexer.test/details/56", "Show.S02E06.1080p", "", "")}}},
        {"rdf.xml",
         {"News   of the day",
          {article("https://news.test/a", "First story", "", "https://news.test/a", "2023-01-04T09:00:00Z"),
           article("magnet:?xt=urn:btih:bbbb", "Second story", "magnet:?xt=urn:btih:bbbb", "")}}},
        {"atom.xml",
         {"Releases",
          {article("urn:uuid:1225c695", "Album \u2014 deluxe", "https://releases.test/album.bin",
                   "https://releases.test/album", "2023-01-05T12:00:00Z", 5),
           article("https://releases.test/notes", "Notes", "", "https://releases.test/notes",
                   "2023-01-01T00:00:00Z")}}},
        // A byte-order mark, CR LF line ends, a style sheet and Persian text.
        {"rss2_bom_crlf.xml",
         {"\u0641\u06cc\u062f",
          {article("ab", "\u0642\u0633\u0645\u062a S01E02", "", "https://x.test/a?b=1&c=2")}}},
        {"capital_root.xml",
         {"Caps", {article("HTTPS://CAPS.TEST/X.TORRENT", "Loud", "HTTPS://CAPS.TEST/X.TORRENT", "")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The ASSERT below leaves the whole test at the first refused document, because parsed has
        // no feed to look into then. The comparisons after it are EXPECTs, so a wrong title does
        // not hide wrong articles.
        const auto parsed = parse_feed(fixture(c.file));
        ASSERT_TRUE(parsed) << parsed.error().text;
        EXPECT_EQ(parsed->title, c.feed.title);
        // Vector equality makes the order and the number of articles part of the expectation, not
        // just their fields.
        EXPECT_EQ(parsed->articles, c.feed.articles);
    }
}

// The wrapper declares no namespaces, so an item that uses a prefix has to bind it on its own
// element, as the torznab:attr and dc:date cases do; otherwise the document would be refused for
// an unknown prefix.
std::string rss_item(const std::string& inside) {
    return "<rss version=\"2.0\"><channel><title>t</title><item>" + inside + "</item></channel></rss>";
}

TEST(feeds_reading, WhatEachItemYields) {
    struct Case {
        const char* what;
        std::string document;
        std::vector<Article> articles;
    };
    // An expected empty list means the item was dropped while the feed was still accepted. The
    // size case uses 18446744073709551616, which is 2^64 and so one more than a 64-bit unsigned
    // number holds: it gives no size rather than a wrapped one, and the article survives.
    const Case cases[] = {
        {"a .torrent link with a fragment is the torrent and no page",
         rss_item("<title>x</title><link>https://a.test/f.torrent#frag</link>"),
         {article("https://a.test/f.torrent#frag", "x", "https://a.test/f.torrent#frag", "")}},
        {"an enclosure by its address alone, the length a size",
         rss_item("<enclosure url=' https://a.test/f.TORRENT?x=1 ' length='1024'/><title>x</title>"),
         {article("https://a.test/f.TORRENT?x=1", "x", "https://a.test/f.TORRENT?x=1", "", "", 1024)}},
        {"an enclosure of another type is passed over",
         rss_item("<enclosure url='https://a.test/f.mp3' type='audio/mpeg' length='9'/><guid>g</guid>"),
         {article("g", "", "", "")}},
        {"no guid, torrent or link: the cleaned title is the id",
         rss_item("<title>  Show  S01E02\n720p </title>"), {article("Show S01E02 720p", "Show S01E02 720p", "", "")}},
        {"nothing to know it by: dropped", rss_item("<title> </title><description>d</description>"), {}},
        {"an ftp address is no torrent", rss_item("<link>ftp://a.test/f.torrent</link>"),
         {article("ftp://a.test/f.torrent", "", "", "ftp://a.test/f.torrent")}},
        {"a size too large or signed is none", rss_item("<guid>g</guid><contentLength>18446744073709551616</contentLength>"
                                                        "<torznab:attr xmlns:torznab='t' name='size' value='-1'/>"),
         {article("g", "", "", "")}},
        {"the date falls back to dc:date",
         rss_item("<guid>g</guid><pubDate> </pubDate><dc:date xmlns:dc='d'> 2023 </dc:date>"),
         {article("g", "", "", "", "2023")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto parsed = parse_feed(c.document);
        ASSERT_TRUE(parsed) << parsed.error().text;
        EXPECT_EQ(parsed->articles, c.articles);
    }
}

TEST(feeds_reading, TorrentLinksAndSizes) {
    // The ending is looked for in the path, before any query: x.torrent?y counts and x?y.torrent
    // does not. Case and surrounding blanks make no difference to a magnet link, but it needs the
    // "?" straight after the colon. Other addresses count with http or https, not with ftp, file
    // or a bare path.
    const std::pair<const char*, bool> links[] = {
        {"magnet:?xt=urn:btih:1", true},      {" MAGNET:?xt", true},           {"magnet:xt", false},
        {"https://a.test/x.torrent", true},   {"http://a.test/x.torrent?y", true}, {"https://a.test/x.torrent/", false},
        {"https://a.test/x?y.torrent", false}, {"ftp://a.test/x.torrent", false},  {"/home/x.torrent", false},
        {"file:///x.torrent", false},
    };
    for (const auto& [text, yes] : links) EXPECT_EQ(is_feed_torrent_link(text), yes) << text;
    // 18446744073709551615 is the largest 64-bit unsigned value and must still be read; the next
    // number up is no size. A leading plus and outer blanks are accepted, while a comma, a minus
    // or a plus without digits makes the whole text no size.
    const std::pair<const char*, std::optional<std::uint64_t>> sizes[] = {
        {"1024", 1024}, {" +5 ", 5}, {"1,024", std::nullopt}, {"-1", std::nullopt}, {"+", std::nullopt},
        {"", std::nullopt}, {"18446744073709551615", 18446744073709551615ull}, {"18446744073709551616", std::nullopt},
    };
    for (const auto& [text, size] : sizes) EXPECT_EQ(feed_size(text), size) << text;
}

TEST(feeds_reading, RefusalsSayWhatAndWhere) {
    struct Case {
        std::string document;
        std::string error;
    };
    // Positions are row:column, both counted from 1, and the column starts again after a line
    // feed. In the AT&T case the three opening tags take 5 + 9 + 7 = 21 characters, so the text
    // begins at column 22 and the "&" stands at 24. A repeated attribute is reported at its second
    // name: column 40 for the second url. Refusals about the document as a whole, such as a DTD or
    // an unclosed root, carry no position.
    const Case cases[] = {
        {fixture("html_page.xml"), "this address is a web page, not a feed (RSS or Atom)"},
        {"<rss version='2.0'/>", "an RSS feed without a channel"},
        {"<?xml version='1.0'?>\n<!DOCTYPE rss><rss/>", "XML with DTD detected"},
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n <!ENTITY lol \"lol\">\n <!ENTITY lol2 "
         "\"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n]>\n<rss>&lol2;</rss>",
         "XML with DTD detected"},
        {"<rss><channel>\n<title>A&nbsp;B</title>", "unknown entity reference 'nbsp' at 2:9"},
        // Columns count characters, not bytes.
        {"<rss><channel><title>\u00e9\u00e9&nbsp;</title></channel></rss>", "unknown entity reference 'nbsp' at 1:24"},
        {"<rss><channel><title>&#xD800;</title></channel></rss>", "malformed entity reference at 1:22"},
        {"<rss><channel><title>AT&T</title></channel></rss>", "malformed entity reference at 1:24"},
        {"<rss><channel><item><enclosure url='a' url='b'/></item></channel></rss>",
         "attribute 'url' at 1:40 is already defined"},
        {"<rss xmlns:a='x' xmlns:a='y'/>", "namespace 'a' at 1:18 is already defined"},
        {"<rss><channel><item>", "the root node was opened but never closed"},
        {"<rss><channel></rss>", "expected 'channel' tag, not 'rss' at 1:15"},
        {"</rss>", "unexpected close tag at 1:1"},
        {"", "the document does not have a root node"},
        {"  <!-- only a comment -->  ", "the document does not have a root node"},
        {"<rss><torrent:magnetURI/></rss>", "an unknown namespace prefix 'torrent' at 1:7"},
        {"<rss x:y='1'/>", "an unknown namespace prefix 'x' at 1:6"},
        {"<rss xmlns:xml='http://example.test/'/>", "'xml' namespace prefix mapped to wrong URI at 1:6"},
        {"<rss xmlns:x='http://www.w3.org/XML/1998/namespace'/>",
         "the 'xml' namespace URI is used for not 'xml' prefix at 1:6"},
        {"<rss xmlns:x='http://www.w3.org/2000/xmlns/'/>",
         "the 'xmlns' URI is used at 1:6, but it must not be declared"},
        {"<xmlns:rss/>", "the 'xmlns' prefix is used at 1:2, but it must not be"},
        {"<rss>\x01</rss>", "a non-XML character '\\u{1}' found at 1:6"},
        {"<rss><channel><title>a]]>b</title></channel></rss>",
         "']]>' at 1:23 is not allowed inside a character data"},
        {"<rss><!-- a -- b --></rss>", "comment at 1:6 contains '--'"},
        {"<rss>\n<?xml version='1.0'?></rss>", "unexpected XML declaration at 2:1"},
        {"<rss a='<'/>", "unescaped '<' found at 1:9"},
        {"<rss a='1'b='2'/>", "expected a whitespace not 'b' at 1:11"},
        {"<rss a=1/>", "expected a quote not '1' at 1:8"},
        {"<rss a/>", "expected '=' not '/' at 1:7"},
        {"<rss><channel><![CDATA[x", "unexpected end of stream"},
        {"<rss/><rss/>", "unknown token at 1:7"},
        {"text<rss/>", "unknown token at 1:1"},
        {"<rss><1a/></rss>", "unknown token at 1:6"},
    };
    for (const Case& c : cases) {
        // The document itself is the trace, since the cases have no names; a failure prints the
        // text that was refused for the wrong reason or was accepted.
        SCOPED_TRACE(c.document);
        const auto parsed = parse_feed(c.document);
        ASSERT_FALSE(parsed);
        EXPECT_EQ(parsed.error().text, c.error);
    }
}

// The window tells a web page from a broken feed by the refusal's kind, so
// a refusal worded in any language is still known for what it is.
TEST(feeds_reading, ARefusalIsWordedInTheInterfaceLanguageAndKnownByItsKind) {
    i18n::set_catalogue([](std::string_view english) { return "[" + std::string(english) + "]"; });
    const auto page = parse_feed(fixture("html_page.xml"));
    const auto text = parse_feed("text<rss/>");
    // The catalogue is put back before the first ASSERT. A failed ASSERT returns from the test at
    // once and would otherwise leave bracketed messages for the tests that run after it in the
    // same process.
    i18n::set_catalogue({});
    ASSERT_FALSE(page);
    ASSERT_FALSE(text);
    // Both the kind and the words are compared: the kind must be the same whatever the catalogue
    // makes of the text.
    EXPECT_EQ(page.error(), (FeedRefusal{FeedRefusal::Kind::WebPage,
                                         "[this address is a web page, not a feed (RSS or Atom)]"}));
    EXPECT_EQ(text.error(), (FeedRefusal{FeedRefusal::Kind::NotRead, "[unknown token at 1:1]"}));
}

// An accepted document gives the empty string, so comparing the result with a message also fails
// when the reader wrongly accepts the document.
std::string refusal(const std::string& document) {
    const auto parsed = parse_feed(document);
    return parsed ? "" : parsed.error().text;
}

// `count` nodes: the root and `count - 1` empty elements in it.
std::string nodes(std::size_t count) {
    std::string text = "<rss>";
    // Counting from 1 leaves room for the root: nodes(3) is the root with two empty elements in
    // it.
    for (std::size_t i = 1; i < count; ++i) text += "<a/>";
    return text + "</rss>";
}

TEST(feeds_reading, TheNodeLimitEndsAHugeDocumentBeforeItsTree) {
    // The limit is inclusive. With exactly 200,000 nodes the refusal is about the missing channel,
    // which shows that the document got past the limit; one more node and the limit answers first.
    EXPECT_EQ(refusal(nodes(200'000)), "an RSS feed without a channel");
    EXPECT_EQ(refusal(nodes(200'001)), "nodes limit reached");
    // The root is left open on purpose. About 1.3 million elements follow, and the answer has to
    // be the limit rather than the root that was never closed, so reading must stop long before
    // the end of the text.
    std::string flood = "<rss>";
    while (flood.size() < 5 * 1024 * 1024) flood += "<a/>";
    EXPECT_EQ(refusal(flood), "nodes limit reached");
    // Runs of text are nodes too.
    std::string texts = "<rss>";
    // Each round adds an element and its text, so there are 2 * 100,001 + 1 = 200,003 nodes. The
    // elements and the root alone come to 100,002, well under the limit, so the refusal depends on
    // the text being counted.
    for (std::size_t i = 0; i < 100'001; ++i) texts += "<b>x</b>";
    EXPECT_EQ(refusal(texts + "</rss>"), "nodes limit reached");
}

// The root with `count` attributes a0='v' a1='v' ..., and `repeated` after
// them when given.
std::string feed_with_attributes(std::size_t count, std::string_view repeated = "") {
    // The names differ by their number, so without `repeated` the tag holds no duplicate. The
    // repeated name is written last and with another value, so it is the name alone that makes it
    // a repeat.
    std::string text = "<rss";
    for (std::size_t i = 0; i < count; ++i) text += " a" + std::to_string(i) + "='v'";
    if (!repeated.empty()) text += " " + std::string(repeated) + "='w'";
    return text + "/>";
}

TEST(feeds_reading, AttributesCountAsNodesAndRepeatsAreFoundAmongMany) {
    // The root and 199,999 attributes are the limit; one more passes it.
    EXPECT_EQ(refusal(feed_with_attributes(199'999)), "an RSS feed without a channel");
    EXPECT_EQ(refusal(feed_with_attributes(200'000)), "nodes limit reached");
    // A repeat among a hundred thousand names is found, where it stands.
    const std::string many = feed_with_attributes(100'000, "a70000");
    // The text ends in a70000='w'/>, which is 12 characters. The repeated name therefore starts 12
    // before the end counting from 0, which is column size - 11 counting from 1.
    EXPECT_EQ(refusal(many), "attribute 'a70000' at 1:" + std::to_string(many.size() - 11) + " is already defined");
    // Without the repeat the text ends in "/>". The repeat puts a blank where the "/" stood and
    // its name where the ">" stood, so its column equals the length of the shorter text. The same
    // rule is thus checked on a short list as well as a huge one.
    EXPECT_EQ(refusal(feed_with_attributes(12, "a3")), "attribute 'a3' at 1:" + std::to_string(feed_with_attributes(12).size()) +
                                                 " is already defined");
}

// ---- xmllint as the judge

// What xmllint said of each file: its "parser error" lines (it refuses
// the document) and its "namespace error" lines (it reads the document
// all the same).
struct XmllintWords {
    // Empty means that xmllint accepted the document; namespace faults alone do not count as a
    // refusal.
    std::string refusals;
    std::string namespace_faults;
};

// One xmllint run covers all the files, and its output is sorted back to them by the path that
// starts each line. A file that drew no error has no entry in the map, so the caller must take a
// missing key as acceptance.
std::map<std::string, XmllintWords> xmllint_words(const std::vector<std::filesystem::path>& files) {
    std::vector<std::string> arguments{"xmllint", "--noout", "--nonet"};
    for (const auto& file : files) arguments.push_back(file.string());
    const auto run = testing::program_output(arguments);
    // This is an EXPECT with a return after it because gtest's ASSERT macros work only in
    // functions that return void. If xmllint cannot be run the map is empty, every document looks
    // accepted, and the caller's lower bound on refusals fails too.
    EXPECT_TRUE(run) << run.error();
    std::map<std::string, XmllintWords> words;
    if (!run) return words;
    // A line such as "/tmp/m3.xml:2: parser error : ..." gives the path and the word "parser". The
    // quoted source and caret lines that xmllint prints after an error do not have this shape and
    // are skipped. The path must contain no white space to be matched.
    const std::regex line(R"(^(\S+):\d+: (\w+) error)");
    std::size_t start = 0;
    while (start < run->output.size()) {
        // The last line may lack a line feed; find then returns npos, and the minimum turns that
        // into the end of the output. Adding 1 to it afterwards takes start past the size and ends
        // the loop.
        const std::size_t end = std::min(run->output.find('\n', start), run->output.size());
        std::smatch found;
        // The line needs a variable of its own: smatch keeps iterators into the string it
        // searched, and they are read below.
        const std::string text = run->output.substr(start, end - start);
        if (std::regex_search(text, found, line)) {
            // The first message for a path creates its entry. Any error word other than
            // "namespace" is filed as a refusal, not just "parser".
            XmllintWords& said = words[found[1]];
            (found[2] == "namespace" ? said.namespace_faults : said.refusals) += text + "\n";
        }
        start = end + 1;
    }
    return words;
}

// The refusals of a document xmllint accepts: a DTD, the node limit, the
// entities XML leaves undefined, and a well-formed document that is no feed.
bool refused_for_a_reason_of_its_own(const std::string& error) {
    // The comparison is with the English wording, so it holds only while no catalogue is set, and
    // a reworded refusal in the reader has to be changed here too.
    return error == "XML with DTD detected" || error == "nodes limit reached" ||
           error.starts_with("unknown entity reference") || error.starts_with("not an RSS or Atom feed") ||
           error == "an RSS feed without a channel" || error == "this address is a web page, not a feed (RSS or Atom)";
}

bool is_namespace_refusal(const std::string& error) {
    // The two refusals about 'xmlns' and the one about a name token do not contain the word
    // "namespace", so they are matched by how they begin. The caller accepts these only when
    // xmllint reported a namespace fault in the same document.
    return error.find("namespace") != std::string::npos || error.starts_with("the 'xmlns'") ||
           error.starts_with("an unknown namespace prefix") || error.starts_with("invalid name token");
}

// Mutations after the XML declaration: a declared encoding is not the
// reader's to apply, so mutating it says nothing.
std::vector<std::string> mutations(const std::string& text, std::size_t count, unsigned seed) {
    std::size_t first = 0;
    // The search for "?>" also steps over a byte-order mark in front of the declaration. A text
    // without a declaration is mutated from its first byte.
    if (text.starts_with("<?xml") || text.starts_with("\xEF\xBB\xBF<?xml")) first = text.find("?>") + 2;
    // The standard fixes the sequence mt19937 gives for a seed, so a failing mutation comes back
    // on the next run. Plain remainders keep that true across standard libraries, which the
    // distribution classes would not. The order of the draws below is part of the result.
    std::mt19937 random(seed);
    // The characters are mostly the ones XML gives a meaning to. \x01 is one XML forbids, and it
    // stands last because a hex escape also takes in any hex digits that follow it.
    const std::string alphabet = "<>&;\"'=/!?[]-:#x \n\tA0\x01";
    std::vector<std::string> made;
    for (std::size_t i = 0; i < count; ++i) {
        std::string mutated = text;
        // One to three edits pile up on the same copy, so a later one may undo or move an earlier
        // one, and a mutation may even equal the original.
        for (unsigned edits = 1 + random() % 3; edits > 0; --edits) {
            // The size is taken afresh for each edit because the last one may have changed it. At
            // least one byte must remain after the declaration, or the remainder would be by zero.
            // Edits work on bytes, so they can break a multi-byte character.
            const std::size_t at = first + random() % (mutated.size() - first);
            const char c = alphabet[random() % alphabet.size()];
            switch (random() % 3) {
            case 0:
                mutated[at] = c;
                break;
            case 1:
                mutated.erase(at, 1);
                break;
            default:
                mutated.insert(at, 1, c);
            }
        }
        made.push_back(std::move(mutated));
    }
    return made;
}

TEST(feeds_reading, XmllintJudgesTheFixturesAndTheirMutations) {
    const testing::TempFolder folder;
    // files and texts run in parallel: files[i] holds texts[i], and the comparison below depends
    // on it.
    std::vector<std::filesystem::path> files;
    std::vector<std::string> texts;
    unsigned seed = 1;
    for (const std::string& name : fixture_names()) {
        const std::string text = fixture(name);
        texts.push_back(text);
        // Each fixture is followed by its 150 mutations, so seven fixtures make 7 * 151 = 1057
        // documents, and the second fixture begins at m151.xml.
        for (std::string& mutated : mutations(text, 150, seed++)) texts.push_back(std::move(mutated));
    }
    for (std::size_t i = 0; i < texts.size(); ++i) files.push_back(folder.write("m" + std::to_string(i) + ".xml", texts[i]));
    const auto words = xmllint_words(files);
    std::size_t refused = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const auto parsed = parse_feed(texts[i]);
        const auto said = words.find(files[i].string());
        // `none` is a named object so that both arms below are const lvalues and the reference
        // binds to one of them without a copy.
        const XmllintWords none;
        const XmllintWords& xmllint = said == words.end() ? none : said->second;
        // The judgement is one-sided by design of the checks: what xmllint refuses the reader must
        // refuse, for whatever reason, and what xmllint accepts the reader may refuse only for a
        // listed reason. When both accept, the articles are not compared.
        if (!xmllint.refusals.empty()) {
            ++refused;
            EXPECT_FALSE(parsed) << xmllint.refusals << texts[i];
        } else if (!parsed) {
            const bool own = refused_for_a_reason_of_its_own(parsed.error().text) ||
                             (!xmllint.namespace_faults.empty() && is_namespace_refusal(parsed.error().text));
            EXPECT_TRUE(own) << parsed.error().text << " for what xmllint accepts, " << files[i] << ":\n"
                             << xmllint.namespace_faults << texts[i];
        }
    }
    // The mutations reach both sides of the line.
    EXPECT_GT(refused, texts.size() / 4);
    // With 1057 documents the count must lie between 265 and 1056, so neither an xmllint that
    // refuses everything nor one that says nothing can pass.
    EXPECT_LT(refused, texts.size());
}

}  // namespace
}  // namespace harvel::app::feeds
