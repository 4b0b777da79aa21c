// The declared look-up's pure rules: a page title without the site's
// name, the checks a declared address passes, the Vimeo player form, when
// yt-dlp's first answer calls for the page's declaration, and what the
// second look-up and the page read are told.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/whatwg/whatwg_url.h"
#include "tools/declared/declared_video.h"
#include "tools/declared/page_title.h"
#include "tools/declared/private_hosts.h"

namespace harvel::tools {
namespace {

// A failed parse is recorded as a test failure but does not stop the test: the caller gets a
// default address and the rest of its table still runs.
engine::WhatwgUrl declared_test_address(const std::string& text) {
    auto parsed = engine::parse_whatwg_url(text);
    EXPECT_TRUE(parsed) << text;
    return parsed.value_or(engine::WhatwgUrl{});
}

// The rows fix what counts as the site's name: case and closing punctuation are ignored (NEWS!),
// further words may follow it (News Online) but not precede it (Online News). Both ends can be cut
// in one title, yet a title that is nothing but the name keeps one copy, so "News | News" gives
// "News".
TEST(DeclaredTitle, TheSitesNameIsCutFromEitherEnd) {
    struct Case {
        const char* page;
        const char* title;
        const char* cleaned;
    };
    for (const Case& c : std::vector<Case>{
             {"https://www.news.com/v", "Great clip | News", "Great clip"},
             {"https://www.news.com/v", "News - Great clip", "Great clip"},
             {"https://www.news.com/v", "News | Great clip | News", "Great clip"},
             {"https://www.news.com/v", "Great clip - News Online", "Great clip"},
             {"https://www.news.com/v", "Great clip - Online News", "Great clip - Online News"},
             {"https://www.news.com/v", "Great clip \u2013 NEWS!", "Great clip"},
             {"https://www.news.com/v", "News | News", "News"},
             {"https://www.news.com/v", "  News  ", "News"},
             {"https://www.news.com/v", "News |", "News |"},
             {"https://www.news.com/v", "Title: News", "Title: News"},
             {"https://www.news.com/v", "Great clip :: News", "Great clip"},
             {"https://www.news.com/v", "Great clip ::: News", "Great clip ::: News"},
             {"https://www.news.com/v", "Great clip\u00A0|\u00A0News", "Great clip"},
             {"https://www.news.com/v", "Great clip\u3000\u00BB\u3000News", "Great clip"},
             {"https://www.news.com/v", "", ""},
             {"https://www.news.com/v", " \u00A0 ", ""},
             // The site's label by the host's labels.
             {"https://www.news.co.uk/v", "Great clip | News", "Great clip"},
             {"https://news.co.uk/v", "Great clip | News", "Great clip"},
             {"https://www.news.de/v", "Great clip | News", "Great clip"},
             {"https://www.co.de/v", "Great clip | www", "Great clip"},
             {"https://www.co.de/v", "Great clip | Co", "Great clip | Co"},
             {"https://co.uk/v", "Great clip | Co", "Great clip"},
             // No domain: trimmed only.
             {"http://127.0.0.1:8080/v", " Great clip | 127 ", "Great clip | 127"},
             {"http://[::1]/v", "Great clip | 1", "Great clip | 1"},
             {"http://news/v", "Great clip | News", "Great clip | News"},
             // An international host counts in the ASCII form the parser gives it.
             {"https://www.b\u00FCcher.de/v", "Great clip | xn--bcher-kva", "Great clip"},
             {"https://www.b\u00FCcher.de/v", "Great clip | B\u00FCcher",
              "Great clip | B\u00FCcher"},
         }) {
        // The page goes in parsed, so host rules see the parser's form: lower case, and
        // xn--bcher-kva for an international name. That is why the title part written in that
        // ASCII form is cut and the one with the umlaut is kept.
        EXPECT_EQ(clean_page_title(c.title, declared_test_address(c.page)), c.cleaned)
            << c.page << " / " << c.title;
    }
}

// A separator is a pair of byte offsets: where the white space before the mark begins, and where
// the text after it begins. In "a | b - c" the first runs from 1 to 4, so cutting at either offset
// leaves no blanks behind.
TEST(DeclaredTitle, SeparatorsAreMarksBetweenWhiteSpace) {
    EXPECT_EQ(title_separators("a | b - c"), (std::vector<TitleSeparator>{{1, 4}, {5, 8}}));
    // Runs of white space belong to the separator: two blanks, the two-byte mark and two blanks
    // cover offsets 1 to 6, and the text goes on at 7.
    EXPECT_EQ(title_separators("a  ::  b"), (std::vector<TitleSeparator>{{1, 7}}));
    // Three colons are no mark, and a mark needs white space on both sides, so one at the very
    // start or end of a title, or one touching a word, separates nothing.
    EXPECT_TRUE(title_separators("a ::: b").empty());
    EXPECT_TRUE(title_separators("| a |").empty());
    EXPECT_TRUE(title_separators("a |b").empty());
    // Offsets count bytes, not characters: the blank at 1 is one byte and the ideographic space
    // takes three, so the next text is at 5.
    EXPECT_EQ(skip_white_space("a \u3000b", 1), 5u);
    // White space that runs to the end gives the length of the text, one past its last byte.
    EXPECT_EQ(skip_white_space("a  ", 1), 3u);
}

// A page with a single Open Graph candidate and nothing in its other two lists, so the pick has no
// choice to make and a test sees only the checks made on that address and title. The candidate is
// not marked main; being alone is enough.
engine::web::PageMedia page_declaring(const std::string& address,
                                      std::optional<std::string> title = std::nullopt) {
    return {.json_ld = {},
            .open_graph = {{.url = address, .title = std::move(title), .main = false}},
            .player = {}};
}

TEST(DeclaredChecks, TheAddressAPageMayDeclare) {
    // The fragment matters: the rows about the page itself compare a declared address with and
    // without it.
    const std::string public_page = "https://www.news.com/watch/1#top";
    // The same private addresses are refused for the public page and kept for this one: a page
    // that is itself on a private host may point to private hosts.
    const std::string local_page = "http://localhost:8080/watch";
    // The prefix is 20 bytes long, which leaves 4076 for the tail: prefix and tail make exactly
    // 4096 bytes, the longest address kept, and the row with one more "a" goes over the limit.
    const std::string long_tail(4096 - std::string("https://cdn.example/").size(), 'a');
    struct Case {
        std::string page;
        std::string declared;
        std::optional<std::string> kept;  // the DeclaredVideo's url
    };
    // Besides private hosts the rows cover the scheme (ftp is refused), the length limit and the
    // Vimeo form, which shows that the kept address is the rewritten one and not the one the page
    // wrote.
    for (const Case& c : std::vector<Case>{
             {public_page, "https://cdn.example/v.mp4", "https://cdn.example/v.mp4"},
             {public_page, "http://127.0.0.1/v.mp4", std::nullopt},
             {public_page, "http://192.168.1.5/v.mp4", std::nullopt},
             {public_page, "http://[fd00::1]/v.mp4", std::nullopt},
             {public_page, "http://x.localhost/v.mp4", std::nullopt},
             {public_page, "http://[::ffff:10.0.0.1]/v.mp4", std::nullopt},
             {local_page, "http://127.0.0.1/v.mp4", "http://127.0.0.1/v.mp4"},
             {local_page, "http://192.168.1.5/v.mp4", "http://192.168.1.5/v.mp4"},
             {local_page, "http://[fd00::1]/v.mp4", "http://[fd00::1]/v.mp4"},
             {local_page, "http://x.localhost/v.mp4", "http://x.localhost/v.mp4"},
             // The page itself, without its fragment, is no answer; with it, it is.
             {public_page, "https://www.news.com/watch/1", std::nullopt},
             {public_page, "https://www.news.com/watch/1#top", "https://www.news.com/watch/1#top"},
             {public_page, "ftp://cdn.example/v.mp4", std::nullopt},
             {public_page, "https://cdn.example/" + long_tail, "https://cdn.example/" + long_tail},
             {public_page, "https://cdn.example/" + long_tail + "a", std::nullopt},
             {public_page, "https://vimeo.com/76979871", "https://player.vimeo.com/video/76979871"},
         }) {
        const auto declared =
            declared_video_of_page(page_declaring(c.declared), declared_test_address(c.page));
        // This must end the test on a mismatch, since the lines below read both optionals. The
        // address is shortened in the message because some rows are over 4000 bytes long.
        ASSERT_EQ(declared.has_value(), c.kept.has_value())
            << c.page << " page_declaring " << c.declared.substr(0, 80);
        if (!declared) continue;
        EXPECT_EQ(declared->url, *c.kept);
        // The page is kept whole, fragment included, as it later becomes the referer of the second
        // look-up.
        EXPECT_EQ(declared->page, declared_test_address(c.page).href());
        // A page that gives no title yields no title, not an empty one.
        EXPECT_FALSE(declared->title);
    }
}

TEST(DeclaredChecks, TheTitleIsCleanedCutAndNeverBlank) {
    const auto page = declared_test_address("https://www.news.com/watch");
    struct Case {
        std::optional<std::string> title;
        std::optional<std::string> kept;
    };
    std::string long_title;
    // The limit is 600 bytes, not 600 characters: 500 letters make 1000 bytes, and the first 600
    // hold 300 whole letters.
    for (int i = 0; i < 500; ++i) long_title += "\u00E9";  // two bytes each
    for (const Case& c : std::vector<Case>{
             {"Great clip | News", "Great clip"},
             {long_title, long_title.substr(0, 600)},
             {" \u00A0 ", std::nullopt},
             {std::nullopt, std::nullopt},
         }) {
        const auto declared =
            declared_video_of_page(page_declaring("https://cdn.example/v.mp4", c.title), page);
        // A title that cleans down to nothing loses only the title; the declared address still
        // stands.
        ASSERT_TRUE(declared);
        EXPECT_EQ(declared->title, c.kept);
    }
}

// Two JSON-LD candidates with neither marked main give no answer at all: the look-up does not fall
// back to the Open Graph one. Marking the second as main settles it, and an empty page has nothing
// to pick.
TEST(DeclaredChecks, OnlyTheCandidateThePickTakes) {
    const auto page = declared_test_address("https://www.news.com/watch");
    engine::web::PageMedia two{
        .json_ld = {{.url = "https://a.example/1.mp4", .title = {}, .main = false},
                    {.url = "https://a.example/2.mp4", .title = {}, .main = false}},
        .open_graph = {{.url = "https://b.example/og.mp4", .title = {}, .main = false}},
        .player = {}};
    EXPECT_FALSE(declared_video_of_page(two, page));
    two.json_ld[1].main = true;
    EXPECT_EQ(declared_video_of_page(two, page)->url, "https://a.example/2.mp4");
    EXPECT_FALSE(declared_video_of_page({}, page));
}

// Only an all-digit id, alone or followed by one part of letters and digits, is rewritten; that
// second part becomes the h parameter. A trailing slash, a hyphen in the second part, a letter in
// the id or another host leaves the address as it was.
TEST(DeclaredChecks, VimeoPagesBecomeThePlayerAddress) {
    struct Case {
        const char* page;
        const char* player;
    };
    for (const Case& c : std::vector<Case>{
             {"https://vimeo.com/76979871", "https://player.vimeo.com/video/76979871"},
             {"http://WWW.Vimeo.com/76979871", "https://player.vimeo.com/video/76979871"},
             {"https://vimeo.com/76979871/a1b2c3",
              "https://player.vimeo.com/video/76979871?h=a1b2c3"},
             {"https://vimeo.com/76979871/a1-b2", "https://vimeo.com/76979871/a1-b2"},
             {"https://vimeo.com/76979871/", "https://vimeo.com/76979871/"},
             {"https://vimeo.com/7697a871", "https://vimeo.com/7697a871"},
             {"https://vimeo.com/channels/staff", "https://vimeo.com/channels/staff"},
             {"https://example.com/76979871", "https://example.com/76979871"},
         }) {
        // The result is compared as a full address, so the rows also show that a rewritten http
        // page comes out as https.
        EXPECT_EQ(vimeo_player_address(declared_test_address(c.page)).href(), c.player) << c.page;
    }
}

TEST(DeclaredChecks, PrivateHostsAsWritten) {
    struct Case {
        const char* address;
        bool is_private;
    };
    for (const Case& c : std::vector<Case>{
             {"http://0.0.0.0/", true},
             {"http://0.0.0.1/", false},
             {"http://10.1.2.3/", true},
             {"http://127.9.9.9/", true},
             {"http://169.254.1.1/", true},
             {"http://172.16.0.1/", true},
             {"http://172.31.255.255/", true},
             {"http://172.32.0.1/", false},
             {"http://172.15.0.1/", false},
             {"http://192.168.0.1/", true},
             {"http://8.8.8.8/", false},
             {"http://[::]/", true},
             {"http://[::1]/", true},
             {"http://[fc00::1]/", true},
             {"http://[fe80::1]/", true},
             {"http://[2001:db8::1]/", false},
             {"http://[::ffff:192.168.1.1]/", true},
             {"http://[::ffff:8.8.8.8]/", false},
             {"http://LOCALHOST/", true},
             {"http://localhost./", true},
             {"http://a.b.localhost/", true},
             {"http://localhost.example/", false},
             {"http://mylocalhost/", false},
             {"http://example.com/", false},
         }) {
        EXPECT_EQ(is_private_host(declared_test_address(c.address)), c.is_private) << c.address;
    }
}

// An answer holding one video's details, the only kind of result for which the messages and the
// JSON are consulted: the playlist row has the Generic key too and is still not wanted.
PageLookup generic_test_lookup(std::vector<std::string> messages, std::string output) {
    return {.result = VideoDetails{}, .output = std::move(output), .messages = std::move(messages)};
}

TEST(DeclaredChecks, WhenTheFirstAnswerCallsForThePage) {
    using Answer = std::expected<PageLookup, ProcError>;
    // The return type is spelled out because std::unexpected alone is not an Answer; the table
    // needs failures and look-ups as one type.
    const auto failed = [](const char* message) -> Answer {
        return std::unexpected(ProcError{ProcError::Failed{"yt-dlp", message}});
    };
    struct Case {
        const char* what;
        Answer answer;
        bool wanted;
    };
    // The error text is matched with its case, while the warning and the extractor key are matched
    // without it. The warning needs both phrases in one message, and the key must be a string
    // equal to the whole word, so "GenericX" and 7 do not count. Output that is not JSON simply
    // gives no key.
    const std::vector<Case> cases{
        {"unsupported", failed("Unsupported URL: https://a.example/"), true},
        {"unsupported in other case", failed("unsupported url: https://a.example/"), false},
        {"another failure", failed("HTTP Error 404: Not Found"), false},
        {"playlist",
         PageLookup{.result = PlaylistSummary{},
                    .output = R"({"extractor_key":"Generic"})",
                    .messages = {}},
         false},
        {"generic warning",
         generic_test_lookup({"WARNING: [generic] Falling back on generic information extractor"},
                             "{}"),
         true},
        {"warning in capitals",
         generic_test_lookup({"WARNING: [GENERIC] FALLING BACK ON GENERIC INFORMATION EXTRACTOR"},
                             "{}"),
         true},
        {"one phrase", generic_test_lookup({"WARNING: [generic] something else"}, "{}"), false},
        {"phrases on two lines",
         generic_test_lookup({"[generic] a", "generic information extractor"}, "{}"), false},
        {"generic key", generic_test_lookup({}, R"({"extractor_key":"Generic"})"), true},
        {"key in capitals", generic_test_lookup({}, R"({"extractor_key":"GENERIC"})"), true},
        {"longer key", generic_test_lookup({}, R"({"extractor_key":"GenericX"})"), false},
        {"number key", generic_test_lookup({}, R"({"extractor_key":7})"), false},
        {"other site", generic_test_lookup({}, R"({"extractor_key":"Youtube"})"), false},
        {"no JSON", generic_test_lookup({}, "not json"), false},
    };
    for (const Case& c : cases) EXPECT_EQ(wants_declared_lookup(c.answer), c.wanted) << c.what;
}

TEST(DeclaredChecks, WhatTheSecondLookUpAndThePageReadAreTold) {
    // Every field is filled, so a field missing from the results below was dropped on purpose and
    // not merely absent from the start.
    const PageContext first{.cookies = {{.name = "s",
                                         .value = "1",
                                         .domain = "a.example",
                                         .host_only = true,
                                         .path = "/",
                                         .secure = false,
                                         .expires = std::nullopt}},
                            .referer = "https://from.example/",
                            .origin = "https://from.example",
                            .user_agent = "Agent/1",
                            .cookie_header = "s=1"};
    const DeclaredVideo video{
        .url = "https://cdn.example/v.mp4", .page = "https://a.example/p#x", .title = {}};
    // The second look-up comes from the declaring page: its address replaces the referer, and the
    // old origin and ready-made cookie header go, as they belonged to the first request. The
    // cookie list, where each cookie carries its domain, and the user agent carry over.
    const PageContext second = declared_video_context(video, first);
    EXPECT_EQ(second.cookies.size(), 1u);
    EXPECT_EQ(second.referer, "https://a.example/p#x");
    EXPECT_FALSE(second.origin);
    EXPECT_EQ(second.user_agent, "Agent/1");
    EXPECT_FALSE(second.cookie_header);

    // The page read gets the first context's own referer and cookie header. The size of 2 shows
    // that origin and user agent are not passed on in this map.
    const engine::HeaderMap headers = declared_page_headers(first);
    EXPECT_EQ(headers.size(), 2u);
    EXPECT_EQ(headers.at("referer"), "https://from.example/");
    EXPECT_EQ(headers.at("cookie"), "s=1");
    EXPECT_TRUE(declared_page_headers({}).empty());
    // A value with a carriage return or line feed would break out of its header line, so such a
    // header is left out altogether.
    EXPECT_TRUE(declared_page_headers({.cookies = {},
                                       .referer = "a\rb",
                                       .origin = {},
                                       .user_agent = {},
                                       .cookie_header = "c\nd"})
                    .empty());
}

}  // namespace
}  // namespace harvel::tools
