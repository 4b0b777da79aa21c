// The network values the program's own connections share: what a snapshot
// holds before and after the window thread's setters, which new values
// count as changes, and that the tools are told every time.
#include <gtest/gtest.h>

#include <memory>

#include "model/network/shared_network.h"
#include "model/network/tool_network.h"

namespace harvel::model {
namespace {

using engine::AdapterBinding;
using engine::DnsConfig;
using engine::ProxyChoice;

// Drives the shared proxy, DNS and adapter setters and reads the values back through the snapshot
// and the tools' getters. The builders make a fresh object on each call, so equal arguments test
// comparison by content. The proxy, DNS and binding setters return whether the value was replaced,
// and that answer depends on what the previous call stored, so the order of calls inside a test
// matters.
ProxyChoice manual(std::string password) {
    return {.mode = ProxyChoice::Manual{.address = "http://10.0.0.1:3128", .http = true, .https = true},
            .login = engine::ProxyLogin{"ann", std::move(password)}};
}

// The text sits behind a new shared pointer on each call, so two scripts with the same text have
// different addresses. Comparing pointers would make every fetch look like a change.
ProxyChoice script(std::string text) {
    return {.mode = ProxyChoice::Script{std::make_shared<const std::string>(std::move(text))}, .login = {}};
}

DnsConfig plain(std::string label) {
    return {.mode = DnsConfig::Plain{{{asio::ip::make_address("10.0.0.53"), 53}}},
            .label = std::move(label),
            .fallback = true};
}

// Each test runs in a process of its own, so the slots start empty here.
TEST(SharedNetwork, BeforeAnySetterTheSnapshotIsTheSystemsAndUnbound) {
    const engine::DownloadOptions options = net_config_snapshot();
    EXPECT_TRUE(std::holds_alternative<ProxyChoice::System>(options.proxy.mode));
    EXPECT_EQ(options.dns, DnsConfig{});
    EXPECT_EQ(options.adapter, AdapterBinding::none());
    EXPECT_EQ(options.user_agent, program_user_agent);
    EXPECT_FALSE(options.agent_is_automatic());
}

TEST(SharedNetwork, OnlyARealChangeReplacesAValue) {
    struct Step {
        bool stored;
        // Lambdas without captures convert to plain function pointers, so building the table calls
        // no setter. The calls happen one by one in the loop, in table order.
        bool (*set)();
    };
    const Step steps[] = {
        {true, [] { return set_shared_proxy(manual("one")); }},
        {false, [] { return set_shared_proxy(manual("one")); }},
        {true, [] { return set_shared_proxy(manual("two")); }},
        {true, [] { return set_shared_proxy(script("function FindProxyForURL(){}")); }},
        // A new fetch of the same text is the same script.
        {false, [] { return set_shared_proxy(script("function FindProxyForURL(){}")); }},
        {true, [] { return set_shared_dns(plain("Test (plain DNS)")); }},
        {false, [] { return set_shared_dns(plain("Test (plain DNS)")); }},
        {true, [] { return set_shared_dns(plain("Other (plain DNS)")); }},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) EXPECT_EQ(steps[i].set(), steps[i].stored) << i;

    // The refused repeats must leave the last stored values in place: the script, not the earlier
    // manual proxy, and the DNS choice that differs from the one before only in its label.
    const engine::DownloadOptions options = net_config_snapshot();
    const auto* kept = std::get_if<ProxyChoice::Script>(&options.proxy.mode);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(*kept->text, "function FindProxyForURL(){}");
    EXPECT_EQ(options.dns, plain("Other (plain DNS)"));
}

TEST(SharedNetwork, BindingsCompareByTheirAdaptersFields) {
    const engine::BoundAdapter eth{.label = "eth9", .name = "eth9", .index = 9,
                                   .ipv4 = asio::ip::make_address_v4("192.0.2.10"), .ipv6 = std::nullopt};
    EXPECT_TRUE(set_adapter_binding(AdapterBinding::bound(eth)));
    EXPECT_FALSE(set_adapter_binding(AdapterBinding::bound(eth)));
    engine::BoundAdapter moved = eth;
    // Only the IPv4 address differs; label, name and index stay the same, and that alone must
    // count as a new binding.
    moved.ipv4 = asio::ip::make_address_v4("192.0.2.11");
    EXPECT_TRUE(set_adapter_binding(AdapterBinding::bound(moved)));
    EXPECT_EQ(current_adapter_binding(), AdapterBinding::bound(moved));
    EXPECT_TRUE(set_adapter_binding(AdapterBinding::missing("eth9")));
    EXPECT_EQ(net_config_snapshot().adapter, AdapterBinding::missing("eth9"));
}

TEST(SharedNetwork, TheToolsFollowEverySetter) {
    set_shared_proxy(manual("one"));
    set_shared_dns(plain("Test (plain DNS)"));
    set_adapter_binding(AdapterBinding::missing("wlan0"));
    // An assertion that stops the test, since the next line dereferences the optional.
    ASSERT_TRUE(tool_proxy().has_value());
    EXPECT_EQ(tool_proxy()->login->password, "one");
    EXPECT_EQ(tool_dns(), plain("Test (plain DNS)"));
    EXPECT_EQ(tool_network(), AdapterBinding::missing("wlan0"));
}

TEST(SharedNetwork, TheToolsAreToldOfEveryNewBindingOnly) {
    // The listener stays for the process, so it owns its count.
    const auto told = std::make_shared<int>(0);
    listen_tool_network([told] { ++*told; });
    set_adapter_binding(AdapterBinding::missing("told0"));
    EXPECT_EQ(*told, 1);
    set_adapter_binding(AdapterBinding::missing("told0"));
    // A repeated binding and a DNS change both leave the count at 1; the listener hears of
    // bindings alone.
    set_shared_dns(plain("Told (plain DNS)"));
    EXPECT_EQ(*told, 1);
    // Setting the tools' binding directly, without the shared setter, also reaches the listener,
    // so the count goes from 1 to 2.
    set_tool_network(AdapterBinding::none());
    EXPECT_EQ(*told, 2);
}

}  // namespace
}  // namespace harvel::model
