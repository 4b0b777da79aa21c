// Real engine sessions on loopback, started the way the program starts
// them: the port kept or given up, the kept torrents brought back or
// dropped, a SOCKS5 proxy with a login, the DHT state between sessions.

#include "torrent/session/engine_start.h"

#include <libtorrent/add_torrent_params.hpp>
#include <libtorrent/alert_types.hpp>
#include <libtorrent/ip_filter.hpp>
#include <libtorrent/torrent_info.hpp>
#include <libtorrent/torrent_status.hpp>
#include <libtorrent/write_resume_data.hpp>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sstream>

#include "testing/proxy_servers.h"
#include "torrent/metainfo/metainfo.h"
#include "torrent/session/dht_state_file.h"
#include "torrent/session/engine_calls.h"
#include "torrent/session/session_files.h"
#include "torrent/tests/fixture_rig.h"
#include "torrent/tests/held_port.h"
#include "torrent/tests/log_capture.h"

namespace harvel::torrent {
namespace {

namespace fs = std::filesystem;

SessionConfig loopback_config(const fs::path& folder) {
    SessionConfig config;
    config.folder = folder;
    config.local_only = true;
    config.dht = false;
    return config;
}

using rig::HeldPort;
using rig::s;

StartedEngine started(const SessionConfig& config, const ListedKeys& listed = {}, const HostNames& refused = {}) {
    auto engine = start_engine(config, listed, refused);
    EXPECT_TRUE(engine) << (engine ? "" : engine.error());
    return engine ? std::move(*engine) : StartedEngine{};
}

TEST(SessionStart, TheSavedPortIsReusedAndItsFileLeftAlone) {
    const testing::TempFolder folder;
    std::uint16_t first = 0;
    {
        StartedEngine engine = started(loopback_config(folder.path()));
        ASSERT_TRUE(engine.port);
        first = *engine.port;
        EXPECT_EQ(testing::read_file(folder.path() / "listen-port"), std::to_string(first));
        stop_engine(engine, folder.path());
    }
    testing::write_file(folder.path() / "listen-port", " " + std::to_string(first) + "\n");
    StartedEngine engine = started(loopback_config(folder.path()));
    EXPECT_EQ(engine.port, first);
    EXPECT_EQ(testing::read_file(folder.path() / "listen-port"), " " + std::to_string(first) + "\n");
    stop_engine(engine, folder.path());
}

TEST(SessionStart, ATakenSavedPortGivesAWarningAndANewKeptPort) {
    const testing::TempFolder folder;
    const HeldPort held;
    ASSERT_NE(held.port(), 0);
    testing::write_file(folder.path() / "listen-port", std::to_string(held.port()));
    const rig::LogCapture log("qrv_torrent");
    StartedEngine engine = started(loopback_config(folder.path()));
    ASSERT_TRUE(engine.port);
    EXPECT_NE(*engine.port, held.port());
    EXPECT_TRUE(log.has("torrents: can't listen on port " + std::to_string(held.port()) + " again (")) << log.all();
    EXPECT_TRUE(log.has("); taking another one")) << log.all();
    EXPECT_TRUE(log.has("torrents: listening for peers on TCP 127.0.0.1:" + std::to_string(*engine.port))) << log.all();
    EXPECT_EQ(testing::read_file(folder.path() / "listen-port"), std::to_string(*engine.port));
    stop_engine(engine, folder.path());
}

TEST(SessionStart, ATakenFixedPortFailsAtOnce) {
    const testing::TempFolder folder;
    const HeldPort held;
    ASSERT_NE(held.port(), 0);
    SessionConfig config = loopback_config(folder.path());
    config.port = held.port();
    const auto engine = start_engine(config, {});
    ASSERT_FALSE(engine);
    EXPECT_TRUE(engine.error().starts_with("torrents could not start: ")) << engine.error();
    EXPECT_FALSE(fs::exists(folder.path() / "listen-port"));
}

TEST(SessionStart, WithIncomingOffThePortFileIsNeitherReadNorWritten) {
    const testing::TempFolder folder;
    testing::write_file(folder.path() / "listen-port", "7");
    SessionConfig config = loopback_config(folder.path());
    config.incoming = false;
    const rig::LogCapture log("qrv_torrent");
    StartedEngine engine = started(config);
    EXPECT_EQ(engine.port, std::nullopt);
    EXPECT_TRUE(log.has("torrents: not listening for peers (Torrent settings or a proxy)")) << log.all();
    EXPECT_EQ(testing::read_file(folder.path() / "listen-port"), "7");
    stop_engine(engine, folder.path());
}

TEST(SessionStart, BehindASocksProxyNothingListensAndThePasswordStaysOutOfTheLog) {
    auto proxy = testing::MicroSocks::start("harvel", "s3cret-word");
    ASSERT_TRUE(proxy) << proxy.error();
    const testing::TempFolder folder;
    testing::write_file(folder.path() / "listen-port", "7");
    SessionConfig config = loopback_config(folder.path());
    config.local_only = false;
    config.dht = true;
    config.upnp = false;
    config.proxy = "socks5h://harvel:s3cret-word@127.0.0.1:" + std::to_string((*proxy)->port());
    const rig::LogCapture log("qrv_torrent");
    StartedEngine engine = started(config);
    ASSERT_TRUE(engine.session);
    EXPECT_TRUE(engine.proxied);
    EXPECT_EQ(engine.port, std::nullopt);
    const lt::settings_pack settings = engine.session->get_settings();
    EXPECT_FALSE(settings.get_bool(lt::settings_pack::enable_dht));
    EXPECT_FALSE(settings.get_bool(lt::settings_pack::enable_lsd));
    EXPECT_EQ(settings.get_str(lt::settings_pack::listen_interfaces), "");
    EXPECT_EQ(settings.get_int(lt::settings_pack::proxy_type), lt::settings_pack::socks5_pw);
    EXPECT_EQ(testing::read_file(folder.path() / "listen-port"), "7");
    EXPECT_EQ(log.all().find("s3cret-word"), std::string::npos) << log.all();
    stop_engine(engine, folder.path());
}

TEST(SessionStart, SessionLimitsHoldForEveryPeer) {
    const testing::TempFolder folder;
    StartedEngine engine = started(loopback_config(folder.path()));
    ASSERT_TRUE(engine.session);
    apply_session_limits(*engine.session, session_rate_limit(true, 1000), session_rate_limit(true, 0));
    lt::settings_pack settings = engine.session->get_settings();
    EXPECT_EQ(settings.get_int(lt::settings_pack::download_rate_limit), 16384);
    EXPECT_EQ(settings.get_int(lt::settings_pack::upload_rate_limit), 0);
    apply_session_limits(*engine.session, session_rate_limit(false, 1000), session_rate_limit(true, 20000));
    settings = engine.session->get_settings();
    EXPECT_EQ(settings.get_int(lt::settings_pack::download_rate_limit), 0);
    EXPECT_EQ(settings.get_int(lt::settings_pack::upload_rate_limit), 20000);
    // Loopback and LAN peers are not exempt.
    const lt::ip_filter classes = engine.session->get_peer_class_filter();
    const std::uint32_t global = 1u << static_cast<std::uint32_t>(lt::session::global_peer_class_id);
    for (const char* address : {"127.0.0.1", "192.168.1.5", "10.1.2.3", "8.8.8.8", "::1", "fe80::1"}) {
        EXPECT_EQ(classes.access(lt::make_address(address)), global) << address;
    }
    stop_engine(engine, folder.path());
}

// A torrent kept by an earlier session: its record, metainfo and resume data.
std::string keep(const fs::path& session_folder, const std::string& metainfo, const fs::path& data,
                 std::vector<std::string> trackers, std::vector<std::string> web_seeds = {}) {
    const std::string key = read_torrent_info(metainfo)->info_hash;
    testing::write_file(kept_metainfo_path(session_folder, key), metainfo);
    lt::add_torrent_params params;
    params.ti = std::make_shared<lt::torrent_info>(
        lt::span<const char>(metainfo.data(), static_cast<std::ptrdiff_t>(metainfo.size())), lt::from_span);
    params.info_hashes = params.ti->info_hashes();
    params.save_path = data.string();
    params.trackers = std::move(trackers);
    params.url_seeds = std::move(web_seeds);
    params.ti.reset();  // the resume file is written without the info dictionary
    const std::vector<char> resume = lt::write_resume_data_buf(params);
    testing::write_file(kept_resume_path(session_folder, key), std::string(resume.begin(), resume.end()));
    return key;
}

TEST(SessionStart, KeptTorrentsComeBackPausedWhenListedAndGoOtherwise) {
    const rig::Fixtures fixtures;
    const testing::TempFolder folder;
    const fs::path session_folder = folder.path() / "session";
    fs::create_directories(session_folder);
    const fs::path data = fixtures.folder().path() / "content";
    const std::string a = keep(session_folder, fixtures.bytes("mk-multi"), data,
                               {"http://tracker.example.org/announce", "http://192.168.1.9/announce"});
    const std::string b = keep(session_folder, fixtures.bytes("lt-hybrid"), data, {});
    const std::string gone = keep(session_folder, fixtures.bytes("mk-single"), data, {});
    testing::write_file(kept_resume_path(session_folder, b), "damaged");  // from the metainfo alone
    nlohmann::json records;
    for (const auto& key : {a, b, gone}) records[key] = {{"info_hash", key}, {"trackers", nlohmann::json::array()}};
    testing::write_file(session_folder / "session.json", nlohmann::json{{"torrents", records}}.dump());

    StartedEngine engine = started(loopback_config(folder.path()), {a, b});
    ASSERT_TRUE(engine.session);
    EXPECT_EQ(engine.restored, (ListedKeys{a, b}));
    const auto handles = engine.session->get_torrents();
    ASSERT_EQ(handles.size(), 2u);
    for (const lt::torrent_handle& handle : handles) {
        const lt::torrent_status status = handle.status();
        EXPECT_TRUE(status.flags & lt::torrent_flags::paused) << status.name;
        EXPECT_FALSE(status.flags & lt::torrent_flags::auto_managed) << status.name;
    }
    for (const lt::torrent_handle& handle : handles) {
        std::ostringstream key;
        key << handle.info_hashes().v1;
        std::vector<std::string> trackers;
        for (const auto& tracker : handle.trackers()) trackers.push_back(tracker.url);
        // The resume data's private address goes; the damaged one's torrent keeps its metainfo's.
        EXPECT_EQ(trackers, std::vector<std::string>{"http://tracker.example.org/announce"}) << key.str();
        // Without its resume data a torrent starts over in the default folder.
        EXPECT_EQ(handle.status().save_path, key.str() == a ? data.string() : (folder.path() / "unsorted").string());
    }
    EXPECT_FALSE(fs::exists(kept_metainfo_path(session_folder, gone)));
    EXPECT_FALSE(fs::exists(kept_resume_path(session_folder, gone)));
    EXPECT_TRUE(fs::exists(data / "single.bin"));
    const auto document = nlohmann::json::parse(testing::read_file(session_folder / "session.json"));
    EXPECT_EQ(document["torrents"].size(), 2u);
    EXPECT_FALSE(document["torrents"].contains(gone));
    stop_engine(engine, folder.path());
}

// A name looked up to lead here since the torrent was kept goes with its
// trackers and web seeds, those the resume data keeps and, when that can't
// be read, the metainfo's own.
TEST(SessionStart, KeptTorrentsLeaveOutTheNamesThatLeadHere) {
    const rig::Fixtures fixtures;
    const testing::TempFolder folder;
    const fs::path session_folder = folder.path() / "session";
    fs::create_directories(session_folder);
    const fs::path data = fixtures.folder().path() / "content";
    const std::string here = "http://nas.example/announce";
    const std::string there = "http://tracker.example.org/announce";
    const std::string resumed = keep(session_folder, fixtures.bytes("mk-multi"), data, {here, there},
                                     {"http://nas.example/pack/", "https://seed.example.org/pack/"});
    std::string single = fixtures.bytes("mk-single");
    const std::string announce = s("announce") + s(there);
    ASSERT_TRUE(single.starts_with("d" + announce) && single.ends_with("ee"));
    single = "d" + announce + s("announce-list") + "ll" + s(here) + "el" + s(there) + "ee" +
             single.substr(1 + announce.size(), single.size() - 2 - announce.size()) + s("url-list") + "l" +
             s("http://nas.example/single.bin") + s("https://seed.example.org/single.bin") + "ee";
    const std::string bare = keep(session_folder, single, data, {});
    testing::write_file(kept_resume_path(session_folder, bare), "damaged");
    nlohmann::json records;
    for (const auto& key : {resumed, bare}) records[key] = {{"info_hash", key}};
    testing::write_file(session_folder / "session.json", nlohmann::json{{"torrents", records}}.dump());

    const auto named = kept_named_addresses(session_folder, {resumed, bare});
    for (const std::string& address :
         {here, there, std::string("http://nas.example/pack/"), std::string("http://nas.example/single.bin")}) {
        EXPECT_NE(std::ranges::find(named, address), named.end()) << address;
    }

    StartedEngine engine = started(loopback_config(folder.path()), {resumed, bare}, {"nas.example"});
    ASSERT_TRUE(engine.session);
    EXPECT_EQ(engine.restored, (ListedKeys{resumed, bare}));
    for (const lt::torrent_handle& handle : engine.session->get_torrents()) {
        std::ostringstream key;
        key << handle.info_hashes().v1;
        std::vector<std::string> trackers;
        for (const auto& tracker : handle.trackers()) trackers.push_back(tracker.url);
        EXPECT_EQ(trackers, std::vector<std::string>{there}) << key.str();
        const std::set<std::string> seeds = handle.url_seeds();
        EXPECT_EQ(seeds, std::set<std::string>{key.str() == bare ? "https://seed.example.org/single.bin"
                                                                 : "https://seed.example.org/pack/"})
            << key.str();
    }
    stop_engine(engine, folder.path());
}

}  // namespace
}  // namespace harvel::torrent

