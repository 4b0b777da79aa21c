// A download's requests on the browser-like client: redirects followed up
// to the limit, cookies carried only to the same host and never out of
// https, credentials only where they were given, unusable Locations taken
// as the answer, a client left unbound for this computer kept on it,
// cancellation; and how an answer of that client is judged.
#include "engine/request/browserlike_request.h"

#include <gtest/gtest.h>

#include "engine/tests/rig/http.h"
#include "engine/tests/rig/request_step.h"
#include "engine/web/file_host.h"

namespace harvel::engine {
namespace {

using namespace test;
using harvel::testing::Body;
using harvel::testing::Redirect;
using harvel::testing::RouteOptions;

AdapterBinding loopback_adapter() {
    const NetAdapter lo{.name = "lo", .ipv4 = {asio::ip::make_address_v4("127.0.0.1")}, .index = 1};
    return find_adapter("lo", std::span(&lo, 1));
}

class BrowserlikeRequest : public ::testing::Test {
protected:
    BrowserlikeRequest() { server->put("/file", Body::bytes("the file")); }
    ~BrowserlikeRequest() override {
        settle_transfer_thread();
        runtime.reset();
        settle_transfer_thread();
    }

    BrowserClient client_for(const std::string& address,
                             AdapterBinding binding = AdapterBinding::none()) {
        DownloadOptions options = DownloadOptions::defaults();
        options.pinned_hosts = {{"localhost", {"127.0.0.1"}}};
        options.adapter = std::move(binding);
        auto client = browser_client_for_download(options, url_of(address), {});
        EXPECT_TRUE(client.has_value()) << client.error().text();
        return std::move(*client);
    }

    std::expected<BrowserAnswer, DownloadError> request(const std::string& address,
                                                        HeaderMap headers = {},
                                                        CancellationToken cancel = {}) {
        return run_on_strand(*runtime, browserlike_request(client_for(address), url_of(address),
                                                           std::move(headers), cancel));
    }

