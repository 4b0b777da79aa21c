// Headers read as text, the requests a download sends, the cookies it
// carries and the credentials that must not follow it to another server.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/download.h"
#include "engine/http/cookies.h"
#include "engine/http/header_text.h"
#include "engine/http/redirect_headers.h"
#include "engine/http/request_build.h"
#include "engine/tests/rig/basics.h"
#include "engine/web/gdrive_hosts.h"
#include "engine/web/user_agent.h"

namespace harvel::engine {
namespace {

using test::url_of;

using namespace std::string_literals;


// Builds a response's header list. Unlike a HeaderMap it keeps repeated names, in the order given,
// which the tests of duplicates and of Set-Cookie need.
HeaderList answer(std::vector<std::pair<std::string, std::string>> lines) {
    HeaderList headers;
    for (auto& [name, value] : lines) headers.add(std::move(name), std::move(value));
    return headers;
}

TEST(HeaderText, OnlyTabAndPrintableAsciiReadAsText) {
    struct Case {
        std::string value;
        bool text;
    };
    // The last value needs the s suffix: as a plain literal it would end at the NUL, leaving "a",
    // which is good text. An empty value is text too, and so differs from an absent header.
    const Case cases[] = {
        {"attachment; filename=a.zip", true},
        {"a\tb", true},
        {"", true},
        {"caf\xC3\xA9", false},  // valid UTF-8 is still not header text
        {"a\x7F", false},
        {"a\rb", false},
        {"a\0b"s, false},
    };
    for (const auto& c : cases) {
        const auto headers = answer({{"X-Test", c.value}});
        EXPECT_EQ(header_str(headers, "x-test").has_value(), c.text) << c.value;
    }
    const auto headers = answer({{"Content-Type", "text/html"}, {"content-type", "image/png"}});
    EXPECT_EQ(header_str(headers, "CONTENT-TYPE"), "text/html");  // the first one
    EXPECT_FALSE(header_str(headers, "Content-Length"));
}

// The lenient reader beside header_str: valid UTF-8 passes unchanged and the stray byte FF becomes
// U+FFFD, written as EF BF BD. An absent header still gives nothing.
TEST(HeaderText, OwnedTextReplacesOnlyInvalidUtf8) {
    const auto headers = answer({{"A", "caf\xC3\xA9"}, {"B", "x\xFFy"}});
    EXPECT_EQ(header_text(headers, "A"), "caf\xC3\xA9");
    EXPECT_EQ(header_text(headers, "B"), "x\xEF\xBF\xBDy");
    EXPECT_FALSE(header_text(headers, "C"));
}

// A CR LF inside a value would end the header line and let the rest be sent as a header of its
// own. Tab and bytes above 7F are allowed, so a value can be sent here that header_str would not
// read back as text.
TEST(HeaderValue, ControlBytesCannotBeSent) {
    EXPECT_TRUE(is_valid_header_value("a=1; b=\xC3\xA9\tc"));
    EXPECT_FALSE(is_valid_header_value("a=1\r\nX-Injected: 1"));
    EXPECT_FALSE(is_valid_header_value("a\x7F"));
}

// The body alone decides between GET and POST. The last argument says whether the agent may be
// replaced: with true, a Drive address gets the browser agent and example.com gets none.
TEST(PrepareRequest, BodyMakesAPostAndDriveGetsABrowserAgent) {
    const HeaderMap headers{{"Accept", "*/*"}};
    const auto get = prepare_request(url_of("https://example.com/f"), std::nullopt, headers, true);
    EXPECT_EQ(get.method, RequestMethod::Get);
    EXPECT_FALSE(get.headers.contains("User-Agent"));

    const std::vector<std::uint8_t> body{'a', '=', '1'};
    const auto post = prepare_request(url_of("https://example.com/f"), body, headers, true);
    EXPECT_EQ(post.method, RequestMethod::Post);
    EXPECT_EQ(post.body, body);

    const auto drive =
        prepare_request(url_of("https://drive.google.com/uc?id=1"), std::nullopt, headers, true);
    EXPECT_EQ(drive.headers.at("user-agent"), default_browser_agent);
    EXPECT_EQ(drive.headers.at("Accept"), "*/*");
    // The user's own agent, or one the caller set, is never replaced.
    EXPECT_FALSE(
        prepare_request(drive.url, std::nullopt, headers, false).headers.contains("User-Agent"));
    // The name is in lower case on purpose: the agent counts as set however it is spelled, and the
    // lookup below finds it under the other spelling.
    const HeaderMap own{{"user-agent", "Mine/1"}};
    EXPECT_EQ(prepare_request(drive.url, std::nullopt, own, true).headers.at("User-Agent"),
              "Mine/1");
}

// request_body returns the body to send and edits the headers in place. Its flag says that a
// redirect turned the request into a GET: then the body is withheld and the headers describing it
// go, since they would announce bytes that never come.
TEST(RequestBody, ARedirectToGetDropsTheBodyAndItsHeaders) {
    auto options = DownloadOptions::defaults();
    HeaderMap headers{{"Content-Type", "application/x-www-form-urlencoded"},
                      {"Content-Length", "3"},
                      {"Content-Encoding", "gzip"},
                      {"Cookie", "a=1"}};
    EXPECT_FALSE(request_body(options, true, headers));
    EXPECT_EQ(headers.size(), 4u);  // no body: nothing to drop

    options.body = std::vector<std::uint8_t>{'a', '=', '1'};
    // Comes before the call with true, which removes three of the four headers from this same map.
    // Without such a redirect both the body and the headers stay as they are.
    EXPECT_EQ(request_body(options, false, headers), options.body);
    EXPECT_EQ(headers.size(), 4u);
    EXPECT_FALSE(request_body(options, true, headers));
    EXPECT_EQ(headers, (HeaderMap{{"Cookie", "a=1"}}));
}

// The second argument is a length, not an end: 50 bytes from 100 end at 100 + 50 - 1 = 149. A
// length of 1 from 0 gives the single byte 0-0.
TEST(RangeHeader, EndIsInclusive) {
    EXPECT_EQ(range_header(0, 1), "bytes=0-0");
    EXPECT_EQ(range_header(100, 50), "bytes=100-149");
}

// A cookie that is replaced leaves its place and the new one goes to the end: "flag; a=1" with
// "flag" added becomes "a=1; flag". Old pieces are trimmed and empty ones dropped, but an added
// cookie is kept as written, so " b =9" after "; " leaves two spaces.
TEST(Cookies, MergeReplacesByNameAndKeepsOrder) {
    struct Case {
        std::optional<std::string> existing;
        std::vector<std::string> added;
        std::optional<std::string> merged;
    };
    const Case cases[] = {
        {"a=1; b=2", {"b=3"}, "a=1; b=3"},
        {" a=1 ;; b = 2 ;", {"c=3", "d=4"}, "a=1; b = 2; c=3; d=4"},
        {"a=1; b=2", {" b =9"}, "a=1;  b =9"},  // names compare trimmed
        {"flag; a=1", {"flag"}, "a=1; flag"},   // a cookie without '=' is all name
        {std::nullopt, {"sid=x"}, "sid=x"},
        {"a=1", {}, "a=1"},
        {"a=\x01", {"b=2"}, "b=2"},       // an unreadable Cookie reads as none
        {"a=1", {"b=2\r\nX: y"}, "a=1"},  // a merge that cannot be sent changes nothing
    };
    for (const auto& c : cases) {
        HeaderMap headers{{"Accept", "*/*"}};
        // Stored in lower case and looked up as "Cookie", to show that the merge finds the header
        // under either spelling.
        if (c.existing) headers.emplace("cookie", *c.existing);
        add_cookie_header(headers, c.added);
        const auto found = headers.find("Cookie");
        EXPECT_EQ(found == headers.end() ? std::nullopt : std::optional(found->second), c.merged)
            << c.existing.value_or("(none)");
        // Accept plus at most one cookie header: a merge that added "Cookie" beside the existing
        // "cookie" would make three.
        EXPECT_EQ(headers.size(), c.merged ? 2u : 1u);
    }
}

// Keeps the part before the first ';', trimmed. Lines with no '=' in that part or with bytes that
// are not header text are skipped, without stopping the lines after them. The attributes are not
// acted on, so "empty=" is returned despite its Max-Age=0.
TEST(Cookies, SetCookieGivesNameValuePairsInOrder) {
    const auto headers = answer({
        {"Set-Cookie", "sid=abc; Path=/; HttpOnly"},
        {"Content-Type", "text/html"},
        {"set-cookie", "  lang=en  "},
        {"Set-Cookie", "HttpOnly; a=b"},  // no '=' before the first ';'
        {"Set-Cookie", "t=\xC3\xA9"},     // not header text
        {"Set-Cookie", "empty=; Max-Age=0"},
    });
    EXPECT_EQ(set_cookie_values(headers),
              (std::vector<std::string>{"sid=abc", "lang=en", "empty="}));
}

// Credentials stay if host and effective port agree and https does not fall back to http. Thus
// https to port 443 written out is the same place, and http to https on port 80 is kept, while
// https to http on the same port 8443 loses them. Matching the port is not enough for ftp.
TEST(RedirectHeaders, CredentialsStayWithTheirHostPortAndSecurity) {
    const HeaderMap sent{{"Cookie", "sid=1"},
                         {"Authorization", "Basic dTpw"},
                         {"Proxy-Authorization", "Basic cDpx"},
                         {"Referer", "https://example.com/"}};
    struct Case {
        const char* from;
        const char* to;
        bool kept;
    };
    const Case cases[] = {
        {"https://example.com/a", "https://example.com:443/b", true},
        {"https://example.com/a", "https://EXAMPLE.com/b", true},
        {"http://example.com/a", "https://example.com:80/b", true},  // upgrade, same port
        {"https://example.com/a", "http://example.com/b", false},
        {"https://example.com:8443/a", "http://example.com:8443/b", false},
        {"https://example.com/a", "https://example.com:8443/b", false},
        {"https://example.com/a", "https://cdn.example.com/b", false},
        {"https://example.com/a", "ftp://example.com:443/b", false},
        // Drive's own hosts on one port are one place; anything else is not.
        {"https://drive.google.com/uc?id=1", "https://drive.usercontent.google.com/d", true},
        {"https://drive.google.com/uc?id=1", "https://docs.google.com:443/x", true},
        {"https://drive.google.com/uc?id=1", "https://drive.usercontent.google.com:8443/d", false},
        {"https://drive.google.com/uc?id=1", "http://docs.google.com/x", false},
        {"https://drive.google.com/uc?id=1", "https://www.google.com/x", false},
        {"https://drive.google.com/uc?id=1", "https://evil.drive.google.com/x", false},
        {"https://drive.google.com/uc?id=1", "https://drive.google.com.evil.example/x", false},
    };
    for (const auto& c : cases) {
        const auto headers = strip_headers_on_redirect(sent, url_of(c.from), url_of(c.to));
        // Either all four headers remain or the three credentials go together, leaving the
        // Referer, which is no credential.
        EXPECT_EQ(headers.size(), c.kept ? 4u : 1u) << c.from << " -> " << c.to;
        EXPECT_TRUE(headers.contains("Referer"));
    }
}

// The host must match in full, apart from letter case, so neither the parent domain nor a longer
// name ending in a Drive host counts.
TEST(DriveHosts, ExactHostsWithWebSchemes) {
    EXPECT_TRUE(is_gdrive_url(url_of("https://drive.google.com/file/d/x/view")));
    EXPECT_TRUE(is_gdrive_url(url_of("http://DOCS.google.com/uc")));
    EXPECT_FALSE(is_gdrive_url(url_of("ftp://drive.google.com/x")));
    EXPECT_FALSE(is_gdrive_url(url_of("https://google.com/x")));
    EXPECT_FALSE(is_gdrive_url(url_of("https://xdrive.google.com/x")));
    // Ports are compared after defaults are filled in: http with 443 written out equals plain
    // https, while plain http means 80 and differs.
    EXPECT_TRUE(same_port(url_of("http://drive.google.com:443/"), url_of("https://docs.google.com/")));
    EXPECT_FALSE(same_port(url_of("http://drive.google.com/"), url_of("https://docs.google.com/")));
    // Even two equal addresses give false outside Drive: the function answers for Drive's hosts
    // alone, so it cannot serve as a general port comparison.
    EXPECT_FALSE(same_port(url_of("https://example.com/"), url_of("https://example.com/")));
}

// Chooses where a further connection starts. If the first request was redirected, it asks the
// first address again with all headers, and the page is ignored. If it was not, it asks the file's
// page when one is known. Nothing is returned when neither applies.
TEST(NewConnectionTarget, LaterConnectionsRepeatTheRedirectsOrAskTheFilePage) {
    const HeaderMap headers{{"Cookie", "sid=1"}, {"Accept", "*/*"}};
    const Url first = url_of("https://files.example/get/abc");
    const Url moved = url_of("https://cdn.example/abc.zip");
    const Url page = url_of("https://www.files.example/file/abc");

    // With the fourth argument true there is no new target, even though the address had moved.
    EXPECT_FALSE(new_connection_target(first, headers, moved, true, std::nullopt));

    const auto redirected = new_connection_target(first, headers, moved, false, page);
    ASSERT_TRUE(redirected);
    EXPECT_EQ(redirected->url, first);
    EXPECT_EQ(redirected->headers, headers);

    // The same address as first and final means no redirect to repeat, and without a page there is
    // nothing else to ask.
    EXPECT_FALSE(new_connection_target(first, headers, first, false, std::nullopt));
    const auto to_page = new_connection_target(first, headers, first, false, page);
    ASSERT_TRUE(to_page);
    EXPECT_EQ(to_page->url, page);
    EXPECT_EQ(to_page->headers, (HeaderMap{{"Accept", "*/*"}}));  // another host: no cookie
}

}  // namespace
}  // namespace harvel::engine
