// The first connection of a fresh download against the loopback server:
// the answer the information window got, the link resolver, retries, the
// program's own agent after a 403, the address where the browser's own
// download ended, and the browser-like client after a bot check or a 412,
// each with the log lines that explain it.
#include "engine/tasks/first_connection.h"

#include <gtest/gtest.h>

#include "engine/http/retry_rules.h"
#include "engine/net/browser_client_for_download.h"
#include "engine/request/download_client.h"
#include "engine/request/download_context.h"
#include "engine/request/link_resolver.h"
#include "engine/tests/rig/http.h"
#include "engine/tests/rig/link_resolver.h"
#include "engine/tests/rig/request_step.h"

namespace harvel::engine {
namespace {

using namespace test;
using harvel::testing::Body;
using harvel::testing::Header;
using harvel::testing::RequestContext;
using harvel::testing::RouteOptions;

constexpr std::string_view program_agent = "Harvel/1.0";

struct Outcome {
    std::expected<FirstAnswer, DownloadError> answer;
    std::shared_ptr<DownloadShared> shared;
    DownloadOptions options;  // as the stage left them

    std::vector<std::string> log() const {
        std::lock_guard lock(shared->progress_mutex);
        std::vector<std::string> lines;
        for (const LogLine& line : shared->progress.log) lines.push_back(line.text);
        return lines;
    }
    bool logged(const std::string& line) const {
        const auto lines = log();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

std::string text_of(DownloadError error) { return error.text(); }

// The stage's result in a form a spawned task can hand back (the first
// answer holds a client, which has no empty state).
asio::awaitable<std::optional<std::expected<FirstAnswer, DownloadError>>> boxed(
    DownloadRequest request, DownloadOptions& options, std::optional<PrefetchedAnswer> prefetched,
    std::shared_ptr<DownloadShared> shared) {
    auto connecting =
        first_connection(std::move(request), options, std::move(prefetched), std::move(shared), {});
    auto answer = co_await std::move(connecting);
    co_return std::optional(std::move(answer));
}

class FirstConnection : public ::testing::Test {
protected:
    FirstConnection() {
        server->put("/file", Body::bytes("the file"));
        server->set_route("/file", RouteOptions{.content_type = "application/zip"});
        // A site that lets only a browser-like request through.
        server->set_request_hook([](const RequestContext& request, RouteOptions& route) {
            const std::string_view path = request.head.path();
            const bool browser = request.head.header("Sec-Fetch-Mode").has_value();
            const bool program = request.head.header("User-Agent") == program_agent;
            if (path == "/412" && !browser) route.status = 412;
            if (path == "/bot-check" && !browser) {
                route.status = 403;
                route.extra_headers.push_back(Header{"cf-mitigated", "challenge"});
            }
            if (path == "/bot-check-always") {
                route.status = 403;
                route.extra_headers.push_back(Header{"cf-mitigated", "challenge"});
            }
            if (path == "/program-only" && !program) route.status = 403;
        });
        for (const char* path : {"/412", "/bot-check", "/bot-check-always", "/program-only"})
            server->put(path, Body::bytes("the file"));
    }
    ~FirstConnection() override {
        settle_transfer_thread();
        runtime.reset();
        settle_transfer_thread();
    }

    static DownloadOptions options() {
        DownloadOptions options = DownloadOptions::defaults();
        options.retry_delay = std::chrono::milliseconds(0);
        return options;
    }

    Outcome connect(const std::string& address, DownloadOptions options,
                    std::optional<PrefetchedAnswer> prefetched = std::nullopt,
                    Destination destination = {Destination::Folder{"/nonexistent"}}) {
        DownloadRequest request{
            .url = url_of(address), .destination = std::move(destination), .headers = {}};
        auto shared = std::make_shared<DownloadShared>(request.url);
        auto answer =
            run_on_strand(*runtime, boxed(request, options, std::move(prefetched), shared));
        return Outcome{std::move(*answer), std::move(shared), std::move(options)};
    }

    std::string read_body(FirstAnswer& answer) {
        auto read = run_on_strand(*runtime, read_all(answer.response.body));
        EXPECT_FALSE(read.error.has_value());
        return read.bytes;
    }

    PrefetchedAnswer prefetch(const std::string& address, std::chrono::seconds age) {
        auto client = standalone_client(options(), url_of(address));
        EXPECT_TRUE(client.has_value());
        Request request{.url = url_of(address)};
        auto response = run_on_strand(*runtime, client->send(std::move(request), {}));
        EXPECT_TRUE(response.has_value());
        return PrefetchedAnswer{.address = address,
                                .answered_at = std::chrono::steady_clock::now() - age,
                                .response = std::move(*response),
                                .request_headers = {},
                                .elapsed = std::chrono::milliseconds(1),
                                .client = *client,
                                .get_set = std::make_shared<GetSet>(),
                                .server = client->server(),
                                .browser_client = nullptr,
                                .hint = std::nullopt};
    }

    std::optional<Runtime> runtime{std::in_place};
    std::unique_ptr<harvel::testing::HttpServer> server = start_server();
};

TEST_F(FirstConnection, AFreshPrefetchedAnswerForTheSameAddressIsReadOn) {
    struct Case {
        const char* name;
        std::string prefetched;  // the address it was asked for
        std::string asked;
        std::chrono::seconds age;
        bool reused;
    };
    const std::string file = server->url("/file");
    const std::string page = server->url("/file?content_type=text/html");
    const std::string named_page =
        server->url("/file?content_type=text/html&content_disposition=attachment");
    const Case cases[] = {
        {"fresh", file, file, std::chrono::seconds(0), true},
        {"900 s old", file, file, std::chrono::seconds(900), false},
        {"another query", file, file + "?a=1", std::chrono::seconds(0), false},
        {"a trailing slash", file, file + "/", std::chrono::seconds(0), false},
        {"a page where a file is expected", page, page, std::chrono::seconds(0), false},
        {"a page that names its file", named_page, named_page, std::chrono::seconds(0), true},
    };
    const std::string reused_line =
        "Connection 1: continuing from the answer the file's information window got";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrefetchedAnswer answer = prefetch(c.prefetched, c.age);
        const std::size_t before = server->requests().size();
        Outcome outcome = connect(c.asked, options(), std::move(answer),
                                  {Destination::NamedFile{"/nonexistent/file.zip"}});
        EXPECT_EQ(server->requests().size() - before, c.reused ? 0u : 1u);
        EXPECT_EQ(outcome.logged(reused_line), c.reused);
        if (c.reused) {
            ASSERT_TRUE(outcome.answer.has_value());
            EXPECT_EQ(read_body(*outcome.answer), "the file");
        }
    }
}

TEST_F(FirstConnection, APrefetchedAnswerLastsUnder900Seconds) {
    const std::string file = server->url("/file");
    const PrefetchedAnswer answer = prefetch(file, std::chrono::seconds(0));
    const auto at = answer.answered_at;
    EXPECT_TRUE(
        prefetched_fits(answer, url_of(file), true, at + std::chrono::milliseconds(899'999)));
    EXPECT_FALSE(prefetched_fits(answer, url_of(file), true, at + std::chrono::seconds(900)));
}

TEST_F(FirstConnection, TheLinkResolverIsAskedFirst) {
    const SiteError refusal{SiteError::Service{"Service", DebridError{.kind = DebridError::Kind::Other, .text = "this link is dead", .wait = {}}, std::nullopt}};
    const FirstRequestHint hint{.url = url_of(server->url("/file")),
                                .headers = {{"X-Hint", "1"}},
                                .suggested_name = std::nullopt,
                                .connection_limit = 2};
    {
        DownloadOptions failing = options();
        failing.link_resolver = std::make_shared<ScriptedLinkResolver>(refusal);
        Outcome outcome = connect(server->url("/elsewhere"), failing);
        ASSERT_FALSE(outcome.answer.has_value());
        const auto* site = outcome.answer.error().get<DownloadError::Site>();
        ASSERT_NE(site, nullptr) << outcome.answer.error().diagnostic();
        EXPECT_EQ(site->error, refusal);
        EXPECT_TRUE(outcome.logged("Service: looking the link up"));
        EXPECT_TRUE(server->requests().empty());
    }
    DownloadOptions hinting = options();
    hinting.link_resolver = std::make_shared<ScriptedLinkResolver>(hint);
    Outcome outcome = connect(server->url("/elsewhere"), hinting);
    ASSERT_TRUE(outcome.answer.has_value()) << outcome.answer.error().text();
    EXPECT_EQ(outcome.answer->response.head.url.text(), server->url("/file"));
    ASSERT_TRUE(outcome.answer->hint.has_value());
    EXPECT_EQ(outcome.answer->hint->connection_limit, 2u);
    EXPECT_TRUE(outcome.logged("Service: the file is at " + server->url("/file")));
    EXPECT_EQ(server->requests().back().head.header("X-Hint").value_or(""), "1");
    std::lock_guard lock(outcome.shared->progress_mutex);
    EXPECT_FALSE(outcome.shared->progress.resolver_report.has_value());
}

TEST_F(FirstConnection, TransientFailuresAreRetriedAsOftenAsTheOptionsSay) {
    for (const std::uint32_t retries : {0u, 5u}) {
        SCOPED_TRACE(retries);
        DownloadOptions limited = options();
        limited.retries = retries;
        const std::size_t before = server->requests().size();
        Outcome outcome = connect(server->url("/file?max_conns=0&refuse=reset"), limited);
        ASSERT_FALSE(outcome.answer.has_value());
        EXPECT_TRUE(outcome.answer.error().is_transient()) << outcome.answer.error().diagnostic();
        EXPECT_EQ(server->requests().size() - before, retries + 1);
        const auto lines = outcome.log();
        const auto retried = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.starts_with("Connection 1: ") && l.ends_with("; retrying");
        });
        EXPECT_EQ(retried, retries);
    }
}

TEST_F(FirstConnection, A403ForTheBrowsersAgentAsksOnceMoreAsTheProgram) {
    struct Case {
        const char* name;
        const char* path;
        bool fallback_agent;
        bool answered;
        std::size_t requests;
    };
    const Case cases[] = {
        {"only the browser's agent refused", "/program-only", true, true, 2},
        {"no program agent to fall back to", "/program-only", false, false, 1},
        {"the program refused too", "/file?status=403", true, false, 2},
    };
    const std::string line = "The server refused the browser's User-Agent; asking as Harvel";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DownloadOptions with_fallback = options();
        if (c.fallback_agent) with_fallback.fallback_agent = std::string(program_agent);
        const std::size_t before = server->requests().size();
        Outcome outcome = connect(server->url(c.path), with_fallback);
        EXPECT_EQ(server->requests().size() - before, c.requests);
        EXPECT_EQ(outcome.logged(line), c.fallback_agent);
        EXPECT_EQ(outcome.answer.has_value(), c.answered);
        if (!c.answered) {
            EXPECT_TRUE(is_forbidden(outcome.answer.error()));
        }
        if (c.fallback_agent) {
            EXPECT_EQ(outcome.options.user_agent, program_agent);
            EXPECT_FALSE(outcome.options.fallback_agent.has_value());
            EXPECT_EQ(server->requests().back().head.header("User-Agent"), program_agent);
        }
        if (c.answered) {
            EXPECT_EQ(outcome.answer->asked_as_program, c.fallback_agent);
        }
    }
}

TEST_F(FirstConnection, ARefusalAsksWhereTheBrowsersDownloadEnded) {
    struct Case {
        const char* name;
        std::string browser_address;
        bool answered;
    };
    const Case cases[] = {
        {"the file is there", server->url("/file"), true},
        {"nothing there either", server->url("/missing"), false},
    };
    const std::string refused = server->url("/file?status=403");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DownloadOptions with_browser = options();
        with_browser.browser_final_url = url_of(c.browser_address);
        Outcome outcome = connect(refused, with_browser);
        EXPECT_TRUE(outcome.logged(refused + ": " + text_of(DownloadError::HttpStatus{403}) +
                                   "; asking where the browser's download ended (" +
                                   c.browser_address + ")"));
        if (c.answered) {
            ASSERT_TRUE(outcome.answer.has_value()) << outcome.answer.error().text();
            EXPECT_EQ(read_body(*outcome.answer), "the file");
            continue;
        }
        EXPECT_TRUE(
            outcome.logged(c.browser_address + ": " + text_of(DownloadError::HttpStatus{404})));
        ASSERT_FALSE(outcome.answer.has_value());
        EXPECT_TRUE(is_forbidden(outcome.answer.error())) << outcome.answer.error().diagnostic();
    }
}

TEST_F(FirstConnection, ABotCheckOrA412AsksOnceMoreTheWayABrowserConnects) {
    struct Case {
        const char* name;
        const char* path;
        bool with_body;
        std::optional<DownloadError> first_error;  // none: the browser-like answer is not asked
        bool answered;
        std::size_t requests;
    };
    const Case cases[] = {
        {"a 412", "/412", false, DownloadError::HttpStatus{412}, true, 2},
        {"a bot check", "/bot-check", false, DownloadError::BotCheck{}, true, 2},
        {"a bot check even for a browser", "/bot-check-always", false, DownloadError::BotCheck{},
         false, 2},
        {"a bot check on a download with a body", "/bot-check", true, std::nullopt, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DownloadOptions guarded = options();
        if (c.with_body) guarded.body = std::vector<std::uint8_t>{'x'};
        const std::string address = server->url(c.path);
        const std::size_t before = server->requests().size();
        Outcome outcome = connect(address, guarded);
        EXPECT_EQ(server->requests().size() - before, c.requests);
        EXPECT_EQ(outcome.answer.has_value(), c.answered);
        if (c.first_error) {
            EXPECT_TRUE(outcome.logged(address + ": " + c.first_error->text() +
                                       "; asking once more the way a browser connects"));
        }
        if (c.answered) {
            EXPECT_TRUE(outcome.logged(address +
                                       ": the browser-like connection got through; downloading "
                                       "on it, one connection"));
            ASSERT_NE(outcome.answer->browser_client, nullptr);
            EXPECT_EQ(read_body(*outcome.answer), "the file");
        } else if (c.first_error) {
            EXPECT_TRUE(outcome.logged(
                address + ", asked the way a browser connects: " + c.first_error->text()));
        }
        if (!c.answered) {
            EXPECT_TRUE(outcome.answer.error().is<DownloadError::BotCheck>())
                << outcome.answer.error().diagnostic();
        }
    }
}

}  // namespace
}  // namespace harvel::engine
