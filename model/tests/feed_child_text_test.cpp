// The texts the feed reader takes from items and entries, read from feed
// documents in the three shapes feeds come in, as pugixml parses them.

#include <gtest/gtest.h>

#include <string>

#include "model/feeds/child_text.h"

namespace harvel::model {
namespace {

// Parses small feed documents, walks to one item in each and compares what child_text returns for
// a list of names. The first three tests use the constants below, while the last brings its own
// document; all go through expect_texts, which parses, finds the item and compares. A name that no
// child answers to is expected to give an empty text, not an error.
constexpr const char* rss2 = R"(<?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0" xmlns:dc="http://purl.org/dc/elements/1.1/">
<channel><title>Shows</title>
<item>
  <title>  <![CDATA[  Show & Tell S01E02  ]]>  </title>
  <link>https://feeds.test/a?x=1&amp;y=2</link>
  <guid isPermaLink="false"> id-1 </guid>
  <PubDate> Mon </PubDate>
  <dc:date>2024-01-02</dc:date>
  <description>first &lt;b&gt;bold&lt;/b&gt;</description>
</item>
</channel></rss>)";

// Here the item hangs directly under the root instead of in a channel. The title's two character
// references, one decimal and one hexadecimal, arrive as UTF-8 once parsed.
constexpr const char* rdf = R"(<?xml version="1.0"?>
<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"
         xmlns="http://purl.org/rss/1.0/" xmlns:dc="http://purl.org/dc/elements/1.1/">
<item rdf:about="https://feeds.test/b">
  <title>Caf&#233; &#x2014; live</title>
  <link>https://feeds.test/b</link>
  <dc:Date>2024-02-03T04:05:06Z</dc:Date>
</item>
</rdf:RDF>)";

// The summary is split into text, CDATA and text. Joined, "one", " two " and "three" give "one two
// three", with both blanks coming from the CDATA part.
constexpr const char* atom = R"(<?xml version="1.0" encoding="utf-8"?>
<feed xmlns="http://www.w3.org/2005/Atom">
<entry>
  <title type="html"><b>bold</b> after</title>
  <link href="https://feeds.test/c"/>
  <id>urn:uuid:1</id>
  <updated>
    2024-03-04T00:00:00Z
  </updated>
  <published></published>
  <published>2024-03-01T00:00:00Z</published>
  <summary>one<![CDATA[ two ]]>three</summary>
</entry>
</feed>)";

struct Case {
    const char* name;
    const char* text;
};

// Returns void because the ASSERT macros leave the function with a plain return; a failed one ends
// this helper, not the test that called it.
void expect_texts(const char* document, const char* item_path, std::initializer_list<Case> cases) {
    pugi::xml_document parsed;
    const auto result = parsed.load_string(document);
    ASSERT_TRUE(result) << result.description();
    // The path is matched against names as written, prefix included, which is why the RDF test
    // asks for "rdf:RDF/item".
    const pugi::xml_node item = parsed.first_element_by_path(item_path);
    ASSERT_TRUE(item) << item_path;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rss::child_text(item, c.name), c.text);
    }
}

TEST(rss_child_text, AnRss2Item) {
    // Blanks around and inside the title's CDATA are both trimmed. The element PubDate answers to
    // "pubdate" and dc:date to "date", so case and prefix are dropped from the element's name,
    // while "id" does not match guid.
    expect_texts(rss2, "rss/channel/item",
                 {{"title", "Show & Tell S01E02"},
                  {"link", "https://feeds.test/a?x=1&y=2"},
                  {"guid", "id-1"},
                  {"pubdate", "Mon"},
                  {"date", "2024-01-02"},
                  {"description", "first <b>bold</b>"},
                  {"id", ""},
                  {"PubDate", ""}});  // callers ask in lower case
}

TEST(rss_child_text, AnRdfItem) {
    expect_texts(rdf, "rdf:RDF/item",
                 {{"title", "Caf\u00e9 \u2014 live"},
                  {"link", "https://feeds.test/b"},
                  {"date", "2024-02-03T04:05:06Z"}});
}

TEST(rss_child_text, AnAtomEntry) {
    expect_texts(atom, "feed/entry",
                 {{"title", ""},  // it begins with an element
                  {"link", ""},   // an empty element: the address is an attribute
                  {"id", "urn:uuid:1"},
                  {"updated", "2024-03-04T00:00:00Z"},
                  {"published", ""},  // only the first of two counts
                  {"summary", "one two three"}});
}

TEST(rss_child_text, OnlyChildElementsAnswerAndOnlyAsciiLettersAreLowered) {
    // The bare text "title" and the processing instruction of that name come before x:TITLE, and
    // neither may answer in its place.
    const char* document =
        R"(<item>title<?title x?><x:TITLE>Ä one</x:TITLE><ÄBC>two</ÄBC><abc>three</abc></item>)";
    // Lowering ÄBC by ASCII letters alone gives "Äbc", which is not the "äbc" asked for, so that
    // row expects an empty text.
    expect_texts(document, "item", {{"title", "\u00c4 one"}, {"äbc", ""}, {"abc", "three"}});
}

}  // namespace
}  // namespace harvel::model
