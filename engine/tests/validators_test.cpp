// What proves a file unchanged on the server: the tag and date kept from an
// answer, which one a host is asked with, strong tags, and HTTP dates.

#include <gtest/gtest.h>

#include "engine/state/http_date.h"
#include "engine/state/validators.h"

using namespace harvel::engine;

namespace {

using Text = std::optional<std::string_view>;
constexpr std::nullopt_t none = std::nullopt;

constexpr std::string_view monday = "Mon, 07 Nov 1994 08:49:37 GMT";
constexpr std::string_view a_second_later = "Mon, 07 Nov 1994 08:49:38 GMT";

}  // namespace

TEST(Validators, FromHeadersKeepsOnlyWhatProvesTheSameFile) {
    struct Case {
        Text etag, last_modified, date, host;
        Validators expected;
    };
    const std::vector<Case> cases = {
        {"\"v1\"", monday, a_second_later, "cdn.example", {"\"v1\"", "cdn.example", std::string(monday)}},
        // A weak tag spoils the whole answer, Last-Modified included.
        {"W/\"v1\"", monday, a_second_later, "cdn.example", {}},
        {"\"v1\"x", monday, a_second_later, "cdn.example", {}},
        {"\xC2\xA0 \"v1\"\t", none, none, "cdn.example", {"\"v1\"", "cdn.example", none}},
        {"\"v1\"", none, none, none, {"\"v1\"", none, none}},
        {none, monday, a_second_later, "cdn.example", {none, none, std::string(monday)}},
        {none, monday, monday, "cdn.example", {}},
        {none, monday, none, "cdn.example", {}},
        {none, "last week", a_second_later, "cdn.example", {}},
        {none, monday, "soon", "cdn.example", {}},
        // Kept as received, in any of the three forms.
        {none, "Mon Nov  7 08:49:37 1994", "Monday, 07-Nov-94 08:49:38 GMT", none,
         {none, none, "Mon Nov  7 08:49:37 1994"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Validators::from_headers(c.etag, c.last_modified, c.date, c.host), c.expected)
            << c.etag.value_or("-") << " | " << c.last_modified.value_or("-");
    }
}

TEST(Validators, ForHostComparesTheTagOnlyWithItsOwnHost) {
    const Validators from_cdn{"\"v1\"", "cdn.example", "Mon, 07 Nov 1994 08:49:37 GMT"};
    const Validators tag_only{"\"v1\"", "cdn.example", none};
    const Validators hostless{"\"v1\"", none, "lm"};
    struct Case {
        const Validators& validators;
        Text host;
        Text expected;
    };
    const std::vector<Case> cases = {
        {from_cdn, "cdn.example", "\"v1\""},
        {from_cdn, "mirror.example", "Mon, 07 Nov 1994 08:49:37 GMT"},
        {from_cdn, none, "Mon, 07 Nov 1994 08:49:37 GMT"},
        {tag_only, "mirror.example", none},
        {hostless, none, "\"v1\""},
        {hostless, "cdn.example", "lm"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.validators.for_host(c.host), c.expected) << c.host.value_or("-");
    }
}

TEST(Validators, IfRangeUsesTheRequestsHost) {
    const Validators from_cdn{"\"v1\"", "cdn.example", "lm"};
    EXPECT_EQ(from_cdn.if_range("https://anna@CDN.example:8443/file?x=1"), Text("\"v1\""));
    EXPECT_EQ(from_cdn.if_range("https://mirror.example/file"), Text("lm"));
    EXPECT_EQ(from_cdn.if_range(none), Text("lm"));
    const Validators hostless{"\"v1\"", none, none};
    EXPECT_EQ(hostless.if_range(none), Text("\"v1\""));
}

TEST(Validators, StrongTags) {
    struct Case {
        std::string_view text;
        bool strong;
    };
    for (const Case c : {Case{"\"\"", true}, Case{"\"abc\"", true}, Case{"\"", false},
                         Case{"\"a\"b\"", false}, Case{"W/\"abc\"", false}, Case{"abc", false},
                         Case{"", false}}) {
        EXPECT_EQ(is_strong_etag(c.text), c.strong) << c.text;
    }
}

TEST(HttpDate, ReadsTheThreeFormsOfOneInstant) {
    using std::chrono::seconds;
    using std::chrono::sys_seconds;
    const sys_seconds instant{seconds{784111777}};  // Sun, 06 Nov 1994 08:49:37 GMT
    struct Case {
        std::string_view text;
        std::optional<sys_seconds> expected;
    };
    const std::vector<Case> cases = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", instant},
        {"Sunday, 06-Nov-94 08:49:37 GMT", instant},
        {"Sun Nov  6 08:49:37 1994", instant},
        {"  Sun, 06 Nov 1994 08:49:37 GMT\t", instant},
        {"Thursday, 06-Nov-25 08:49:37 GMT", sys_seconds{seconds{1762418977}}},
        {"Mon, 06 Nov 1994 08:49:37 GMT", none},  // wrong weekday
        {"Sun, 06 Nov 1994 08:49:37 UTC", none},
        {"Sun, 06 nov 1994 08:49:37 GMT", none},
        {"Sun, 6 Nov 1994 08:49:37 GMT", none},
        {"Wed, 30 Feb 2000 08:49:37 GMT", none},
        {"Sun, 06 Nov 1994 24:00:00 GMT", none},
        {"Wed, 31 Dec 1969 23:59:59 GMT", none},
        {"Sun, 06 Nov 1994 08:49:37 GMT x", none},
        {"784111777", none},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_http_date(c.text), c.expected) << c.text;
}
