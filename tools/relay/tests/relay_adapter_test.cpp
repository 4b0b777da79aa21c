// The relay under a real adapter: one end of a veth pair in a private
// network namespace, which the test enters by running itself again inside
// one. The upstream leaves from the adapter's address, and a chosen
// adapter that is gone lets nothing out.

#include <gtest/gtest.h>


#include "engine/net/net_adapter.h"
#include "i18n/base64.h"
#include "testing/namespace_rerun.h"
#include "tools/relay/relay_head.h"
#include "tools/relay/tests/relay_test_sockets.h"
#include "tools/relay/tool_relay.h"

namespace harvel::tools::relay {
namespace {

constexpr const char* in_namespace = "HARVEL_RELAY_ADAPTER_NAMESPACE";
constexpr const char* adapter_address = "10.214.0.1";

// What a tunnel to a server on the adapter's address answers, and where
// the server saw the relay come from.
std::pair<std::string, std::string> tunnel_through(const engine::AdapterBinding& binding) {
    auto relay = Relay::start([binding] { return ToolNetwork{binding, {}}; });
    EXPECT_TRUE(relay) << (relay ? "" : relay.error());
    if (!relay) return {};
    test::ScriptedServer server("hello", false, adapter_address);
    test::Socket tool((*relay)->address().port());
    tool.send("CONNECT " + std::string(adapter_address) + ":" + std::to_string(server.port()) +
              " HTTP/1.1\r\nProxy-Authorization: Basic " + i18n::encode_base64("qrv:" + (*relay)->password()) +
              "\r\n\r\nGET / HTTP/1.1\r\n\r\n");
    std::string answer = tool.read_all();
    if (answer != std::string(tunnel_reply) + "hello") {
        // Nothing reached the server: let its accept end.
        test::Socket wake(server.port(), adapter_address);
        wake.send("\r\n\r\n");
        return {answer, ""};
    }
    return {answer, server.peer()};
}

TEST(RelayAdapter, TheUpstreamLeavesFromTheChosenAdapter) {
    if (!testing::inside_namespace_rerun(in_namespace)) {
        const auto run = testing::rerun_in_network_namespace(in_namespace, "RelayAdapter.TheUpstreamLeavesFromTheChosenAdapter");
        if (!run.available) GTEST_SKIP() << run.output;
        EXPECT_TRUE(run.passed) << run.output;
        return;
    }
    ASSERT_TRUE(testing::ip_command("link set lo up"));
    ASSERT_TRUE(testing::ip_command("link add qrv0 type veth peer name qrv0-peer"));
    ASSERT_TRUE(testing::ip_command(std::string("addr add ") + adapter_address + "/24 dev qrv0"));
    ASSERT_TRUE(testing::ip_command("link set qrv0-peer up"));
    ASSERT_TRUE(testing::ip_command("link set qrv0 up"));
    const auto bound = tunnel_through(engine::find_adapter("qrv0", engine::list_adapters()));
    EXPECT_EQ(bound.first, std::string(tunnel_reply) + "hello");
    EXPECT_EQ(bound.second, adapter_address);
    const auto gone = tunnel_through(engine::AdapterBinding::missing("qrv9"));
    EXPECT_TRUE(gone.first.starts_with("HTTP/1.1 502 ")) << gone.first;
    EXPECT_NE(gone.first.find("qrv9"), std::string::npos) << gone.first;
}

}  // namespace
}  // namespace harvel::tools::relay
