// One exchange as the caller sees it: the head first, then the body in
// chunks, whatever the framing; empty bodies; request heads as sent.
#include <gtest/gtest.h>

#include "engine/tests/rig/http.h"
#include "testing/generated_body.h"
#include "testing/http_server.h"

namespace harvel::engine {
namespace {

using namespace test;
using harvel::testing::Body;
using harvel::testing::HttpServer;

std::unique_ptr<HttpServer> start_server(std::string address = "127.0.0.1") {
    auto server = HttpServer::start({.address = std::move(address)});
    EXPECT_TRUE(server.has_value());
    return std::move(*server);
}

TEST(HttpExchange, BodiesArriveWholeInEveryFraming) {
    auto server = start_server();
    const std::uint64_t size = 300 * 1024 + 7;
    server->put("/f", Body::generated(3, size));
    const std::string content = harvel::testing::generated_bytes(3, 0, size);
    Runtime runtime;
    auto client = make_client(settings_with(loopback_names()));

    for (const std::string framing : {"length", "chunked", "close"}) {
        auto outcome = runtime.run([&]() -> asio::awaitable<std::pair<ResponseHead, ReadBody>> {
            auto response = co_await client.send(get(server->url("/f?framing=" + framing)));
            EXPECT_TRUE(response.has_value()) << (response ? "" : describe(response.error()));
            if (!response) co_return std::pair<ResponseHead, ReadBody>();
            EXPECT_EQ(response->body.content_length(),
                      framing == "length" ? std::optional<std::uint64_t>(size) : std::nullopt);
            auto read = co_await read_all(response->body);
            co_return std::pair{response->head, std::move(read)};
        }());
        const auto& [head, read] = outcome;
        EXPECT_EQ(head.status, 200) << framing;
        EXPECT_EQ(head.remote_ip, "127.0.0.1");
        EXPECT_EQ(head.http_version, 11);
        EXPECT_FALSE(read.error) << describe(*read.error);
        EXPECT_TRUE(read.bytes == content) << framing << ": " << read.bytes.size() << " bytes";
    }
}

TEST(HttpExchange, EmptyBodiesStillDeliverTheirHeadAndEnd) {
    auto server = start_server();
    server->put("/empty", Body::bytes(""));
    server->put("/f", Body::bytes("0123456789"));
    Runtime runtime;
    auto client = make_client(settings_with(loopback_names()));
    struct Case {
        std::string method;
        std::string target;
        std::uint16_t status;
        std::optional<std::uint64_t> length;
    };
    const Case cases[] = {
        {"GET", "/empty", 200, 0},
        {"GET", "/empty?framing=chunked", 200, std::nullopt},
        {"HEAD", "/f", 200, 0},
        {"GET", "/f?status=204", 204, 0},
    };
    for (const Case& c : cases) {
        auto [status, length, read] = runtime.run(
            [&]() -> asio::awaitable<std::tuple<int, std::optional<std::uint64_t>, ReadBody>> {
                Request request = get(server->url(c.target));
                request.method = c.method;
                auto response = co_await client.send(std::move(request));
                EXPECT_TRUE(response.has_value()) << c.target;
                if (!response) co_return std::tuple<int, std::optional<std::uint64_t>, ReadBody>();
                auto read = co_await read_all(response->body);
                co_return std::tuple{response->head.status, response->body.content_length(),
                                     std::move(read)};
            }());
        EXPECT_EQ(status, c.status) << c.method << " " << c.target;
        EXPECT_EQ(length, c.length) << c.method << " " << c.target;
        EXPECT_EQ(read.bytes, "") << c.target;
        EXPECT_FALSE(read.error) << c.target;
    }
}

TEST(HttpExchange, SendsTheRequestAsGivenAndNothingOfCurlsOwn) {
    auto server = start_server();
    server->put("/post", Body::bytes("ok"));
    Runtime runtime;
    ClientSettings settings = settings_with(loopback_names());
    settings.user_agent = "Harvel/1.0";
    auto client = make_client(std::move(settings));

    runtime.run([&]() -> asio::awaitable<void> {
        Request request = get(server->url("/post"));
        request.method = "POST";
        request.body = std::vector<std::uint8_t>(2 * 1024 * 1024, 'x');
        request.headers.emplace("X-Empty", "");
        auto response = co_await client.send(std::move(request));
        EXPECT_TRUE(response.has_value());
        if (response) co_await read_all(response->body);
    }());
    const auto records = server->requests();
    ASSERT_EQ(records.size(), 1u);
    const auto& head = records[0].head;
    EXPECT_EQ(head.method, "POST");
    EXPECT_EQ(records[0].body_size, 2u * 1024 * 1024);
    EXPECT_EQ(head.header("User-Agent"), "Harvel/1.0");
    EXPECT_EQ(head.header("X-Empty"), "");
    // No form type, no "100 Continue" wait, and the bytes as stored.
    EXPECT_FALSE(head.header("Content-Type"));
    EXPECT_FALSE(head.header("Expect"));
    EXPECT_EQ(head.header("Accept-Encoding"), "identity");
}

TEST(HttpExchange, AMissingAdapterRefusesEveryRequestWithItsRoute) {
    auto server = start_server();
    server->put("/f", Body::bytes("unreachable"));
    Runtime runtime;
    ClientSettings settings = settings_with(loopback_names());
    settings.adapter = AdapterBinding::missing("wlan9");
    auto client = make_client(std::move(settings));
    auto response = runtime.run([&]() -> asio::awaitable<std::expected<Response, ClientError>> {
        co_return co_await client.send(get(server->url("/f")));
    }());
    ASSERT_FALSE(response.has_value());
    EXPECT_EQ(response.error().category, ClientError::Category::Connect);
    ASSERT_TRUE(response.error().route.has_value());
    EXPECT_TRUE(std::holds_alternative<RouteError::Down>(response.error().route->reason));
    EXPECT_TRUE(server->requests().empty());
}

TEST(HttpExchange, PasswordsInAddressesNeverReachAnErrorText) {
    Runtime runtime;
    auto client = make_client(settings_with(loopback_names()));
    auto response = runtime.run([&]() -> asio::awaitable<std::expected<Response, ClientError>> {
        // Port 1 on loopback refuses the connection.
        co_return co_await client.send(get("http://user:hunter2@127.0.0.1:1/f"));
    }());
    ASSERT_FALSE(response.has_value());
    EXPECT_EQ(response.error().category, ClientError::Category::Connect);
    for (const auto& cause : response.error().causes) {
        EXPECT_EQ(cause.find("hunter2"), std::string::npos) << cause;
    }
}

}  // namespace
}  // namespace harvel::engine
