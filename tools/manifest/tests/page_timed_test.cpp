// The timed page read against the loopback server: nothing sent for an
// address that does not parse, nothing back from a read past its limit,
// and the body with its final address after redirects, sent with the
// request's user agent.

#include <gtest/gtest.h>

#include "engine/tests/rig/dns.h"
#include "testing/http_server.h"
#include "tools/manifest/page_timed.h"
#include "tools/manifest/tests/fetch_options.h"

namespace harvel::tools::manifest {
namespace {

using harvel::testing::Body;
using harvel::testing::HttpServer;

engine::DownloadOptions options() { return test::fetch_options(); }

std::optional<FetchedText> read(const std::string& address, PageContext request = {},
                                std::chrono::steady_clock::duration limit = page_limit) {
    return engine::test::run_async(fetch_page_timed(address, std::move(request), options(), limit));
}

class PageTimed : public ::testing::Test {
  protected:
    void SetUp() override {
        auto started = HttpServer::start();
        ASSERT_TRUE(started);
        server = std::move(*started);
        server->put("/page.html", Body::bytes(page));
    }
    std::unique_ptr<HttpServer> server;
    const std::string page = std::string(64 * 1024, 'p');
};

TEST_F(PageTimed, AnAddressWithoutASchemeSendsNothing) {
    EXPECT_FALSE(read(server->authority() + "/page.html"));
    EXPECT_FALSE(read(""));
    EXPECT_EQ(server->counters().connections, 0u);
}

TEST_F(PageTimed, GivesTheBodyAndTheFinalAddressAfterRedirects) {
    const auto got = read(server->url("/page.html?redirect=2"));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->text, page);
    const auto requests = server->requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(got->final_address, server->url(std::string(requests.back().head.target)));
}

TEST_F(PageTimed, ABodyTooSlowForTheLimitGivesNothingAndIsDropped) {
    for (const char* query : {"stall=60000&stall_at=1000", "rate=8000"}) {
        SCOPED_TRACE(query);
        EXPECT_FALSE(read(server->url(std::string("/page.html?") + query), {}, std::chrono::seconds(1)));
        EXPECT_TRUE(server->wait_until([](const auto& counters) { return counters.open == 0; }));
    }
    // The same slow answer within a limit it fits in.
    EXPECT_TRUE(read(server->url("/page.html?rate=200000"), {}, std::chrono::seconds(20)));
}

TEST_F(PageTimed, TheRequestsAgentReplacesTheOptionsEvenWhenEmpty) {
    struct Case {
        std::optional<std::string> agent;
        std::string sent;
    };
    for (const Case& c : {Case{std::nullopt, "OptionsAgent/1"}, Case{"PageAgent/2", "PageAgent/2"}, Case{"", ""}}) {
        SCOPED_TRACE(c.sent);
        PageContext request;
        request.user_agent = c.agent;
        const auto got = read(server->url("/page.html?echo=head"), request);
        ASSERT_TRUE(got);
        // An empty agent is on the wire as an empty header, neither left
        // out nor replaced by the options' one or a default.
        EXPECT_EQ(server->requests().back().head.header("User-Agent"), std::optional<std::string_view>(c.sent));
    }
}

}  // namespace
}  // namespace harvel::tools::manifest
