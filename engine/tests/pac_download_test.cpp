// A download whose proxy choice is a script connects the way the script's
// answer says: through its first usable proxy, or direct.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/download_client.h"
#include "engine/download_context.h"
#include "engine/tests/http_test_support.h"
#include "engine/tests/pac_test_support.h"
#include "testing/generated_body.h"
#include "testing/http_server.h"
#include "testing/proxy_servers.h"

namespace harvel::engine {
namespace {

using harvel::testing::HttpServer;
using harvel::testing::TinyProxy;

DownloadOptions script_choice(const std::string& answer) {
    DownloadOptions options = DownloadOptions::defaults();
    options.proxy.mode = ProxyChoice::Script{
        test::pac_script("function FindProxyForURL(url, host) { return \"" + answer + "\"; }")};
    return options;
}

TEST(PacDownload, TheFirstUsableEntryOfTheAnswerIsTheRoute) {
    struct Case {
        const char* answer;
        std::optional<std::string> route;
    };
    const Case cases[] = {
        {"PROXY 127.0.0.1:3128; DIRECT", "http://127.0.0.1:3128"},
        {"DIRECT; PROXY 127.0.0.1:3128", std::nullopt},
        {"SOCKS 127.0.0.1:1080", "socks5://127.0.0.1:1080"},
        {"SOCKS4 127.0.0.1:1080", "socks4://127.0.0.1:1080"},
    };
    const Url address = test::pac_url("http://files.test:8080/f");
    for (const Case& c : cases) {
        auto client = standalone_client(script_choice(c.answer), address);
        ASSERT_TRUE(client.has_value()) << c.answer << ": " << client.error().text();
        // No route at all is a direct connection.
        using Route = std::expected<std::optional<ProxyRoute>, ClientError>;
        const ProxyForUrl& proxy_for = client->settings().proxy_for;
        const Route route = proxy_for ? proxy_for(address) : Route(std::nullopt);
        ASSERT_TRUE(route.has_value()) << c.answer;
        EXPECT_EQ(route->has_value() ? std::optional((*route)->address) : std::nullopt, c.route)
            << c.answer;
    }
}

asio::awaitable<std::optional<bool>> fetched_through_proxy(PlainClient client, Request request) {
    auto sending = client.send(std::move(request), CancellationToken());
    auto response = co_await std::move(sending);
    if (!response) co_return std::nullopt;
    auto reading = test::read_all(response->body);
    const test::ReadBody read = co_await std::move(reading);
    if (read.error) co_return std::nullopt;
    co_return response->connection.proxied;
}

TEST(PacDownload, ADownloadGoesThroughTheProxyTheScriptNames) {
    auto server = HttpServer::start({});
    ASSERT_TRUE(server.has_value());
    (*server)->put("/f", harvel::testing::Body::generated(3, 4096));
    auto proxy = TinyProxy::start();
    ASSERT_TRUE(proxy.has_value()) << proxy.error();

    const std::string target = (*server)->url("/f");
    const std::string named = "PROXY 127.0.0.1:" + std::to_string((*proxy)->port());
    auto client = standalone_client(script_choice(named), test::pac_url(target));
    ASSERT_TRUE(client.has_value()) << client.error().text();

    test::Runtime runtime;
    auto fetching = fetched_through_proxy(std::move(*client), test::get(target));
    EXPECT_EQ(runtime.run(std::move(fetching)), std::optional(true));
    EXPECT_NE((*server)->requests().back().head.header("Via").value_or("").find("tinyproxy"),
              std::string_view::npos);
}

}  // namespace
}  // namespace harvel::engine
