// Refresh instructions of pages that stand in front of a file, and the
// small HTML readers they need.

#include "engine/http/refresh.h"
#include "engine/tests/rig/basics.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/web/html_entities.h"
#include "engine/web/tag_attribute.h"

namespace harvel::engine {
namespace {

using test::url_of;

using namespace std::chrono_literals;


// Reads a page from the test data folder in binary mode, so that line ends and other bytes reach
// the parser unchanged.
std::string fixture(const char* name) {
    std::ifstream in(std::string(HARVEL_TEST_DATA) + "/" + name, std::ios::binary);
    // ASSERT_TRUE cannot be used in a function that returns a value. A missing file is reported
    // here and the caller goes on with an empty string.
    EXPECT_TRUE(in) << name;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A reference that is not known, not closed or not a valid character stays in the text as written.
// Names are case-sensitive, hence &AMP; stays, and surrogates, zero and values above 0x10FFFF are
// refused. Decoded text is not read again: in "&&amp;;" the first '&' stays, "&amp;" becomes '&'
// and the last ';' follows, giving "&&;".
TEST(HtmlEntities, KnownReferencesOnly) {
    struct Case {
        const char* text;
        const char* decoded;
    };
    const Case cases[] = {
        {"a&amp;b&lt;c&gt;&quot;&apos;", "a&b<c>\"'"},
        {"x&nbsp;y", "x\u00A0y"},
        {"&#65;&#x42;&#X43;&#0000067;", "ABCC"},
        {"&#x1F600;", "\U0001F600"},
        {"&#0000000065;", "&#0000000065;"},  // 11 characters between '&' and ';'
        {"&#000000065;", "A"},               // 10 are still read
        {"&copy; &AMP; &amp &#; &#x; &#12a;", "&copy; &AMP; &amp &#; &#x; &#12a;"},
        {"&#xD800;&#x110000;&#0;", "&#xD800;&#x110000;&#0;"},
        {"&&amp;;", "&&;"},
        {"trailing &", "trailing &"},
    };
    for (const auto& c : cases) EXPECT_EQ(decode_html_entities(c.text), c.decoded) << c.text;
}

// An absent attribute gives nothing, while one without a value gives an empty string. A bare value
// runs to white space or '>', so "refresh/>" yields "refresh/" but "refresh />" yields "refresh".
// Text inside another attribute's quotes is skipped, and an unclosed quote takes the rest of the
// tag.
TEST(TagAttribute, QuotedBareAndOutOfOrder) {
    struct Case {
        const char* tag;
        const char* name;
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {R"(meta http-equiv="refresh" content="0; url=a">)", "CONTENT", "0; url=a"},
        {"<meta content='1;url=\"b\"' http-equiv=refresh/>", "http-equiv", "refresh/"},
        {"<meta content='1;url=\"b\"' http-equiv=refresh />", "http-equiv", "refresh"},
        {"meta HTTP-EQUIV = Refresh CONTENT = \"2\"", "http-equiv", "Refresh"},
        {R"(meta name="x content=evil" content="good")", "content", "good"},
        {"meta data-content=\"no\"", "content", std::nullopt},
        {"meta async content", "content", ""},
        {"meta content=\"unclosed", "content", "unclosed"},
        {"meta", "content", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto value = tag_attribute(c.tag, c.name);
        EXPECT_EQ(value ? std::optional<std::string>(*value) : std::nullopt, c.value) << c.tag;
    }
}

TEST(RefreshTarget, DelayAndTargetRules) {
    // The page has a query and a fragment so that the rows about a refresh to itself can vary
    // each: x=1 with no fragment or another one is the same page, x=2 is a different target.
    const Url page = url_of("https://files.example/dir/page.html?x=1#part");
    struct Case {
        const char* text;
        std::optional<std::string> target;
        std::chrono::nanoseconds delay = 0s;
    };
    // The text is a delay, then ';' or ',', then the target with or without "url=". In " 2.5 , url
    // = /get?a=1&amp;b=2 " the delay is 2500 ms, spaces are dropped, the entity is decoded and the
    // path is resolved against the page. Delays are capped at 10 s, so 600 gives 10 s. A negative
    // or non-finite delay, a missing target or a scheme other than http and https gives nothing.
    const Case cases[] = {
        {"0; URL='next.html'", "https://files.example/dir/next.html"},
        {"0;url=\"next.html\"\"'", "https://files.example/dir/next.html"},
        {" 2.5 , url = /get?a=1&amp;b=2 ", "https://files.example/get?a=1&b=2", 2500ms},
        {"+1;https://mirror.example/f.zip", "https://mirror.example/f.zip", 1s},
        {"3; uRl=http://mirror.example/f.zip", "http://mirror.example/f.zip", 3s},
        {"600; url=next.html", "https://files.example/dir/next.html", 10s},
        {"1e1;next.html", "https://files.example/dir/next.html", 10s},
        {"0;urlify.html", "https://files.example/dir/urlify.html"},  // no '=': the whole text
        {"0; url=", std::nullopt},
        {"5", std::nullopt},
        {"-1; url=next.html", std::nullopt},
        {"inf; url=next.html", std::nullopt},
        {"nan; url=next.html", std::nullopt},
        {"+-1; url=next.html", std::nullopt},
        {"soon; url=next.html", std::nullopt},
        {"0; url=ftp://files.example/f", std::nullopt},
        {"0; url=javascript:alert(1)", std::nullopt},
        {"0; url=page.html?x=1", std::nullopt},        // the page itself
        {"0; url=page.html?x=1#other", std::nullopt},  // fragments aside
        {"0; url=page.html?x=2", "https://files.example/dir/page.html?x=2"},
    };
    // The explicit length keeps the NUL in the view: 28 characters of text, the NUL and the slash
    // make 30. Built from a plain pointer, the text would end before the NUL and read as a good
    // address.
    EXPECT_FALSE(parse_refresh_target(std::string_view("0; url=https://other.example\0/x", 30), page));
    for (const auto& c : cases) {
        const auto found = parse_refresh_target(c.text, page);
        // Has to be fatal: the row's target is dereferenced below whenever something was found.
        ASSERT_EQ(found.has_value(), c.target.has_value()) << c.text;
        if (!found) continue;
        EXPECT_EQ(found->target.text(), *c.target) << c.text;
        EXPECT_EQ(found->delay, c.delay) << c.text;
    }
}

// A fixture that cannot be read comes in as empty text, in which no refresh is found, so the test
// stops at the assertion before it dereferences the result.
TEST(MetaRefresh, FindsTheFirstUsableTagInRealPages) {
    const Url page = url_of("http://downloads.example/wait/123");
    const auto found = find_meta_refresh(fixture("meta_refresh_waiting.html"), page);
    ASSERT_TRUE(found);
    // The address keeps its letter case; the entity is decoded.
    EXPECT_EQ(found->target.text(),
              "http://downloads.example/Mirror/Get.PHP?File=Report%202024.PDF&Key=Zx9Q");
    EXPECT_EQ(found->delay, 10s);

    // A refresh to the page itself and one to FTP lead nowhere.
    EXPECT_FALSE(find_meta_refresh(fixture("meta_refresh_self.html"),
                                   url_of("https://docs.example/notes.html")));
}

TEST(MetaRefresh, TagWordRules) {
    const Url page = url_of("https://h/p");
    EXPECT_TRUE(find_meta_refresh("<meta/http-equiv=refresh content=0;url=/f>", page));
    EXPECT_TRUE(find_meta_refresh("<meta http-equiv=refresh content=0;url=/f", page));  // unclosed
    EXPECT_FALSE(find_meta_refresh("<metadata http-equiv=refresh content=0;url=/f>", page));
    EXPECT_FALSE(find_meta_refresh("<meta http-equiv=refresh>", page));
    EXPECT_FALSE(find_meta_refresh("", page));
}

}  // namespace
}  // namespace harvel::engine
