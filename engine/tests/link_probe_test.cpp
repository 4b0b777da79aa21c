// The link probe against the loopback server: what it learns of a link,
// the open answer it hands to the download, its two fall-backs (the
// program's own agent after a 403, the browser-like client after a bot
// check), web pages standing in for files, the link resolver, and what the
// list keeps of a failure.

#include "engine/tasks/link_probe.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "engine/net/browser_client_for_download.h"
#include "engine/request/link_resolver.h"
#include "engine/tests/rig/download.h"
#include "engine/tests/rig/http.h"
#include "engine/tests/rig/link_resolver.h"

namespace harvel::engine {
namespace {

using test::file_size;
using test::seed;
using test::sha256_hex;
using test::source_sha256;
using harvel::testing::Body;
using harvel::testing::Header;
using harvel::testing::RequestContext;
using harvel::testing::RouteOptions;
using test::ScriptedLinkResolver;
using test::url_of;

using Probed = std::expected<LinkAnswer, DownloadError>;

constexpr std::string_view program_agent = "Harvel/1.0";

std::string kind_of(const Probed& probed) {
    return probed ? std::string("answer") : probed.error().diagnostic();
}

class LinkProbe : public test::DownloadRig {
protected:
    LinkProbe() {
        server->set_request_hook([](const RequestContext& request, RouteOptions& route) {
            const std::string_view path = request.head.path();
            const bool browser = request.head.header("Sec-Fetch-Mode").has_value();
            const bool program = request.head.header("User-Agent") == program_agent;
            if (path == "/program-only" && !program) route.status = 403;
            if (path == "/refused") route.status = 403;
            if ((path == "/bot-check" && !browser) || path == "/bot-check-always") {
                route.status = 403;
                route.extra_headers.push_back(Header{"cf-mitigated", "challenge"});
            }
        });
        for (const char* path : {"/program-only", "/refused", "/bot-check", "/bot-check-always"})
            server->put(path, Body::bytes("the file"));
    }

    Probed probe(const std::string& address, DownloadOptions options, HeaderMap headers = {}) {
        return runtime->block_on(probe_link(url_of(address), std::move(headers),
                                            std::move(options), CancellationToken()));
    }

    std::string read_body(Response& response) {
        auto reading = test::read_all(response.body);
        test::ReadBody read = runtime->block_on(std::move(reading));
        EXPECT_FALSE(read.error.has_value());
        return read.bytes;
    }

    std::vector<harvel::testing::RequestRecord> requests_to(std::string_view path) const {
        std::vector<harvel::testing::RequestRecord> found;
        for (auto& record : server->requests()) {
            if (record.head.path() == path) found.push_back(record);
        }
        return found;
    }
};

TEST_F(LinkProbe, TheOpenAnswerIsReadByTheDownloadFromItsFirstByte) {
    // The name asks for the web-page peek, so bytes were read before the
    // download takes the answer over.
    server->put("/archive.zip", Body::generated(seed, file_size));
    server->set_route("/archive.zip", RouteOptions{.content_type = "application/octet-stream"});
    const std::string address = server->url("/archive.zip");

    Probed probed = probe(address, options());
    ASSERT_TRUE(probed) << kind_of(probed);
    EXPECT_EQ(probed->size, file_size);
    EXPECT_EQ(probed->file_name, "archive.zip");
    EXPECT_EQ(probed->url.text(), address);
    EXPECT_FALSE(probed->is_web_page);
    ASSERT_TRUE(probed->server.has_value());
    EXPECT_EQ(probed->server->address, "127.0.0.1");
    ASSERT_TRUE(probed->continuation.has_value());

    auto handle = Download::start_with_answer(runtime->executor(), into_folder(address), options(),
                                              std::move(probed->continuation));
    const TaskResult result = wait(handle);
    ASSERT_TRUE(result) << result.error().text();
    EXPECT_EQ(sha256_hex(harvel::testing::read_file(result->path)), source_sha256());
    std::size_t whole_file_requests = 0;
    for (const auto& record : requests_to("/archive.zip")) {
        if (!record.head.header("Range")) ++whole_file_requests;
    }
    EXPECT_EQ(whole_file_requests, 1u);
}

TEST_F(LinkProbe, APartialAnswerGivesItsTotalAndIsKeptOnlyFromByteZero) {
    struct Case {
        const char* content_range;
        std::optional<std::uint64_t> size;
        bool continuation;
    };
    const Case cases[] = {
        {"bytes 0-0/1000", 1000, true},
        {"bytes 10-20/1000", 1000, false},
        {"bytes 0-7/*", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content_range);
        server->put("/partial", Body::bytes("x"));
        server->set_route("/partial",
                          RouteOptions{.status = 206,
                                       .extra_headers = {Header{"Content-Range", c.content_range}}});
        Probed probed = probe(server->url("/partial"), options());
        ASSERT_TRUE(probed) << kind_of(probed);
        EXPECT_EQ(probed->size, c.size);
        EXPECT_EQ(probed->continuation.has_value(), c.continuation);
    }
    server->set_route("/partial",
                      RouteOptions{.status = 206, .extra_headers = {Header{"Content-Range", "lots"}}});
    Probed broken = probe(server->url("/partial"), options());
    ASSERT_FALSE(broken);
    EXPECT_TRUE(broken.error().is<DownloadError::BadRange>()) << kind_of(broken);
}

TEST_F(LinkProbe, A403IsAskedOnceMoreWithTheFallbackAgent) {
    struct Case {
        const char* path;
        bool fallback;
        std::optional<std::uint16_t> refused;  // none: answered
        std::size_t requests;
    };
    const Case cases[] = {
        {"/program-only", true, std::nullopt, 2},
        {"/program-only", false, 403, 1},
        {"/refused", true, 403, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.fallback ? " with fallback" : ""));
        const std::size_t before = requests_to(c.path).size();
        DownloadOptions with = options();
        if (c.fallback) with.fallback_agent = std::string(program_agent);
        Probed probed = probe(server->url(c.path), with);
        const auto requests = requests_to(c.path);
        ASSERT_EQ(requests.size() - before, c.requests);
        if (c.refused) {
            ASSERT_FALSE(probed);
            const auto* status = probed.error().get<DownloadError::HttpStatus>();
            ASSERT_NE(status, nullptr) << kind_of(probed);
            EXPECT_EQ(status->status, *c.refused);
        } else {
            ASSERT_TRUE(probed) << kind_of(probed);
            EXPECT_EQ(requests.back().head.header("User-Agent"), program_agent);
        }
    }
}

TEST_F(LinkProbe, ABotCheckIsAskedOnceMoreTheWayABrowserConnects) {
    Probed probed = probe(server->url("/bot-check"), options());
    ASSERT_TRUE(probed) << kind_of(probed);
    ASSERT_TRUE(probed->continuation.has_value());
    EXPECT_NE(probed->continuation->browser_client, nullptr);
    EXPECT_EQ(read_body(probed->continuation->response), "the file");
    EXPECT_EQ(requests_to("/bot-check").size(), 2u);

    Probed refused = probe(server->url("/bot-check-always"), options());
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().is<DownloadError::BotCheck>()) << kind_of(refused);
    EXPECT_EQ(requests_to("/bot-check-always").size(), 2u);
}

