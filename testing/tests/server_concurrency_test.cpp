// The test server under load: sixty-four connections served at once, each
// with the whole body.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "testing/generated_body.h"
#include "testing/tests/http_test_client.h"
#include "testing/tests/test_server.h"

namespace harvel::testing {
namespace {

TEST(ServerConcurrency, SixtyFourConnectionsAreServedAtOnce) {
    constexpr std::size_t kConnections = 64;
    auto server = test::start_server();
    const std::uint64_t size = 256 * 1024;  // more than a socket buffer: answers overlap
    server->put("/f", Body::generated(6, size));
    const std::string content = generated_bytes(6, 0, size);

    std::vector<std::unique_ptr<test::Client>> clients;
    for (std::size_t i = 0; i < kConnections; ++i) {
        clients.push_back(std::make_unique<test::Client>(server->port()));
        ASSERT_TRUE(clients.back()->connected());
        clients.back()->send(clients.back()->request_head("/f"));
    }
    ASSERT_TRUE(
        server->wait_until([](const ServerCounters& c) { return c.requests == kConnections; }));
    EXPECT_EQ(server->counters().peak_open, kConnections);
    for (auto& client : clients) EXPECT_EQ(client->read_response().body, content);
}

}  // namespace
}  // namespace harvel::testing
