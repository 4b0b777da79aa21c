// The serving network, address and connection timing a download learns.

#include "engine/server/server_info.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/server/cdn.h"

namespace harvel::engine {
namespace {

using namespace std::chrono_literals;

// Builds a 200 answer head for the tests to feed in. The address must parse, because the result is
// dereferenced unchecked. The header lines are taken by value so that names and values can be
// moved out, and leaving out the ip means an answer whose address is unknown.
ResponseHead answer(std::string_view address,
                    std::vector<std::pair<std::string, std::string>> lines,
                    std::optional<std::string> ip = std::nullopt) {
    ResponseHead head;
    head.status = 200;
    head.url = *Url::parse(address);
    head.remote_ip = std::move(ip);
    for (auto& [name, value] : lines) head.headers.add(std::move(name), std::move(value));
    return head;
}

TEST(Cdn, TableOrderDecides) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> headers;
        std::optional<std::string_view> network;
    };
    // The first case carries a CloudFront header ahead of a Cloudflare one and still expects
    // Cloudflare, so the order of the headers in the answer does not decide. Header names match
    // whatever their capitals, as the lower-case x-fastly-request-id and the mixed-case CF-RAY
    // show.
    const Case cases[] = {
        {{{"X-Amz-Cf-Id", "a"}, {"CF-RAY", "8a-AMS"}}, "Cloudflare"},
        {{{"Server", "cloudflare"}}, "Cloudflare"},
        {{{"Via", "1.1 abc.cloudfront.net (CloudFront), 1.1 google"}}, "Amazon CloudFront"},
        {{{"X-Served-By", "cache-ams21026-AMS"}}, "Fastly"},
        {{{"X-Served-By", "web-3"}}, std::nullopt},
        {{{"x-fastly-request-id", "1"}}, "Fastly"},
        {{{"Server", "AkamaiGHost"}}, "Akamai"},
        {{{"Akamai-GRN", "0.1"}}, "Akamai"},
        {{{"X-MSEdge-Ref", "Ref A"}}, "Azure Front Door"},
        {{{"Server", "gws"}}, "Google"},
        {{{"x-goog-generation", "17"}, {"Server", "UploadServer"}}, "Google"},
        {{{"Server", "BunnyCDN-DE1-1056"}}, "Bunny CDN"},  // not "Google": no "gws" in it
        {{{"CDN-RequestId", "x"}}, "Bunny CDN"},
        // Only the first value counts, and only when it is plain text.
        {{{"Server", "nginx"}, {"Server", "cloudflare"}}, std::nullopt},
        {{{"Server", "cloudflare\x01"}}, std::nullopt},
        {{{"Server", "nginx"}, {"Content-Type", "text/html"}}, std::nullopt},
    };
    for (const auto& c : cases) {
        HeaderList headers;
        for (const auto& [name, value] : c.headers) headers.add(name, value);
        // A failing case is named by its first header, so a case needs at least one.
        EXPECT_EQ(recognise_cdn(headers), c.network) << c.headers.front().first;
    }
}

TEST(ServerInfo, FirstAnswerSticksWhileLaterAnswersReplace) {
    ServerInfo server;
    EXPECT_FALSE(server.snapshot());

    server.note_first_answer(answer("https://h/f", {{"cf-ray", "1"}}, "203.0.113.7"));
    auto copy = server.snapshot();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->cdn, "Cloudflare");
    EXPECT_EQ(copy->address, "203.0.113.7");
    // No connection time has been noted, so an address alone gives a snapshot without a round
    // trip.
    EXPECT_FALSE(copy->rtt);

    // Offers another network and another address. Both are ignored, because the first answer has
    // already filled them.
    server.note_first_answer(answer("http://h/f", {{"x-amz-cf-id", "1"}}, "198.51.100.1"));
    EXPECT_EQ(server.snapshot()->cdn, "Cloudflare");
    EXPECT_EQ(server.snapshot()->address, "203.0.113.7");

    // An answer without an address or a network keeps both.
    server.note_answer(answer("http://h/f", {}));
    EXPECT_EQ(server.snapshot()->cdn, "Cloudflare");
    EXPECT_EQ(server.snapshot()->address, "203.0.113.7");

    server.note_answer(answer("https://h/f", {{"x-amz-cf-id", "1"}}, "2001:db8::1"));
    EXPECT_EQ(server.snapshot()->cdn, "Amazon CloudFront");
    EXPECT_EQ(server.snapshot()->address, "2001:db8::1");
}

TEST(ServerInfo, SnapshotHalvesTheFastestSetUpOverHttps) {
    ServerInfo server;
    // The times go in before any answer, and out of order: the slower 95ms comes after 81ms and
    // must not replace it.
    server.note_connect_time(90ms);
    EXPECT_FALSE(server.snapshot());  // nothing recognised yet
    server.note_connect_time(81ms);
    server.note_connect_time(95ms);
    server.set_proxied(true);

    server.note_answer(answer("https://h/f", {}));
    auto copy = server.snapshot();
    ASSERT_TRUE(copy);
    // The fastest of 90, 81 and 95 is 81ms, and over https half of it counts: 40.5ms, written as
    // 40'500us.
    EXPECT_EQ(copy->rtt, 40'500us);
    EXPECT_TRUE(copy->proxied);
    EXPECT_FALSE(copy->address);
    EXPECT_FALSE(copy->cdn);

    // The same times now give the whole 81ms, so the halving follows the scheme of the latest
    // answer and is worked out when the snapshot is taken.
    server.note_answer(answer("http://h/f", {}));
    EXPECT_EQ(server.snapshot()->rtt, 81ms);

    ServerInfo odd;
    odd.note_connect_time(3ns);
    odd.note_answer(answer("https://h/f", {}));
    EXPECT_EQ(odd.snapshot()->rtt, 1ns);  // truncated

    ServerInfo unknown;
    // The header would be recognised as Google, yet a network alone does not make a snapshot.
    unknown.note_answer(answer("https://h/f", {{"server", "gws"}}));
    EXPECT_FALSE(unknown.snapshot());  // neither a time nor an address
}

}  // namespace
}  // namespace harvel::engine