    std::optional<Runtime> runtime{std::in_place};
    std::unique_ptr<harvel::testing::HttpServer> server = start_server();
};

TEST_F(BrowserlikeRequest, FollowsTwentyRedirectsAndNoMore) {
    auto followed = request(server->url("/file?redirect=20"));
    ASSERT_TRUE(followed.has_value()) << followed.error().text();
    EXPECT_EQ(followed->response.head.status, 200);
    EXPECT_EQ(followed->response.head.url.text(), server->url("/file?redirect=0"));
    EXPECT_EQ(server->requests().size(), 21u);

    auto too_many = request(server->url("/file?redirect=21"));
    ASSERT_FALSE(too_many.has_value());
    EXPECT_EQ(too_many.error().text(),
              DownloadError(
                  DownloadError::Connection{ConnectionFailure::CannotConnect, "too many redirects"})
                  .text());
    EXPECT_EQ(server->requests().size(), 21u + 21u);
}

TEST_F(BrowserlikeRequest, AnUnusableLocationIsTheAnswer) {
    for (const std::string target : {"ftp://127.0.0.1/file", "http://[bad"}) {
        SCOPED_TRACE(target);
        server->set_route("/moved", RouteOptions{.redirect = Redirect{.target = target}});
        auto answer = request(server->url("/moved"));
        ASSERT_TRUE(answer.has_value()) << answer.error().text();
        EXPECT_EQ(answer->response.head.status, 302);
        EXPECT_EQ(answer->response.head.url.text(), server->url("/moved"));
    }
}

TEST_F(BrowserlikeRequest, CookiesOfARedirectGoOnlyToItsHost) {
    struct Case {
        const char* name;
        const char* location;
        const char* cookie;  // at the next request; empty: none
        bool keeps_authorization;
    };
    const Case cases[] = {
        {"same host", "path", "old=1; k=v", true},
        {"other host", "other_host", "", false},
    };
    const HeaderMap headers = {{"Authorization", "Basic dTpw"}, {"Cookie", "old=1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = server->requests().size();
        const std::string address =
            server->url("/file?redirect=1&header=Set-Cookie:k%3Dv&location=") + c.location;
        auto answer = request(address, headers);
        ASSERT_TRUE(answer.has_value()) << answer.error().text();
        EXPECT_EQ(answer->response.head.status, 200);

        const auto seen = server->requests();
        ASSERT_EQ(seen.size(), before + 2);
        const auto& next = seen.back().head;
        EXPECT_EQ(next.header("Cookie").value_or(""), c.cookie);
        EXPECT_EQ(next.header("Authorization").has_value(), c.keeps_authorization);
        EXPECT_EQ(answer->headers.contains("Authorization"), c.keeps_authorization);
    }
}

TEST_F(BrowserlikeRequest, AClientLeftUnboundForThisComputerStaysOnIt) {
    const std::string address =
        server->url("/file?redirect=1&redirect_to=http%3A%2F%2Ffiles.test%2Ffile");
    BrowserClient client = client_for(address, loopback_adapter());
    ASSERT_TRUE(client.unbound_start);
    auto answer = run_on_strand(*runtime, browserlike_request(client, url_of(address), {}, {}));
    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error().text(),
              "a server on this computer sent the download elsewhere, which would not go "
              "through lo");
    EXPECT_EQ(server->requests().size(), 1u);
}

TEST_F(BrowserlikeRequest, CancellingAWaitingRequestEndsItCancelled) {
    CancellationToken cancel;
    const std::string address = server->url("/file?stall_head=forever");
    auto waiting = spawn_on_strand(
        *runtime, browserlike_request(client_for(address), url_of(address), {}, cancel));
    ASSERT_TRUE(server->wait_until([](const auto& counters) { return counters.requests >= 1; }));
    cancel.cancel();
    auto answer = waiting.get();
    ASSERT_FALSE(answer.has_value());
    EXPECT_TRUE(answer.error().is<DownloadError::Cancelled>()) << answer.error().diagnostic();
}

TEST(BrowserRedirectHeaders, CredentialsAndCookiesStayWhereTheyBelong) {
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        std::optional<std::string> cookie;
        bool keeps_authorization;
    };
    const Case cases[] = {
        {"same place", "http://h.test/a", "http://h.test/b", "old=1; k=v", true},
        {"https to http on one host", "https://h.test/a", "http://h.test/b", std::nullopt, false},
        {"http to https on one host", "http://h.test/a", "https://h.test/b", "k=v", false},
        {"another host", "http://h.test/a", "http://g.test/b", std::nullopt, false},
        {"Drive hosts on one port", "https://drive.google.com/a",
         "https://drive.usercontent.google.com/b", "old=1; k=v", true},
    };
    const HeaderMap headers = {{"Authorization", "Basic dTpw"}, {"Cookie", "old=1"}};
    HeaderList answer;
    answer.add("Set-Cookie", "k=v; Path=/");
    for (const Case& c : cases) {
        const HeaderMap next =
            headers_after_redirect(headers, answer, url_of(c.from), url_of(c.to));
        const auto cookie = next.find("Cookie");
        EXPECT_EQ(cookie == next.end() ? std::nullopt : std::optional(cookie->second), c.cookie)
            << c.name;
        EXPECT_EQ(next.contains("Authorization"), c.keeps_authorization) << c.name;
    }
}

ResponseHead head_of(std::uint16_t status, const std::string& address,
                     const std::vector<std::pair<std::string, std::string>>& headers) {
    ResponseHead head;
    head.status = status;
    head.url = url_of(address);
    for (const auto& [name, value] : headers) head.headers.add(name, value);
    return head;
}

TEST(BrowserAnswer, OnlyTheFileGetsThrough) {
    constexpr int good = -1;
    const int page = DownloadError(DownloadError::WebPage{}).kind();
    const std::string file = "https://files.test/f";
    const std::string file_host_page = "https://" + std::string(file_host_domain) + "/file/abc123";
    struct Case {
        const char* name;
        std::uint16_t status;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string url;
        bool file_expected;
        int expected;  // a kind number, or good
    };
    const Case cases[] = {
        {"a file", 200, {{"Content-Type", "application/zip"}}, file, true, good},
        {"a page where a file is expected", 200, {{"Content-Type", "text/html"}}, file, true, page},
        {"a page where none is expected", 206, {{"Content-Type", "text/html"}}, file, false, good},
        {"a page that names its file",
         200,
         {{"Content-Type", "text/html"}, {"Content-Disposition", "attachment"}},
         file,
         true,
         good},
        {"a file host's page",
         200,
         {{"Content-Type", "application/xhtml+xml"}},
         file_host_page,
         false,
         page},
        {"a bot check",
         403,
         {{"cf-mitigated", "challenge"}},
         file,
         false,
         DownloadError(DownloadError::BotCheck{}).kind()},
        {"refused", 403, {}, file, false, DownloadError(DownloadError::HttpStatus{}).kind()},
    };
    for (const Case& c : cases) {
        const auto verdict =
            check_browser_answer(head_of(c.status, c.url, c.headers), c.file_expected);
        EXPECT_EQ(verdict ? good : verdict.error().kind(), c.expected) << c.name;
    }

    for (const std::uint16_t status : {429, 503}) {
        const auto verdict =
            check_browser_answer(head_of(status, file, {{"Retry-After", "7"}}), true);
        ASSERT_FALSE(verdict.has_value()) << status;
        const auto* busy = verdict.error().get<DownloadError::ServerBusy>();
        ASSERT_NE(busy, nullptr) << verdict.error().diagnostic();
        EXPECT_EQ(busy->status, status);
        EXPECT_EQ(busy->retry_after, std::chrono::seconds(7));
    }
}

}  // namespace
}  // namespace harvel::engine
