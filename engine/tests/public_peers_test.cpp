// An address someone else named reaches nothing on this computer or its
// network: the connection is refused by the address the name resolves to,
// so a public looking name that points here sends no request at all, also
// through a proxy of either kind.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/net/ip_rules.h"
#include "engine/net/local_ranges.h"
#include "engine/net/outside_links.h"
#include "engine/tests/rig/download.h"
#include "testing/proxy_servers.h"
#include "testing/unbound_fixture.h"

namespace harvel::engine {
namespace {

using harvel::testing::UnboundServer;

class PublicPeers : public test::DownloadRig {
protected:
    std::string outcome(const std::string& address, bool public_only, const DnsConfig& dns) {
        DownloadOptions options = this->options();
        options.dns = dns;
        options.retries = 0;
        options.public_peers_only = public_only;
        const TaskResult result = wait(start(into_folder(address), std::move(options)));
        return result ? "downloaded" : result.error().text();
    }
};

constexpr std::string_view refusal = "127.0.0.1 is on this computer or its network, which a link from elsewhere may not reach";

TEST(OutsideLinks, ThisComputerAndTheNetworksAroundItAreRefused) {
    const struct {
        const char* address;
        bool reached;
    } cases[] = {
        {"93.184.216.34", true},  {"2606:2800:220:1::1", true}, {"127.0.0.1", false},  {"127.8.9.10", false},
        {"::1", false},           {"10.1.2.3", false},          {"172.20.0.1", false}, {"192.168.1.1", false},
        {"169.254.1.1", false},   {"100.64.0.1", false},        {"0.0.0.0", false},    {"fe80::1", false},
        {"fd12::1", false},       {"::ffff:192.168.1.1", false}, {"64:ff9b::7f00:1", false},
    };
    // The ranges handed to a filter that takes ranges (the torrent
    // engine's) hold exactly the addresses refused.
    const std::vector<IpRange> ranges = local_network_ranges();
    const auto in_ranges = [&](const asio::ip::address& address) {
        return std::ranges::any_of(ranges, [&](const IpRange& range) {
            return range.first.is_v4() == address.is_v4() && range.first <= address && address <= range.last;
        });
    };
    // The loopback test mode is off in this program.
    for (const auto& c : cases) {
        const auto address = asio::ip::make_address(c.address);
        EXPECT_EQ(outside_link_may_reach(address), c.reached) << c.address;
        EXPECT_EQ(in_ranges(address), !c.reached) << c.address;
    }
    for (const char* edge : {"9.255.255.255", "11.0.0.0", "100.63.255.255", "100.128.0.0", "172.32.0.0",
                             "198.17.255.255", "198.20.0.0", "223.255.255.255", "fbff::1", "fec0::1", "::2:0:0:0"}) {
        const auto address = asio::ip::make_address(edge);
        EXPECT_EQ(in_ranges(address), is_local_network_ip(address)) << edge;
    }
    EXPECT_FALSE(loopback_links_allowed_by(nullptr));
    EXPECT_TRUE(loopback_links_allowed_by(""));
}

TEST_F(PublicPeers, ANameThatResolvesHereIsRefusedAtTheConnection) {
    auto dns = UnboundServer::start({.records = {"here.dns.test. 3600 IN A 127.0.0.1"}});
    ASSERT_TRUE(dns.has_value()) << dns.error();
    const DnsConfig plain{.mode = DnsConfig::Plain{{{asio::ip::make_address("127.0.0.1"), (*dns)->tcp_port()}}},
                          .label = "Test (plain DNS)"};
    const std::string by_name = "http://here.dns.test:" + std::to_string(server->port()) + "/file.bin";
    const std::string literal = server->url("/file.bin");
    for (const std::string& address : {by_name, literal}) {
        SCOPED_TRACE(address);
        const std::string text = outcome(address, true, plain);
        EXPECT_NE(text.find(refusal), std::string::npos) << text;
    }
    EXPECT_TRUE(server->requests().empty());
    // The same name for a link of the user's own.
    EXPECT_EQ(outcome(by_name, false, plain), "downloaded");
    EXPECT_FALSE(server->requests().empty());
}

// Through a proxy the socket reaches the proxy, the user's own: the target
// is held to the rule by what its name resolves to here, whether the
// proxy takes that address (SOCKS5) or looks the name up itself (HTTP,
// SOCKS5h), and the proxy is never asked for it.
TEST_F(PublicPeers, ThroughAProxyTheTargetIsHeldToTheRuleAndTheProxyIsNotAsked) {
    auto dns = UnboundServer::start({.records = {"here.dns.test. 3600 IN A 127.0.0.1"}});
    ASSERT_TRUE(dns.has_value()) << dns.error();
    auto http_proxy = harvel::testing::TinyProxy::start();
    ASSERT_TRUE(http_proxy.has_value()) << http_proxy.error();
    auto socks = harvel::testing::MicroSocks::start("harvel", "s3cret");
    ASSERT_TRUE(socks.has_value()) << socks.error();
    const DnsConfig plain{.mode = DnsConfig::Plain{{{asio::ip::make_address("127.0.0.1"), (*dns)->tcp_port()}}},
                          .label = "Test (plain DNS)"};
    const std::string by_name = "http://here.dns.test:" + std::to_string(server->port()) + "/file.bin";
    const std::string literal = server->url("/file.bin");
    const struct {
        std::string proxy;
        std::optional<ProxyLogin> login;
    } proxies[] = {
        {(*http_proxy)->address(), std::nullopt},
        {(*socks)->address("socks5"), ProxyLogin{"harvel", "s3cret"}},
        {(*socks)->address("socks5h"), ProxyLogin{"harvel", "s3cret"}},
    };
    for (const auto& proxy : proxies) {
        for (const std::string& address : {by_name, literal}) {
            SCOPED_TRACE(proxy.proxy + " " + address);
            DownloadOptions options = this->options();
            options.dns = plain;
            options.retries = 0;
            options.public_peers_only = true;
            options.proxy.mode = ProxyChoice::Manual{.address = proxy.proxy, .http = true, .https = true};
            options.proxy.login = proxy.login;
            const TaskResult result = wait(start(into_folder(address), std::move(options)));
            ASSERT_FALSE(result);
            EXPECT_NE(result.error().text().find(refusal), std::string::npos) << result.error().text();
        }
    }
    EXPECT_TRUE(server->requests().empty());
    EXPECT_EQ((*http_proxy)->log().find("here.dns.test"), std::string::npos) << (*http_proxy)->log();
    EXPECT_EQ((*http_proxy)->log().find("127.0.0.1:" + std::to_string(server->port())), std::string::npos)
        << (*http_proxy)->log();
}

}  // namespace
}  // namespace harvel::engine
