// Redirects as the client follows them: credentials stay with their host,
// a POST answered with 303 becomes a GET, the policy decides every hop, and
// a loop ends at the limit.
#include <gtest/gtest.h>

#include "engine/tests/rig/http.h"
#include "testing/http_server.h"

namespace harvel::engine {
namespace {

using namespace test;
using harvel::testing::Echo;
using harvel::testing::HttpServer;
using harvel::testing::Redirect;
using harvel::testing::RouteOptions;

std::unique_ptr<HttpServer> start_server(std::string address = "127.0.0.1", std::uint16_t port = 0) {
    auto server = HttpServer::start({.address = std::move(address), .port = port});
    EXPECT_TRUE(server.has_value());
    return std::move(*server);
}

void serve_echo(HttpServer& server) { server.set_route("/echo", RouteOptions{.echo = Echo::Head}); }

void redirect_to(HttpServer& server, const std::string& target, int status = 302) {
    server.set_route("/go", RouteOptions{.redirect = Redirect{.status = status, .target = target}});
}

std::expected<Response, ClientError> send_and_read(Runtime& runtime, HttpClient& client,
                                                   Request request) {
    return runtime.run([&]() -> asio::awaitable<std::expected<Response, ClientError>> {
        auto response = co_await client.send(std::move(request));
        if (response) co_await read_all(response->body);
        co_return response;
    }());
}

Request with_credentials(std::string address) {
    Request request = get(address);
    request.headers.emplace("Cookie", "session=secret");
    request.headers.emplace("Authorization", "Bearer secret");
    request.headers.emplace("X-Kept", "yes");
    return request;
}

TEST(HttpRedirect, CredentialsNeverFollowToAnotherHostOrPort) {
    auto first = start_server();
    auto same_port_elsewhere = start_server("127.0.0.2", first->port());
    auto other_port = start_server();
    for (auto* server : {first.get(), same_port_elsewhere.get(), other_port.get()}) {
        serve_echo(*server);
    }
    const std::string port = std::to_string(first->port());
    struct Case {
        std::string target;
        HttpServer* reached;
        bool kept;
    };
    const Case cases[] = {
        {"/echo", first.get(), true},
        {"http://files.test:" + port + "/echo", first.get(), false},  // same address, other name
        {"http://other.test:" + port + "/echo", same_port_elsewhere.get(), false},
        {other_port->url("/echo"), other_port.get(), false},
    };
    Runtime runtime;
    auto client = make_client(settings_with(loopback_names()));
    for (const Case& c : cases) {
        redirect_to(*first, c.target);
        auto before = c.reached->requests().size();
        auto response = send_and_read(runtime, client, with_credentials(first->url("/go")));
        ASSERT_TRUE(response.has_value()) << describe(response.error());
        EXPECT_EQ(response->head.status, 200) << c.target;
        EXPECT_EQ(response->visited.size(), 2u);
        const auto records = c.reached->requests();
        ASSERT_GT(records.size(), before) << c.target;
        const auto& head = records.back().head;
        EXPECT_EQ(head.header("Cookie").has_value(), c.kept) << c.target;
        EXPECT_EQ(head.header("Authorization").has_value(), c.kept) << c.target;
        EXPECT_EQ(head.header("X-Kept"), "yes") << c.target;
    }
}

TEST(HttpRedirect, AnExceptionHookKeepsCredentialsBetweenItsListedHostsOnly) {
    auto first = start_server();
    auto second = start_server("127.0.0.2", first->port());
    serve_echo(*second);
    redirect_to(*first, "http://other.test:" + std::to_string(first->port()) + "/echo");
    Runtime runtime;
    for (const bool listed : {true, false}) {
        ClientSettings settings = settings_with(loopback_names());
        const std::string kept_to = listed ? "other.test" : "ther.test";
        settings.keep_credentials = [kept_to](const Url& from, const Url& to) {
            return from.host() == "files.test" && to.host() == kept_to;
        };
        auto client = make_client(std::move(settings));
        const std::string start = "http://files.test:" + std::to_string(first->port()) + "/go";
        auto response = send_and_read(runtime, client, with_credentials(start));
        ASSERT_TRUE(response.has_value()) << describe(response.error());
        EXPECT_EQ(second->requests().back().head.header("Cookie").has_value(), listed);
    }
}

TEST(HttpRedirect, PostAnswered303BecomesAGetWithoutBody) {
    auto server = start_server();
    serve_echo(*server);
    redirect_to(*server, "/echo", 303);
    Runtime runtime;
    auto client = make_client(settings_with(loopback_names()));
    Request request = get(server->url("/go"));
    request.method = "POST";
    request.body = std::vector<std::uint8_t>{'a', '=', '1'};
    request.headers.emplace("Content-Type", "application/x-www-form-urlencoded");
    auto response = send_and_read(runtime, client, std::move(request));
    ASSERT_TRUE(response.has_value()) << describe(response.error());
    EXPECT_EQ(response->head.status, 200);

    const auto records = server->requests();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].head.method, "POST");
    EXPECT_EQ(records[0].body_size, 3u);
    EXPECT_EQ(records[1].head.method, "GET");
    EXPECT_EQ(records[1].body_size, 0u);
    EXPECT_FALSE(records[1].head.header("Content-Type"));
    EXPECT_FALSE(records[1].head.header("Content-Length"));
}

TEST(HttpRedirect, ALoopEndsAtTheLimitAsARedirectFailure) {
    auto server = start_server();
    server->put("/loop", harvel::testing::Body::bytes("never"));
    Runtime runtime;
    auto client = make_client(settings_with(loopback_names()));
    auto response = send_and_read(runtime, client, get(server->url("/loop?redirect_loop=1")));
    ASSERT_FALSE(response.has_value());
    EXPECT_EQ(response.error().category, ClientError::Category::Redirect);
    EXPECT_EQ(response.error().causes.back(), "too many redirects");
    EXPECT_EQ(server->requests().size(), max_redirects + 1);
}

TEST(HttpRedirect, ThePolicySeesEachHopAndCanStopAtOne) {
    auto server = start_server();
    server->put("/f", harvel::testing::Body::bytes("content"));
    std::vector<std::pair<std::uint16_t, std::size_t>> seen;
    ClientSettings settings = settings_with(loopback_names());
    settings.redirect_policy = [&seen](const RedirectStep& step) {
        seen.emplace_back(step.status, step.visited.size());
        EXPECT_EQ(step.visited.back().path(), "/f");
        return seen.size() < 2 ? RedirectAction::follow() : RedirectAction::stop();
    };
    Runtime runtime;
    auto client = make_client(std::move(settings));
    auto response =
        send_and_read(runtime, client, get(server->url("/f?redirect=3&redirect_status=307")));
    ASSERT_TRUE(response.has_value()) << describe(response.error());
    EXPECT_EQ(response->head.status, 307);
    EXPECT_EQ(response->visited.size(), 2u);
    EXPECT_EQ(seen, (std::vector<std::pair<std::uint16_t, std::size_t>>{{307, 1}, {307, 2}}));
}

}  // namespace
}  // namespace harvel::engine
