// One request's road to the file over a loopback server: pages that lead on,
// pages that stand in for the file, statuses, unlabelled files, body
// requests, cookies, hops between Drive hosts, and cancellation.
#include "engine/request/request_step.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/tests/rig/request_step.h"

namespace harvel::engine {
namespace {

using namespace test;
using harvel::testing::Body;
using harvel::testing::Echo;
using harvel::testing::Framing;
using harvel::testing::Header;
using harvel::testing::HttpServer;
using harvel::testing::Redirect;
using harvel::testing::Refresh;
using harvel::testing::RequestContext;
using harvel::testing::RouteOptions;
using harvel::testing::Stall;
using std::chrono::seconds;

const std::string zip_bytes = std::string("PK\x03\x04", 4) + std::string(2000, 'z');

struct StepCall {
    Url url;
    HeaderMap headers{};
    std::optional<std::vector<std::uint8_t>> body{};
    bool file_expected = true;
    CancellationToken cancel{};
};

struct Stepped {
    std::expected<RequestOutcome, DownloadError> result;
    std::string body;  // the outcome's body, read to its end
};

asio::awaitable<Stepped> step_and_read(HttpClient client, StepCall call) {
    auto stepping = request_step(client, call.cancel, call.url, call.headers, call.body, true,
                                 call.file_expected);
    auto outcome = co_await std::move(stepping);
    Stepped stepped;
    auto reading = body_of(outcome);
    stepped.body = co_await std::move(reading);
    stepped.result = std::move(outcome);
    co_return stepped;
}

class RequestStep : public ::testing::Test {
protected:
    Stepped step(StepCall call) {
        return run_on_strand(*rig.runtime, step_and_read(*rig.client, std::move(call)));
    }
    Stepped step(const std::string& target) {
        return step(StepCall{.url = url_of(server->url(target))});
    }

    std::string drive_url(const std::string& host, const std::string& target) const {
        return "http://" + host + ":" + std::to_string(server->port()) + target;
    }
    std::size_t requests_to(std::string_view path) const {
        std::size_t count = 0;
        for (const auto& record : server->requests()) count += record.head.path() == path;
        return count;
    }