namespace harvel::torrent {
namespace {

// Waits until the session's DHT routing table holds a node (20 s at
// most), asking for the table's numbers every 100 ms.
bool dht_has_nodes(lt::session& session) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto next_ask = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < deadline) {
        if (std::chrono::steady_clock::now() >= next_ask) {
            session.post_dht_stats();
            next_ask = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        }
        session.wait_for_alert(std::chrono::milliseconds(100));
        std::vector<lt::alert*> alerts;
        session.pop_alerts(&alerts);
        for (const lt::alert* alert : alerts) {
            if (const auto* stats = lt::alert_cast<lt::dht_stats_alert>(alert)) {
                for (const auto& bucket : stats->routing_table) {
                    if (bucket.num_nodes > 0) return true;
                }
            }
        }
    }
    return false;
}

std::unique_ptr<lt::session> dht_node(const std::string& address, const std::string& bootstrap) {
    lt::settings_pack settings;
    settings.set_str(lt::settings_pack::listen_interfaces, address + ":0");
    settings.set_bool(lt::settings_pack::enable_dht, true);
    settings.set_str(lt::settings_pack::dht_bootstrap_nodes, bootstrap);
    for (const auto off : {lt::settings_pack::enable_lsd, lt::settings_pack::enable_upnp, lt::settings_pack::enable_natpmp}) {
        settings.set_bool(off, false);
    }
    settings.set_int(lt::settings_pack::alert_mask, 0);
    auto session = std::make_unique<lt::session>(settings);
    EXPECT_TRUE(session->is_listening()) << address;
    return session;
}

