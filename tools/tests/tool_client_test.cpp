// The tools' client against the loopback server: the program's own agent
// goes out, never a browser's; a malformed address and a missing adapter
// fail with their own kinds before anything is sent.

#include <gtest/gtest.h>

#include "engine/request/page_body.h"
#include "engine/request/page_fetch.h"
#include "engine/tests/rig/dns.h"
#include "model/network/tool_network.h"
#include "testing/http_server.h"
#include "tools/fetch.h"

namespace harvel::tools {
namespace {

// Both tests build their options here, with the proxy choice set to the system's; the second then
// changes only the adapter.
engine::DownloadOptions tool_client_test_options() {
    engine::ProxyChoice system;
    system.mode = engine::ProxyChoice::System{};
    return model::tool_fetch_options(system);
}

// The failure of building the client, none when it was built.
std::optional<InstallError> client_failure(engine::DownloadOptions given, std::string address) {
    // The lambda captures nothing: its arguments are moved into the coroutine's own frame, so they
    // outlast each suspension whatever becomes of the lambda object.
    return engine::test::run_async([](engine::DownloadOptions given,
                                      std::string address) -> asio::awaitable<std::optional<InstallError>> {
        auto client = co_await tool_client(std::move(given), address);
        // A client that was built is dropped unused, so an empty result means that building it
        // worked, not that anything was fetched.
        if (client) co_return std::nullopt;
        co_return client.error();
    }(std::move(given), std::move(address)));
}

TEST(ToolClient, SendsTheProgramsOwnAgent) {
    auto server = harvel::testing::HttpServer::start();
    ASSERT_TRUE(server);
    harvel::testing::RouteOptions route;
    // The answer repeats the request's head, which lets the body show the agent as it arrived.
    route.echo = harvel::testing::Echo::Head;
    (*server)->set_route("/f", route);
    const std::string address = (*server)->url("/f?echo=head");
    const auto body = engine::test::run_async([&]() -> asio::awaitable<std::string> {
        auto client = co_await tool_client(tool_client_test_options(), address);
        // Each failed step returns its reason as the body, which the checks below print.
        if (!client) co_return "no client: " + client.error().text();
        auto answer = co_await engine::page_request(tool_client_test_options(), *engine::Url::parse(address), std::move(*client),
                                                    engine::CancellationToken());
        if (!answer) co_return "no answer: " + answer.error().text();
        auto read = co_await engine::read_page_body(std::move(answer->response), engine::CancellationToken(), 65536);
        if (!read) co_return "no body";
        co_return std::string(read->begin(), read->end());
    }());
    const auto requests = (*server)->requests();
    // Stops the test here on any other count, since the next line indexes the first request; one
    // request also means that building the client sent none of its own.
    ASSERT_EQ(requests.size(), 1u) << body;
    EXPECT_EQ(requests[0].head.header("User-Agent"), "Harvel/0.5.3");
    EXPECT_NE(body.find("Harvel/0.5.3"), std::string::npos) << body;
    // A failure text would pass this check too; the one before it proves that the echo came back.
    EXPECT_EQ(body.find("Mozilla"), std::string::npos) << body;
}

TEST(ToolClient, RefusesWhatCannotBeFetched) {
    // Nothing stands between the two slashes and the path, so the address has no host.
    const auto bad = client_failure(tool_client_test_options(), "http:///x");
    ASSERT_TRUE(bad);
    EXPECT_TRUE(std::holds_alternative<InstallError::BadRelease>(bad->what)) << bad->text();

    auto bound = tool_client_test_options();
    bound.adapter.state = engine::AdapterBinding::Missing{"eth-gone"};
    // This address is well formed, which leaves the missing adapter as the reason to refuse.
    const auto refused = client_failure(bound, "https://releases.example/x");
    ASSERT_TRUE(refused);
    ASSERT_TRUE(std::holds_alternative<InstallError::Adapter>(refused->what)) << refused->text();
    EXPECT_NE(refused->text().find("eth-gone"), std::string::npos) << refused->text();
}

}  // namespace
}  // namespace harvel::tools