    std::unique_ptr<HttpServer> server = start_server();
    StepRig rig;
};

std::string error_of(const Stepped& stepped) {
    return stepped.result ? "(outcome)" : stepped.result.error().diagnostic();
}

TEST_F(RequestStep, PagesThatPointElsewhereAreFollowedToTheFile) {
    server->put("/file", Body::bytes(zip_bytes));
    server->set_route("/file", RouteOptions{.content_type = "application/zip"});
    server->put("/wait", Body::bytes("<html>one moment</html>"));
    server->set_route("/wait", RouteOptions{.refresh = Refresh{.delay = seconds(1), .url = "/file"},
                                            .content_type = "text/html"});
    server->put("/meta", Body::bytes(""));
    server->set_route("/meta", RouteOptions{.meta_refresh = Refresh{.url = "/file"}});
    for (const std::string start : {"/wait", "/meta"}) {
        const Stepped stepped = step(start);
        ASSERT_TRUE(stepped.result) << start << ": " << error_of(stepped);
        EXPECT_EQ(stepped.result->response.head.status, 200);
        EXPECT_EQ(stepped.result->response.head.url.path(), "/file") << start;
        EXPECT_EQ(stepped.body, zip_bytes) << start;
    }
}

TEST_F(RequestStep, AWebPageWhereAFileWasExpectedFailsWithoutReadingPastTheLimit) {
    // Each page stalls past what the step may read: a step that read on would
    // fail with the client's read time-out instead of WebPage.
    const std::string page = "<!DOCTYPE html><html><body>" + std::string(1 << 20, 'x');
    server->put("/long", Body::bytes(page));
    server->set_route("/long", RouteOptions{.framing = Framing::Chunked,
                                            .content_type = "text/html",
                                            .stall_body = Stall{.after = 300'000}});
    server->put("/announced", Body::bytes(page.substr(0, 300'000)));
    server->set_route("/announced",
                      RouteOptions{.content_type = "text/html", .stall_body = Stall{.after = 0}});
    for (const std::string target : {"/long", "/announced"}) {
        EXPECT_EQ(error_of(step(target)), "WebPage") << target;
        EXPECT_EQ(requests_to(target), 1u) << target;
    }
}

TEST_F(RequestStep, UnusableStatusesBecomeTheirErrors) {
    server->put("/s", Body::bytes("answer"));
    struct Case {
        std::string query;
        std::string error;
    };
    const Case cases[] = {
        {"status=503&retry_after=120", "ServerBusy(503, 120000000000ns)"},
        {"status=429", "ServerBusy(429, None)"},
        {"status=403&header=cf-mitigated:challenge", "BotCheck"},
        {"status=403", "HttpStatus(403)"},
        {"status=404", "HttpStatus(404)"},
        {"status=500", "HttpStatus(500)"},
        {"status=302", "HttpStatus(302)"},  // no Location: the client hands it back
    };
    for (const Case& c : cases) EXPECT_EQ(error_of(step("/s?" + c.query)), c.error) << c.query;
}

TEST_F(RequestStep, AnUnlabelledFileIsAskedForAgainAndTakenUninspected) {
    server->put("/archive", Body::bytes(zip_bytes));
    const Stepped stepped = step("/archive");
    ASSERT_TRUE(stepped.result) << error_of(stepped);
    EXPECT_EQ(stepped.body, zip_bytes);
    EXPECT_EQ(requests_to("/archive"), 2u);
}

TEST_F(RequestStep, ABodyRequestIsReturnedAsAnswered) {
    server->put("/form", Body::bytes(""));
    server->set_route("/form", RouteOptions{.refresh = Refresh{.url = "/file"},
                                            .meta_refresh = Refresh{.url = "/file"}});
    const std::string form = "a=1&b=2";
    const Stepped stepped =
        step(StepCall{.url = url_of(server->url("/form")),
                      .body = std::vector<std::uint8_t>(form.begin(), form.end())});
    ASSERT_TRUE(stepped.result) << error_of(stepped);
    EXPECT_EQ(stepped.result->response.head.url.path(), "/form");
    EXPECT_NE(stepped.body.find("http-equiv=\"refresh\""), std::string::npos);
    const auto records = server->requests();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].head.method, "POST");
    EXPECT_EQ(records[0].body_size, form.size());
}

TEST_F(RequestStep, CookiesAndCredentialsGoOnlyWhereTheyMay) {
    server->set_route("/echo", RouteOptions{.echo = Echo::Head});
    const Header sets_cookie{"Set-Cookie", "sid=abc; Path=/"};
    server->set_route(
        "/here", RouteOptions{.refresh = Refresh{.url = "/echo"}, .extra_headers = {sets_cookie}});
    server->set_route("/away",
                      RouteOptions{.refresh = Refresh{.url = drive_url("localhost", "/echo")},
                                   .extra_headers = {sets_cookie}});
    server->set_route(
        "/hop", RouteOptions{.redirect = Redirect{.target = drive_url("docs.google.com", "/echo")},
                             .extra_headers = {sets_cookie}});
    struct Case {
        std::string start;
        bool carried;
    };
    const Case cases[] = {
        {server->url("/here"), true},
        {server->url("/away"), false},
        {drive_url("drive.google.com", "/hop"), true},  // handed back, followed by the step
    };
    for (const Case& c : cases) {
        HeaderMap headers{{"Authorization", "Bearer secret"}};
        const Stepped stepped =
            step(StepCall{.url = url_of(c.start), .headers = headers, .file_expected = false});
        ASSERT_TRUE(stepped.result) << c.start << ": " << error_of(stepped);
        const auto& kept = stepped.result->headers;
        EXPECT_EQ(kept.contains("Cookie"), c.carried) << c.start;
        EXPECT_EQ(kept.contains("Authorization"), c.carried) << c.start;
        const auto sent = server->requests().back().head;
        EXPECT_EQ(sent.path(), "/echo");
        EXPECT_EQ(sent.header("Cookie") == "sid=abc", c.carried) << c.start;
        EXPECT_EQ(sent.header("Authorization").has_value(), c.carried) << c.start;
    }
}

TEST_F(RequestStep, HopsBetweenDriveHostsStopAtTheLimit) {
    const std::string drive = drive_url("drive.google.com", "/loop");
    const std::string docs = drive_url("docs.google.com", "/loop");
    server->put("/loop", Body::bytes("never reached"));
    server->set_request_hook([&](const RequestContext& request, RouteOptions& options) {
        const bool at_drive = request.head.header("Host")->starts_with("drive.");
        options.redirect = Redirect{.target = at_drive ? docs : drive};
    });
    EXPECT_EQ(error_of(step(StepCall{.url = url_of(drive)})), "HttpStatus(302)");
    EXPECT_EQ(requests_to("/loop"), 21u);  // the first and 20 followed
}

TEST_F(RequestStep, ADriveConfirmationPageLeadsToTheFile) {
    server->put("/download",
                Body::bytes(R"(<!DOCTYPE html><html><body><form id="download-form" action="/real">)"
                            R"(<input type="hidden" name="id" value="F1le">)"
                            R"(<input type="hidden" name="confirm" value="t">)"
                            R"(</form></body></html>)"));
    server->set_route("/download", RouteOptions{.content_type = "text/html"});
    server->put("/real", Body::bytes(zip_bytes));
    server->set_route("/real", RouteOptions{.content_type = "application/zip"});
    const Stepped stepped =
        step(StepCall{.url = url_of(drive_url("drive.usercontent.google.com",
                                              "/download?id=F1le&export=download"))});
    ASSERT_TRUE(stepped.result) << error_of(stepped);
    EXPECT_EQ(stepped.result->response.head.url.text(),
              drive_url("drive.usercontent.google.com", "/real?id=F1le&confirm=t"));
    EXPECT_EQ(stepped.body, zip_bytes);
}

TEST_F(RequestStep, AFolderLinkFailsBeforeAnyRequest) {
    const Stepped stepped =
        step(StepCall{.url = url_of(drive_url("drive.google.com", "/drive/folders/Abc123"))});
    EXPECT_TRUE(error_of(stepped).starts_with("Site(Folder(")) << error_of(stepped);
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(RequestStep, CancellingDuringARefreshWaitSendsNothingMore) {
    server->put("/slow", Body::bytes("<html>wait</html>"));
    server->set_route("/slow",
                      RouteOptions{.refresh = Refresh{.delay = seconds(30), .url = "/file"},
                                   .content_type = "text/html"});
    StepCall call{.url = url_of(server->url("/slow"))};
    const CancellationToken cancel = call.cancel;
    auto stepping = spawn_on_strand(*rig.runtime, step_and_read(*rig.client, std::move(call)));
    ASSERT_TRUE(server->wait_until([](const auto& counters) { return counters.requests >= 1; }));
    // Most likely inside the wait by now; a cancellation that comes sooner
    // ends the step the same way.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    cancel.cancel();
    EXPECT_EQ(error_of(stepping.get()), "Cancelled");
    EXPECT_EQ(server->requests().size(), 1u);
}

}  // namespace
}  // namespace harvel::engine
