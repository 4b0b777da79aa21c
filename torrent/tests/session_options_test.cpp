// The engine settings a configuration gives: where it listens, which
// discovery runs, the proxy and the checks that always hold.

#include "torrent/session/lab_peers.h"
#include "torrent/session/session_options.h"

#include <gtest/gtest.h>

#include "testing/temp_folder.h"
#include "torrent/session/session_files.h"

namespace harvel::torrent {
namespace {

using lt::settings_pack;

struct Case {
    const char* name;
    SessionConfig config;
    const char* listen;
    bool dht, upnp, lsd;
    const char* outgoing;
};

SessionConfig base() {
    SessionConfig config;
    config.folder = "/nonexistent/torrents";
    config.port = 6881;
    return config;
}

template <typename Change>
SessionConfig with(Change change) {
    SessionConfig config = base();
    change(config);
    return config;
}

TEST(SessionOptions, TheConfigurationDecidesListeningDiscoveryAndBinding) {
    const auto v4 = asio::ip::make_address("192.168.7.9");
    const auto v6 = asio::ip::make_address("fd00::9");
    const Case cases[] = {
        {"defaults", base(), "0.0.0.0:6881,[::]:6881", true, true, true, ""},
        {"bound v4", with([&](auto& c) { c.bind = v4; }), "192.168.7.9:6881", true, false, false, "192.168.7.9"},
        {"bound v6", with([&](auto& c) { c.bind = v6; }), "[fd00::9]:6881", true, false, false, "fd00::9"},
        {"incoming off", with([](auto& c) { c.incoming = false; }), "", true, true, true, ""},
        {"local only", with([](auto& c) { c.local_only = true; }), "127.0.0.1:6881", false, false, false, "127.0.0.1"},
        {"local only, nodes", with([](auto& c) { c.local_only = true; c.dht_nodes = std::vector<std::string>{}; }),
         "127.0.0.1:6881", true, false, false, "127.0.0.1"},
        {"proxied", with([](auto& c) { c.proxy = "socks5h://u:secret@10.0.0.2:1080"; }), "", false, true, false, ""},
        {"proxied, 127.0.0.1", with([](auto& c) { c.proxy = "socks5://10.0.0.2:1080"; c.address = asio::ip::make_address("127.0.0.1"); }),
         "", false, false, false, ""},
        {"switches off", with([](auto& c) { c.dht = false; c.upnp = false; c.lsd = false; }), "0.0.0.0:6881,[::]:6881",
         false, false, false, ""},
    };
    for (const Case& c : cases) {
        const settings_pack pack = session_options(c.config, net_choices(c.config), 6881);
        EXPECT_EQ(pack.get_str(settings_pack::listen_interfaces), c.listen) << c.name;
        EXPECT_EQ(pack.get_bool(settings_pack::enable_dht), c.dht) << c.name;
        EXPECT_EQ(pack.get_bool(settings_pack::enable_upnp), c.upnp) << c.name;
        EXPECT_EQ(pack.get_bool(settings_pack::enable_lsd), c.lsd) << c.name;
        EXPECT_EQ(pack.get_str(settings_pack::outgoing_interfaces), c.outgoing) << c.name;
        EXPECT_FALSE(pack.get_bool(settings_pack::enable_natpmp)) << c.name;
        EXPECT_FALSE(pack.get_bool(settings_pack::listen_system_port_fallback)) << c.name;
        EXPECT_EQ(pack.get_int(settings_pack::max_retry_port_bind), 0) << c.name;
        EXPECT_TRUE(pack.get_bool(settings_pack::ssrf_mitigation)) << c.name;
        EXPECT_TRUE(pack.get_bool(settings_pack::validate_https_trackers)) << c.name;
        EXPECT_TRUE(pack.get_bool(settings_pack::apply_ip_filter_to_trackers)) << c.name;
        EXPECT_EQ(pack.get_int(settings_pack::stop_tracker_timeout), 1) << c.name;
        EXPECT_FALSE(pack.get_bool(settings_pack::enable_outgoing_utp)) << c.name;
        EXPECT_EQ(pack.get_str(settings_pack::user_agent), "Harvel/0.5") << c.name;
    }
}

TEST(SessionOptions, AProxyCarriesItsLoginAndTurnsUtpOff) {
    SessionConfig config = base();
    config.proxy = "socks5h://user:pa%3Ass@10.0.0.2:1081";
    settings_pack pack = session_options(config, net_choices(config), 0);
    EXPECT_EQ(pack.get_int(settings_pack::proxy_type), settings_pack::socks5_pw);
    EXPECT_EQ(pack.get_str(settings_pack::proxy_hostname), "10.0.0.2");
    EXPECT_EQ(pack.get_int(settings_pack::proxy_port), 1081);
    EXPECT_EQ(pack.get_str(settings_pack::proxy_username), "user");
    EXPECT_TRUE(pack.get_bool(settings_pack::proxy_hostnames));
    EXPECT_TRUE(pack.get_bool(settings_pack::proxy_peer_connections));
    EXPECT_TRUE(pack.get_bool(settings_pack::proxy_tracker_connections));
    EXPECT_FALSE(pack.get_bool(settings_pack::enable_outgoing_utp));
    EXPECT_FALSE(pack.get_bool(settings_pack::enable_incoming_utp));

    config.proxy = "socks5://10.0.0.2:1081";
    pack = session_options(config, net_choices(config), 0);
    EXPECT_EQ(pack.get_int(settings_pack::proxy_type), settings_pack::socks5);
    EXPECT_FALSE(pack.get_bool(settings_pack::proxy_hostnames));
}

TEST(SessionOptions, TheSavedPortIsReadOnlyWhenListeningOnNoFixedPort) {
    const testing::TempFolder folder;
    folder.write("listen-port", "7001");
    SessionConfig config = base();
    config.folder = folder.path();
    EXPECT_EQ(net_choices(config).saved_port, std::nullopt);  // fixed port
    config.port.reset();
    EXPECT_EQ(net_choices(config).saved_port, 7001);
    config.incoming = false;
    EXPECT_EQ(net_choices(config).saved_port, std::nullopt);
    config.incoming = true;
    config.proxy = "socks5://10.0.0.2:1080";
    EXPECT_EQ(net_choices(config).saved_port, std::nullopt);
}

TEST(SessionOptions, ABlocklistCountsOnlyOnceItsFileExists) {
    const testing::TempFolder folder;
    SessionConfig config = base();
    config.blocklist = folder.path() / "blocklist.p2p";
    EXPECT_EQ(net_choices(config).blocklist_url, std::nullopt);
    folder.write("blocklist.p2p", "x:1.2.3.4-1.2.3.5\n");
    EXPECT_EQ(net_choices(config).blocklist_url, "file://" + (folder.path() / "blocklist.p2p").string());
}

TEST(SessionOptions, SessionRatesHaveAFloorAndNoneMeansUnlimited) {
    EXPECT_EQ(session_rate_limit(true, 1000), 16384u);
    EXPECT_EQ(session_rate_limit(true, 0), std::nullopt);
    EXPECT_EQ(session_rate_limit(false, 50000), std::nullopt);
    EXPECT_EQ(session_rate_limit(true, 50000), 50000u);
    EXPECT_EQ(session_rate_limit(true, 1ull << 40), 2147483646u);
}

TEST(SessionOptions, TheLoopbackTestModeKeepsEverySessionOnLoopback) {
    EXPECT_EQ(loopback_nodes_of(nullptr), std::nullopt);
    EXPECT_EQ(loopback_nodes_of(""), std::vector<std::string>{});
    EXPECT_EQ(loopback_nodes_of("127.2.0.1:6881,,127.3.0.1:7000"),
              (std::vector<std::string>{"127.2.0.1:6881", "127.3.0.1:7000"}));
    SessionConfig config = base();
    config.bind = asio::ip::make_address("192.168.7.9");
    EXPECT_EQ(with_test_mode(config, std::nullopt), config);
    const SessionConfig test = with_test_mode(config, loopback_nodes_of("127.2.0.1:6881"));
    const settings_pack pack = session_options(test, net_choices(test), 6881);
    EXPECT_EQ(pack.get_str(settings_pack::listen_interfaces), "127.0.0.1:6881");
    EXPECT_EQ(pack.get_str(settings_pack::outgoing_interfaces), "127.0.0.1");
    EXPECT_EQ(pack.get_str(settings_pack::dht_bootstrap_nodes), "127.2.0.1:6881");
    EXPECT_FALSE(pack.get_bool(settings_pack::enable_upnp));
    EXPECT_FALSE(pack.get_bool(settings_pack::enable_lsd));
}

TEST(ListenPort, OnlyAPlainPortNumberIsRead) {
    const testing::TempFolder folder;
    const std::pair<const char*, std::optional<std::uint16_t>> cases[] = {
        {" 6881 \n", 6881}, {"+80", 80}, {"0080", 80}, {"0", std::nullopt}, {"-5", std::nullopt},
        {"65536", std::nullopt}, {"+", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt}, {"12 3", std::nullopt},
    };
    for (const auto& [text, port] : cases) {
        folder.write("listen-port", text);
        EXPECT_EQ(read_listen_port(folder.path()), port) << '"' << text << '"';
    }
    std::filesystem::remove(folder.path() / "listen-port");
    EXPECT_EQ(read_listen_port(folder.path()), std::nullopt);
    ASSERT_TRUE(write_listen_port(folder.path(), 51413));
    EXPECT_EQ(testing::read_file(folder.path() / "listen-port"), "51413");
    EXPECT_EQ(std::filesystem::status(folder.path() / "listen-port").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // A link planted at the name is replaced, never written through.
    folder.write("elsewhere", "kept");
    std::filesystem::remove(folder.path() / "listen-port");
    std::filesystem::create_symlink(folder.path() / "elsewhere", folder.path() / "listen-port");
    ASSERT_TRUE(write_listen_port(folder.path(), 6881));
    EXPECT_FALSE(std::filesystem::is_symlink(folder.path() / "listen-port"));
    EXPECT_EQ(read_listen_port(folder.path()), 6881);
    EXPECT_EQ(testing::read_file(folder.path() / "elsewhere"), "kept");
}

}  // namespace
}  // namespace harvel::torrent

namespace harvel::torrent {
namespace {

TEST(LabPeers, OnlyTheOffScreenRunReadsThemAndBadPiecesAreSkipped) {
    const char* value = " 127.10.0.1:6881 ,no address, [::1]:7000,127.0.0.1:0,[127.0.0.1]:5,::1:80,";
    const struct {
        const char* offscreen;
        const char* peers;
        std::vector<std::string> expected;
    } cases[] = {
        {"1", value, {"127.10.0.1:6881", "[::1]:7000"}},
        {nullptr, value, {}},
        {"0", value, {}},
        {"1 ", value, {}},
        {"1", nullptr, {}},
        {"1", "", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lab_peers_of(c.offscreen, c.peers), c.expected) << (c.offscreen ? c.offscreen : "(unset)");
    }
}

}  // namespace
}  // namespace harvel::torrent
