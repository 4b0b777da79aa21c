// How the test server reads a request: Range values against the size,
// request heads kept as sent or refused, and the options a query sets.

#include <gtest/gtest.h>

#include "testing/byte_range.h"
#include "testing/query_options.h"
#include "testing/request_parser.h"

namespace harvel::testing {
namespace {

// Three outcomes are told apart: a range to serve, a valid one that lies outside the content, and
// a value to be treated as if no Range had been sent.
TEST(ByteRange, ResolvesSingleRangesAgainstTheSize) {
    using enum RangeVerdict;
    struct Case {
        std::string_view value;
        std::uint64_t size;
        RangeAnswer expected;
    };
    // Both ends are inclusive. An end past the content is trimmed (95-200 of 100 gives 95-99), and
    // a suffix longer than the content covers it all (-200 gives 0-99). A start at or beyond the
    // size, a suffix of zero and any range of an empty body are unsatisfiable. Reversed, multiple,
    // malformed and non-byte ranges are ignored.
    const Case cases[] = {
        {"bytes=0-9", 100, {Satisfiable, 0, 9}},
        {"bytes=90-", 100, {Satisfiable, 90, 99}},
        {"bytes=-10", 100, {Satisfiable, 90, 99}},
        {"bytes=-200", 100, {Satisfiable, 0, 99}},
        {"bytes=95-200", 100, {Satisfiable, 95, 99}},
        {" Bytes = 3 - 4 ", 100, {Satisfiable, 3, 4}},
        {"bytes=100-", 100, {Unsatisfiable}},
        {"bytes=100-200", 100, {Unsatisfiable}},
        {"bytes=-0", 100, {Unsatisfiable}},
        {"bytes=0-", 0, {Unsatisfiable}},
        {"bytes=-5", 0, {Unsatisfiable}},
        {"bytes=5-2", 100, {Ignore}},
        {"bytes=0-1,5-6", 100, {Ignore}},
        {"items=0-9", 100, {Ignore}},
        {"bytes=x-9", 100, {Ignore}},
        {"bytes=", 100, {Ignore}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resolve_range(c.value, c.size), c.expected) << c.value << " of " << c.size;
    }
}

TEST(RequestParser, KeepsHeadersAsSentAndRejectsBrokenLines) {
    // The value has two spaces before it and a space and a tab after it. Those are trimmed, while
    // the name keeps its case and is still found in lower case.
    auto head = parse_request_head(
        "GET /a/b?x=1 HTTP/1.1\r\nHost: h\r\nX-Mixed-Case:  padded value \t\r\n\r\n");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->method, "GET");
    EXPECT_EQ(head->path(), "/a/b");
    EXPECT_EQ(head->query(), "x=1");
    EXPECT_EQ(head->headers.at(1).name, "X-Mixed-Case");
    EXPECT_EQ(head->header("x-mixed-case"), "padded value");

    struct Case {
        std::string_view head;
        HeadError error;
    };
    // The request lines lack a version, have a doubled space or name another protocol. The header
    // lines lack a colon or start with a space, the old way to continue the previous line.
    const Case broken[] = {
        {"GET /\r\n\r\n", HeadError::BadRequestLine},
        {"GET  / HTTP/1.1\r\n\r\n", HeadError::BadRequestLine},
        {"GET / SPDY/3\r\n\r\n", HeadError::BadRequestLine},
        {"GET / HTTP/1.1\r\nno colon here\r\n\r\n", HeadError::BadHeaderLine},
        {"GET / HTTP/1.1\r\nHost: h\r\n folded\r\n\r\n", HeadError::BadHeaderLine},
    };
    for (const auto& c : broken) {
        auto parsed = parse_request_head(c.head);
        // Stops here if the head was accepted, since error() has a meaning only after a failure.
        ASSERT_FALSE(parsed) << c.head;
        EXPECT_EQ(parsed.error(), c.error) << c.head;
    }
}

TEST(QueryOptions, KnownKeysSetOptionsAndBadValuesNameTheKey) {
    RouteOptions options;
    // Values are percent-decoded before use: "X-A%3A%20b" becomes the header X-A with value "b",
    // and "1%2C3" the list 1, 3. refresh_delay works although it comes before refresh, and the
    // unknown key "mine" is let through without an error.
    ASSERT_TRUE(
        apply_query("refresh_delay=4&refresh=%2Fnext&cut=10&cut_with=rst&stall=forever&header=X-A%"
                    "3A%20b&mine=1&rate=50&rate_conn=1%2C3&rate_rest=1000",
                    options));
    ASSERT_TRUE(options.refresh);
    EXPECT_EQ(options.refresh->url, "/next");
    EXPECT_EQ(options.refresh->delay, std::chrono::seconds(4));
    ASSERT_TRUE(options.cut);
    EXPECT_EQ(options.cut->after, 10u);
    EXPECT_EQ(options.cut->kind, CutKind::Reset);
    ASSERT_TRUE(options.stall_body);
    EXPECT_EQ(options.stall_body->duration, kUntilClientGivesUp);
    EXPECT_EQ(options.extra_headers, (std::vector<Header>{{"X-A", "b"}}));
    EXPECT_EQ(options.rate_connections, (std::vector<std::size_t>{1, 3}));
    EXPECT_EQ(options.rate_rest, 1000u);

    // In turn: not a number, an unknown word, a period of zero, a broken percent escape, and lists
    // with an empty or a non-numeric item.
    for (std::string_view bad :
         {"cut=ten", "framing=gzip", "change_every=0", "etag=%zz", "rate_conn=1%2C", "rate_conn=1%2Cx"}) {
        RouteOptions untouched;
        auto applied = apply_query(bad, untouched);
        ASSERT_FALSE(applied) << bad;
        // The message must contain the part before '=', for example "cut" for "cut=ten".
        EXPECT_NE(applied.error().find(bad.substr(0, bad.find('='))), std::string::npos);
    }
}

}  // namespace
}  // namespace harvel::testing
