// The table's entries from a real engine session on loopback (no DHT, no
// local discovery, no port mapping): one paused torrent found by its info
// hash and by its number, keys that name nothing removed, and passes that
// tell whether they changed anything.

#include "torrent/watch/session_entries.h"

#include <libtorrent/add_torrent_params.hpp>
#include <libtorrent/settings_pack.hpp>
#include <libtorrent/torrent_info.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "torrent/metainfo/metainfo.h"
#include "torrent/tests/fixture_rig.h"

namespace harvel::torrent {
namespace {

std::string info_key(const std::string& bytes) { return read_torrent_info(bytes).value().info_hash; }

lt::settings_pack loopback_settings() {
    lt::settings_pack pack;
    pack.set_str(lt::settings_pack::listen_interfaces, "127.0.0.1:0");
    pack.set_bool(lt::settings_pack::enable_dht, false);
    pack.set_bool(lt::settings_pack::enable_lsd, false);
    pack.set_bool(lt::settings_pack::enable_upnp, false);
    pack.set_bool(lt::settings_pack::enable_natpmp, false);
    pack.set_int(lt::settings_pack::alert_mask, 0);
    return pack;
}

lt::add_torrent_params paused_params(const rig::Fixtures& fixtures, const std::string& bytes) {
    lt::add_torrent_params params;
    params.ti = std::make_shared<lt::torrent_info>(lt::span<const char>(bytes.data(), static_cast<std::ptrdiff_t>(bytes.size())),
                                                   lt::from_span);
    params.save_path = fixtures.folder().path().string();
    // Not auto-managed, so that it stays paused; reported when it changes.
    params.flags = lt::torrent_flags::paused | lt::torrent_flags::update_subscribe;
    return params;
}

TEST(SessionEntries, ATorrentOfTheSessionIsFoundByItsKeyOrNumber) {
    const rig::Fixtures fixtures;
    const std::string bytes = fixtures.bytes("mk-multi");
    const auto info = read_torrent_info(bytes);
    ASSERT_TRUE(info);
    lt::session session(loopback_settings());
    lt::add_torrent_params params = paused_params(fixtures, bytes);
    params.file_priorities = {lt::default_priority, lt::dont_download};
    const lt::torrent_handle added = session.add_torrent(params);

    StallTimer stall;
    const EntryMap entries = build_torrent_entries(session, stall, {info->info_hash});
    ASSERT_EQ(entries.size(), 1u);
    const SharedEntry entry = entries.at(info->info_hash);
    EXPECT_EQ(entry->snapshot.phase, 3);
    EXPECT_EQ(entry->selected, (std::vector<std::uint32_t>{0}));
    ASSERT_TRUE(entry->details);
    EXPECT_EQ(entry->details->trackers, std::vector<std::string>{"udp://tracker.example.org:6969/announce"});
    EXPECT_TRUE(entry->details->peers.empty());

    EXPECT_TRUE(find_torrent(session, info->info_hash));
    EXPECT_TRUE(find_torrent(session, "+" + std::to_string(added.id())));
    for (const std::string& key : {std::string(40, 'z'), std::string(40, '0'), std::string("99999999999999999999"),
                                  std::string("+"), std::string("-1"), std::string()}) {
        EXPECT_FALSE(find_torrent(session, key)) << key;
    }

    TorrentTable table;
    store_entry(table, "gone", TorrentEntry{});
    refresh_torrent(table, session, stall, "gone");
    EXPECT_EQ(torrent_snapshot(table, "gone"), std::nullopt);
    refresh_torrent(table, session, stall, info->info_hash);
    const auto snapshot = torrent_snapshot(table, info->info_hash);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->phase, 3);
    EXPECT_EQ(snapshot->total_bytes, 32768u);  // the chosen file's one piece, not all 71,000 bytes
}

// The engine's status reports taken as the session's alert pump takes them.
class StatusPump {
public:
    StatusPump(lt::session& session, StatusUpdates& updates)
        : thread_([&session, &updates](std::stop_token stop) {
              while (!stop.stop_requested()) {
                  session.wait_for_alert(lt::milliseconds(20));
                  std::vector<lt::alert*> alerts;
                  session.pop_alerts(&alerts);
                  for (const lt::alert* alert : alerts) status_update_alert(updates, *alert);
              }
          }) {}

private:
    std::jthread thread_;
};

TEST(SessionEntries, APassIsQuietOnlyWhileNoTorrentChanges) {
    const rig::Fixtures fixtures;
    const std::string bytes = fixtures.bytes("mk-multi");
    lt::settings_pack settings = loopback_settings();
    settings.set_int(lt::settings_pack::alert_mask, lt::alert_category::status);
    lt::session session(settings);
    const lt::torrent_handle added = session.add_torrent(paused_params(fixtures, bytes));
    EntryPass pass{std::make_shared<StallTimer>(), std::make_shared<StatusUpdates>(), std::nullopt};
    const StatusPump pump(session, *pass.updates);

    EntryMap entries = refresh_torrent_entries(session, pass, {}, {});
    EXPECT_FALSE(pass.quiet);  // the first pass reads every torrent
    ASSERT_EQ(entries.size(), 1u);
    bool quiet = false;
    for (int tries = 0; tries < 10 && !quiet; ++tries) {
        entries = refresh_torrent_entries(session, pass, {}, std::move(entries));
        quiet = pass.quiet;
    }
    EXPECT_TRUE(quiet) << "a paused torrent's passes should settle";
    entries = refresh_torrent_entries(session, pass, {info_key(bytes)}, std::move(entries));
    EXPECT_FALSE(pass.quiet) << "a watched torrent is read every pass";

    added.resume();
    bool moved = false;
    for (int tries = 0; tries < 10 && !moved; ++tries) {
        entries = refresh_torrent_entries(session, pass, {}, std::move(entries));
        moved = !pass.quiet;
    }
    EXPECT_TRUE(moved) << "a resumed torrent changes its entry";
}

// A hybrid torrent's best hash is its v2 one: its entry stays under the v1
// hash the rows name it by, in the first pass and in the reported ones.
TEST(SessionEntries, EveryTorrentIsKeyedByItsV1Hash) {
    const rig::Fixtures fixtures;
    for (const std::string name : {"mk-multi", "lt-hybrid"}) {
        SCOPED_TRACE(name);
        const std::string bytes = fixtures.bytes(name);
        const std::string key = info_key(bytes);
        lt::settings_pack settings = loopback_settings();
        settings.set_int(lt::settings_pack::alert_mask, lt::alert_category::status);
        lt::session session(settings);
        const lt::torrent_handle added = session.add_torrent(paused_params(fixtures, bytes));
        EntryPass pass{std::make_shared<StallTimer>(), std::make_shared<StatusUpdates>(), std::nullopt};
        const StatusPump pump(session, *pass.updates);

        EntryMap entries = refresh_torrent_entries(session, pass, {}, {});
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_TRUE(entries.contains(key));
        added.resume();
        // Reported as it leaves its pause, not watched: read again only
        // when it reaches the entry of its own key.
        bool resumed = false;
        for (int tries = 0; tries < 20 && !resumed; ++tries) {
            entries = refresh_torrent_entries(session, pass, {}, std::move(entries));
            ASSERT_EQ(entries.size(), 1u);
            ASSERT_TRUE(entries.contains(key));
            resumed = entries.at(key)->snapshot.phase != 3;
        }
        EXPECT_TRUE(resumed) << "the resumed torrent's report should reach its entry";
    }
}

}  // namespace
}  // namespace harvel::torrent