TEST(SessionStart, TheDhtStartsAgainFromTheNodesTheLastSessionSaved) {
    // A bootstrap node is a router, which the engine never keeps in its
    // routing table: the router hands out a second node, which it is kept.
    const auto router = dht_node("127.2.0.1", "");
    const std::string router_address = "127.2.0.1:" + std::to_string(router->listen_port());
    const auto other = dht_node("127.3.0.1", "");
    other->add_dht_node({"127.2.0.1", router->listen_port()});  // a ping the router answers and remembers
    ASSERT_TRUE(dht_has_nodes(*router));

    const testing::TempFolder folder;
    SessionConfig config = loopback_config(folder.path());
    config.dht = true;
    config.dht_nodes = std::vector<std::string>{router_address};
    {
        const rig::LogCapture log("qrv_torrent");
        StartedEngine engine = started(config);
        ASSERT_TRUE(engine.session);
        EXPECT_TRUE(log.has(", starting from the bootstrap nodes")) << log.all();
        ASSERT_TRUE(dht_has_nodes(*engine.session));
        stop_engine(engine, folder.path());
    }
    const auto saved = nlohmann::json::parse(testing::read_file(folder.path() / "dht.json"));
    ASSERT_FALSE(saved["nodes"].empty()) << saved.dump();
    EXPECT_EQ(saved["nodes"][0]["address"], "127.3.0.1");

    config.dht_nodes = std::vector<std::string>{};  // only the saved nodes can fill the table now
    const rig::LogCapture log("qrv_torrent");
    StartedEngine engine = started(config);
    ASSERT_TRUE(engine.session);
    EXPECT_TRUE(log.has(", starting from the nodes the last session saved, and the bootstrap nodes")) << log.all();
    EXPECT_TRUE(dht_has_nodes(*engine.session));
    stop_engine(engine, folder.path());

    testing::write_file(folder.path() / "dht.json", "{\"ids\":7}");
    EXPECT_EQ(read_dht_state(folder.path()), std::nullopt);
}

}  // namespace
}  // namespace harvel::torrent