TEST_F(LinkProbe, AWebPageStandsInForAFileOnlyWhereAFileIsExpected) {
    const std::string html = "<!doctype html><html><body>wait</body></html>";
    server->put("/page.zip", Body::bytes(html));
    server->set_route("/page.zip", RouteOptions{.content_type = "text/html"});
    for (const char* path : {"/html-body.zip", "/html-body.doc"}) {
        server->put(path, Body::bytes(html));
        server->set_route(path, RouteOptions{.content_type = "application/octet-stream"});
    }
    server->put("/page", Body::bytes(html));
    server->set_route("/page", RouteOptions{.content_type = "text/html"});

    struct Case {
        const char* path;
        std::optional<std::string> expected_type;
        bool web_page_error;
        bool is_web_page;
    };
    const Case cases[] = {
        {"/page.zip", std::nullopt, true, false},
        {"/html-body.zip", std::nullopt, true, false},
        // Old office names are also used for pages saved as documents.
        {"/html-body.doc", std::nullopt, false, false},
        {"/page", std::nullopt, false, true},
        {"/html-body.zip", "text/html; charset=utf-8", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.expected_type.value_or("-"));
        DownloadOptions with = options();
        with.reported_type = c.expected_type;
        Probed probed = probe(server->url(c.path), with);
        if (c.web_page_error) {
            ASSERT_FALSE(probed);
            EXPECT_TRUE(probed.error().is<DownloadError::WebPage>()) << kind_of(probed);
            continue;
        }
        ASSERT_TRUE(probed) << kind_of(probed);
        EXPECT_EQ(probed->is_web_page, c.is_web_page);
        ASSERT_TRUE(probed->continuation.has_value());
        EXPECT_EQ(read_body(probed->continuation->response), html);
    }
}

TEST_F(LinkProbe, AnAnswerWithoutATypeIsNamedByItsFirstBytes) {
    const std::string ogg = "OggS" + std::string(5000, 'o');
    server->put("/listen", Body::bytes(ogg));
    Probed probed = probe(server->url("/listen"), options());
    ASSERT_TRUE(probed) << kind_of(probed);
    EXPECT_EQ(probed->file_name, "listen.ogg");
    ASSERT_TRUE(probed->continuation.has_value());
    EXPECT_EQ(read_body(probed->continuation->response), ogg);
}

