// The .torrent files kept for torrent rows, their magnet links and where a
// torrent row's download lands.

#include "app/torrents/kept_torrents.h"

#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "testing/temp_folder.h"
#include "testing/torrent_swarm.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;
using torrent::TorrentFile;
using torrent::TorrentInfo;

// The two saves share a folder but differ in key, letter and length, so bytes that went to the
// wrong file, were mixed or were cut short show in the comparison.
TEST(KeptTorrents, TwoSavesAtOnceEachKeepTheirOwnBytes) {
    const testing::TempFolder folder;
    const std::optional<fs::path> torrents = folder.path() / "torrents";
    const std::string first(40, 'a'), second(40, 'b');
    for (int round = 0; round < 100; ++round) {
        // Length and letter change with the round, so a file left over from the round before
        // cannot pass. Round 27, for example, writes 5027 times "B" here and 7027 times "b" below.
        const std::string first_bytes(5000 + round, static_cast<char>('A' + round % 26));
        const std::string second_bytes(7000 + round, static_cast<char>('a' + round % 26));
        std::latch start(2);
        const auto save = [&](const std::string& key, const std::string& bytes) {
            // Both threads stop here until the other has arrived, so that the saves overlap
            // instead of running one after the other.
            start.arrive_and_wait();
            EXPECT_TRUE(save_kept_torrent(torrents, key, bytes));
        };
        // std::thread copies its arguments unless told otherwise. The references stay valid
        // because both threads are joined within the round.
        std::thread one(save, std::cref(first), std::cref(first_bytes));
        std::thread other(save, std::cref(second), std::cref(second_bytes));
        one.join();
        other.join();
        ASSERT_EQ(testing::read_file(kept_torrent_path(*torrents, first)), first_bytes) << "round " << round;
        ASSERT_EQ(testing::read_file(kept_torrent_path(*torrents, second)), second_bytes) << "round " << round;
    }
    // Without a folder to keep files in, a save reports failure.
    EXPECT_FALSE(save_kept_torrent(std::nullopt, first, "x"));
}

TEST(KeptTorrents, TheKeptFilesMagnetLink) {
    const testing::TempFolder folder;
    const std::optional<fs::path> torrents = folder.path() / "torrents";
    const std::string key(40, 'c');
    EXPECT_EQ(kept_torrent_magnet(torrents, key), std::nullopt);  // no file
    // Saving does not look at the content, so text that is no torrent is kept. It is the reading
    // for the magnet link that turns it down.
    ASSERT_TRUE(save_kept_torrent(torrents, key, "no torrent at all"));
    EXPECT_EQ(kept_torrent_magnet(torrents, key), std::nullopt);
    // On success this holds the torrent's info hash, which serves below as the key of the kept
    // file and as the hash expected in the link.
    const auto made = testing::make_swarm_torrent(folder.path(), "Some Name.bin", {1000});
    ASSERT_TRUE(made) << made.error();
    ASSERT_TRUE(save_kept_torrent(torrents, *made, testing::read_file(folder.path() / "Some Name.bin.torrent")));
    const auto magnet = kept_torrent_magnet(torrents, *made);
    ASSERT_TRUE(magnet);
    EXPECT_TRUE(magnet->starts_with("magnet:?xt=urn:btih:" + *made + "&dn=Some")) << *magnet;
    EXPECT_EQ(kept_torrent_magnet(std::nullopt, *made), std::nullopt);
}

TEST(KeptTorrents, ARowsAddressKeepsTheFirstPeersOnly) {
    torrent::TorrentInfo info;
    info.name = "busy.bin";
    info.info_hash = std::string(40, 'e');
    for (int n = 0; n < 500; ++n) info.peers.push_back("10.0." + std::to_string(n / 200) + "." + std::to_string(n % 200 + 1) + ":6881");
    const std::string address = row_magnet(info);
    std::size_t peers = 0;
    for (auto at = address.find("&x.pe="); at != std::string::npos; at = address.find("&x.pe=", at + 1)) ++peers;
    EXPECT_EQ(peers, row_magnet_peers);
    EXPECT_NE(address.find("&x.pe=10.0.0.1%3A6881&"), std::string::npos) << "the first peers are the ones kept";
    // The 10.0.1 addresses begin with the 201st peer, so this check holds as long as
    // row_magnet_peers is at most 200.
    EXPECT_EQ(address.find("10.0.1."), std::string::npos) << address;
}

TEST(KeptTorrents, ARowsAddressKeepsLoopbackPeersInTheLoopbackTestModeOnly) {
    const std::vector<std::string> met{"127.0.0.1:6881", "10.0.0.1:6881", "[::1]:6881", "[2001:db8::1]:6881",
                                       "127.31.0.1:51413"};
    EXPECT_EQ(row_peers(met, false), (std::vector<std::string>{"10.0.0.1:6881", "[2001:db8::1]:6881"}));
    EXPECT_EQ(row_peers(met, true), met);
}

TEST(KeptTorrents, MagnetLinkForFormEncodesTheName) {
    // A bare "&" in the name would end the dn parameter early, so it becomes %26, while the slash
    // becomes %2F and spaces become "+".
    EXPECT_EQ(magnet_link_for(std::string(40, 'd'), "My Show & more/1"),
              "magnet:?xt=urn:btih:" + std::string(40, 'd') + "&dn=My+Show+%26+more%2F1");
}

TEST(KeptTorrents, WhereATorrentRowsDownloadLands) {
    // The last field marks padding, which is not counted as a real file when the landing place is
    // chosen.
    const TorrentFile pad{".pad/1", 100, true};
    struct Case {
        const char* name;
        std::vector<TorrentFile> files;
        // No value means that no choice was made, while an empty list means that nothing was
        // chosen. For a single real file the first lands on the file and the second on the bare
        // folder.
        std::optional<std::vector<std::uint64_t>> selection;
        fs::path lands;
    };
    // Selections are indexes into the full file list, padding included: in the second case the
    // padding is 0 and film.mkv is 1. With two real files the torrent's own folder is used even
    // when one alone is chosen.
    for (const Case& c : {
             Case{"one real file and padding", {{"film.mkv", 10, false}, pad}, std::nullopt, "/dl/film.mkv"},
             Case{"its one file chosen", {pad, {"film.mkv", 10, false}}, std::vector<std::uint64_t>{1}, "/dl/film.mkv"},
             Case{"its one file not chosen", {{"film.mkv", 10, false}}, std::vector<std::uint64_t>{}, "/dl"},
             Case{"two real files", {{"a.bin", 1, false}, {"b.bin", 1, false}}, std::nullopt, "/dl/Pack"},
             Case{"two real files, one chosen", {{"a.bin", 1, false}, {"b.bin", 1, false}}, std::vector<std::uint64_t>{0},
                  "/dl/Pack"},
         }) {
        TorrentInfo info;
        // The same name is set in the cases with one file too, where the expected path shows that
        // the file's own name is used instead.
        info.name = "Pack";
        info.info_hash = std::string(40, 'e');
        info.files = c.files;
        EXPECT_EQ(torrent_destination(info, "/dl", c.selection), c.lands) << c.name;
    }
}

}  // namespace
}  // namespace harvel::app