namespace harvel::torrent {
namespace {

TEST(SessionStart, ThePeerBlocklistReachesTheEngine) {
    const testing::TempFolder folder;
    const fs::path list = folder.path() / "blocklist.p2p";
    testing::write_file(list, "# kept\nlab: with a colon:127.20.0.0-127.20.255.255\nnot a range\nbad:1.2.3.9-1.2.3.1\n"
                              "one:10.0.0.7-10.0.0.7\n");
    // Outside the loopback test mode the list blocks on top of the rule for
    // addresses named elsewhere (this computer and its networks); in it,
    // every address past loopback is blocked as well, the list on top.
    SessionConfig bound = loopback_config(folder.path());
    bound.local_only = false;
    bound.bind = asio::ip::make_address("127.0.0.1");
    const struct {
        const char* address;
        bool blocked;
        bool blocked_in_test_mode;
    } cases[] = {
        {"127.20.0.1", true, true}, {"127.20.255.255", true, true}, {"127.21.0.1", true, false},
        {"10.0.0.7", true, true},   {"10.0.0.8", true, true},       {"192.168.1.1", true, true},
        {"fe80::1", true, true},    {"::ffff:10.1.2.3", true, true}, {"1.2.3.5", false, true},
        {"203.0.113.5", false, true}, {"2001:db8::1", false, true},
    };
    for (const bool test_mode : {false, true}) {
        SessionConfig config = test_mode ? loopback_config(folder.path()) : bound;
        config.blocklist = list;
        const rig::LogCapture log("qrv_torrent");
        StartedEngine engine = started(config);
        ASSERT_TRUE(engine.session);
        const lt::ip_filter filter = engine.session->get_ip_filter();
        for (const auto& c : cases) {
            EXPECT_EQ(filter.access(lt::make_address(c.address)) == lt::ip_filter::blocked,
                      test_mode ? c.blocked_in_test_mode : c.blocked)
                << c.address << (test_mode ? " in the test mode" : "");
        }
        EXPECT_TRUE(log.has("torrents: the peer blocklist holds 2 address ranges (2 lines skipped)")) << log.all();
        stop_engine(engine, folder.path());
    }
}

TEST(SessionStart, TheTestModeBlocksEveryAddressPastLoopbackWithoutAList) {
    const testing::TempFolder folder;
    StartedEngine engine = started(loopback_config(folder.path()));
    ASSERT_TRUE(engine.session);
    const lt::ip_filter filter = engine.session->get_ip_filter();
    for (const char* address : {"127.0.0.1", "127.255.255.254"}) {
        EXPECT_NE(filter.access(lt::make_address(address)), lt::ip_filter::blocked) << address;
    }
    for (const char* address : {"0.0.0.0", "126.255.255.255", "128.0.0.0", "192.168.1.1", "8.8.8.8", "::1", "2001:db8::1"}) {
        EXPECT_EQ(filter.access(lt::make_address(address)), lt::ip_filter::blocked) << address;
    }
    stop_engine(engine, folder.path());
}

}  // namespace
}  // namespace harvel::torrent