TEST_F(LinkProbe, TheLinkResolverHasTheFirstSay) {
    server->put("/unlocked", Body::bytes("from the service"));
    server->set_route("/unlocked", RouteOptions{.framing = harvel::testing::Framing::Chunked});
    const HeaderMap caller_headers = {{"X-Caller", "secret"}};
    const std::string link = server->url("/file.bin");

    DownloadOptions unlocking = options();
    unlocking.link_resolver = std::make_shared<ScriptedLinkResolver>(FirstRequestHint{
        .url = url_of(server->url("/unlocked")),
        .headers = {},
        .suggested_name = "named by the service.bin",
        .connection_limit = std::nullopt,
        .size = 4242});
    Probed unlocked = probe(link, unlocking, caller_headers);
    ASSERT_TRUE(unlocked) << kind_of(unlocked);
    EXPECT_EQ(unlocked->url.text(), server->url("/unlocked"));
    EXPECT_EQ(unlocked->file_name, "named by the service.bin");
    EXPECT_EQ(unlocked->size, 4242u);
    ASSERT_EQ(requests_to("/unlocked").size(), 1u);
    EXPECT_FALSE(requests_to("/unlocked").front().head.header("X-Caller").has_value());
    // The download started from the link takes the answer over.
    ASSERT_TRUE(unlocked->continuation.has_value());
    EXPECT_EQ(unlocked->continuation->address, link);

    DownloadOptions declining = options();
    declining.link_resolver = std::make_shared<ScriptedLinkResolver>(std::monostate{});
    Probed declined = probe(link, declining, caller_headers);
    ASSERT_TRUE(declined) << kind_of(declined);
    EXPECT_EQ(declined->url.text(), link);
    EXPECT_EQ(requests_to("/file.bin").back().head.header("X-Caller"), "secret");

    DownloadOptions refusing = options();
    const SiteError refusal{SiteError::Service{"Service", DebridError{.kind = DebridError::Kind::Other, .text = "no credit left", .wait = {}}, std::nullopt}};
    refusing.link_resolver = std::make_shared<ScriptedLinkResolver>(refusal);
    Probed refused = probe(link, refusing);
    ASSERT_FALSE(refused);
    const auto* site = refused.error().get<DownloadError::Site>();
    ASSERT_NE(site, nullptr) << kind_of(refused);
    EXPECT_EQ(site->error, refusal);
}

TEST_F(LinkProbe, AResolversAddressIsNotAskedAgainAsABrowser) {
    DownloadOptions unlocking = options();
    unlocking.link_resolver = std::make_shared<ScriptedLinkResolver>(
        FirstRequestHint{.url = url_of(server->url("/bot-check")),
                         .headers = {},
                         .suggested_name = std::nullopt,
                         .connection_limit = std::nullopt,
                         .size = std::nullopt});
    Probed probed = probe(server->url("/file.bin"), unlocking);
    ASSERT_FALSE(probed);
    EXPECT_TRUE(probed.error().is<DownloadError::BotCheck>()) << kind_of(probed);
    EXPECT_EQ(requests_to("/bot-check").size(), 1u);
}

TEST_F(LinkProbe, CancellingDropsTheRequestInFlight) {
    server->set_route("/file.bin",
                      RouteOptions{.stall_head = harvel::testing::kUntilClientGivesUp});
    CancellationToken cancel;
    auto probing = asio::co_spawn(runtime->executor(),
                                  probe_link(url_of(server->url("/file.bin")), {}, options(), cancel),
                                  asio::use_future);
    ASSERT_TRUE(server->wait_until([](const auto& counters) { return counters.requests == 1; }));
    cancel.cancel();
    const Probed probed = probing.get();
    ASSERT_FALSE(probed);
    EXPECT_TRUE(probed.error().is<DownloadError::Cancelled>()) << kind_of(probed);
    EXPECT_TRUE(server->wait_until([](const auto& counters) { return counters.open == 0; }));
}

TEST(ProbeOutcome, TheListKeepsACompactFailure) {
    using Kind = ProbeFailure::Kind;
    struct Case {
        DownloadError error;
        Kind kind;
        std::optional<std::uint16_t> status;
    };
    const Case cases[] = {
        {DownloadError::HttpStatus{401}, Kind::Refused, 401},
        {DownloadError::HttpStatus{403}, Kind::Refused, 403},
        {DownloadError::HttpStatus{404}, Kind::Gone, 404},
        {DownloadError::HttpStatus{410}, Kind::Gone, 410},
        {DownloadError::HttpStatus{503}, Kind::Busy, 503},
        {DownloadError::ServerBusy{429, std::nullopt}, Kind::Busy, 429},
        {DownloadError::HttpStatus{500}, Kind::Other, std::nullopt},
        {DownloadError::WebPage{}, Kind::Other, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error.diagnostic());
        const ProbeFailure failure = compact_probe_outcome(c.error);
        EXPECT_EQ(failure.kind, c.kind);
        EXPECT_EQ(failure.status, c.status);
        EXPECT_EQ(failure.text, c.error.text());
    }
}

}  // namespace
}  // namespace harvel::engine
