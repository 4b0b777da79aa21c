// The torrent session's network options from the settings: the one proxy
// form the torrent engine takes, the listen port and the bound address.

#include <gtest/gtest.h>
#include <net/if.h>

#include "model/network/shared_network.h"
#include "model/torrent_options/torrent_net_options.h"
#include "model/torrent_options/torrent_proxy_url.h"

namespace {

using namespace harvel::model;
using harvel::engine::AdapterBinding;
using harvel::engine::BoundAdapter;

Settings manual_proxy(std::string host, std::string port, std::string user = {}, std::string pass = {}) {
    Settings settings;
    settings.proxy_mode = 3;
    settings.proxy_host = std::move(host);
    settings.proxy_port = std::move(port);
    settings.proxy_user = std::move(user);
    settings.proxy_pass = std::move(pass);
    return settings;
}

TEST(TorrentProxy, OnlyAManualSocks5AddressCounts) {
    struct Case {
        Settings settings;
        std::optional<std::string> expected;
    };
    Settings automatic = manual_proxy("socks5://10.0.0.1", "1080");
    automatic.proxy_mode = 1;
    const Case cases[] = {
        {manual_proxy(" socks5h://10.0.0.1 ", "1080"), "socks5h://10.0.0.1:1080"},
        {manual_proxy("http://10.0.0.1", "1080"), std::nullopt},
        {manual_proxy("10.0.0.1", "1080"), std::nullopt},
        {manual_proxy("SOCKS5://proxy.example", "+1080"), "socks5://proxy.example:1080"},
        {manual_proxy("socks5://proxy.example", "70000"), "socks5://proxy.example"},
        {manual_proxy("socks5://proxy.example", "10x0"), "socks5://proxy.example"},
        {manual_proxy("socks5://proxy.example/", "1080", "me", "p@ss:w"), "socks5://me:p%40ss%3aw@proxy.example:1080"},
        {manual_proxy("socks5://", "1080"), std::nullopt},
        {automatic, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(torrent_proxy_url(c.settings), c.expected) << c.settings.proxy_host;
}

TEST(TorrentOptions, FollowTheSettingsAndTheAdapterBinding) {
    set_adapter_binding(AdapterBinding::none());
    Settings settings = manual_proxy("socks5://10.0.0.1", "1080");
    settings.torrent_proxy = true;
    settings.torrent_port = 6881;
    settings.torrent_blocklist = "  https://lists.example/level1.p2p ";
    settings.torrent_dht = false;
    const auto options = torrent_net_options(settings, "/data/torrents");
    ASSERT_TRUE(options);
    EXPECT_EQ(*options, (TorrentNetOptions{.folder = "/data/torrents",
                                           .blocklist = "/data/torrents/blocklist.p2p",
                                           .proxy = "socks5://10.0.0.1:1080",
                                           .listen_port = 6881,
                                           .incoming = true,
                                           .upnp = true,
                                           .dht = false,
                                           .local_peer_discovery = true,
                                           .fixed_first = 0,
                                           .fixed_second = 2,
                                           .bind_address = std::nullopt}));

    settings.proxy_mode = 1;
    EXPECT_FALSE(torrent_net_options(settings, "/t")) << "torrents never run without the proxy they are to use";
    settings.torrent_proxy = false;
    settings.torrent_port = 0;
    settings.torrent_blocklist = " ";
    const auto unproxied = torrent_net_options(settings, "/t");
    ASSERT_TRUE(unproxied);
    EXPECT_EQ(unproxied->proxy, std::nullopt);
    EXPECT_EQ(unproxied->listen_port, std::nullopt);
    EXPECT_EQ(unproxied->blocklist, std::nullopt);

    const BoundAdapter loopback{.label = "lo", .name = "lo", .index = if_nametoindex("lo"),
                                .ipv4 = asio::ip::make_address_v4("127.0.0.1"), .ipv6 = asio::ip::make_address_v6("::1")};
    set_adapter_binding(AdapterBinding::bound(loopback));
    EXPECT_EQ(torrent_net_options(settings, "/t")->bind_address, asio::ip::make_address("127.0.0.1"));
    BoundAdapter ipv6_only = loopback;
    ipv6_only.ipv4.reset();
    set_adapter_binding(AdapterBinding::bound(ipv6_only));
    EXPECT_EQ(torrent_net_options(settings, "/t")->bind_address, asio::ip::make_address("::1"));
    set_adapter_binding(AdapterBinding::missing("eth9"));
    EXPECT_EQ(torrent_net_options(settings, "/t")->bind_address, std::nullopt);
    set_adapter_binding(AdapterBinding::none());
}

}  // namespace
