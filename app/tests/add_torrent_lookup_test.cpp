// The add-torrent window's look-up against real peers: a loopback swarm
// for magnet links, the loopback server for .torrent addresses, and
// .torrent files on disk; each answer is read from the window's slot.

#include "app/tasks/add_torrent_lookup.h"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <thread>

#include "engine/tests/rig/download.h"
#include "ipc/data_dir.h"
#include "testing/body.h"
#include "testing/torrent_swarm.h"
#include "torrent/session/engine_calls.h"
#include "torrent/session/torrent_ops.h"
#include "torrent/tests/ops_rig.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Handed to each look-up as its ready-made prompt; it comes back as the answer when the path given
// is a folder.
constexpr const char* prepared = "Enter a magnet link or choose a .torrent file";

// A valid .torrent of exactly `size` bytes: a key the readers ignore,
// sorted after "info", pads the outer dictionary.
std::string padded_torrent(const std::string& metainfo, std::size_t size) {
    // Already bencoded: 9 is the length of "x-padding". Bencode wants a dictionary's keys in
    // sorted order, hence a name that comes after "info".
    const std::string key = "9:x-padding";
    // The first guess leaves room for the colon and one length digit; the loop then gives up a
    // byte for each further digit. With 200 bytes of metainfo and a size of 10,485,760 it starts
    // at 10,485,547, which makes 7 bytes too many, and stops at 10,485,540. The size must be at
    // least 13 bytes above the metainfo's, or the unsigned subtraction wraps.
    std::size_t pad = size - metainfo.size() - key.size() - 2;
    while (metainfo.size() + key.size() + std::to_string(pad).size() + 1 + pad > size) --pad;
    // The outer dictionary's closing "e" is cut off and put back after the padding entry.
    return metainfo.substr(0, metainfo.size() - 1) + key + std::to_string(pad) + ":" + std::string(pad, 'x') + "e";
}

// Gives each test its own data folder and session handles, and runs a look-up as the window does:
// through a slot and a wake.
class TorrentLookupTest : public engine::test::DownloadRig {
protected:
    TorrentLookupTest() {
        ipc::set_data_dir(folder.path() / "data");
        handles = std::make_shared<torrent::SessionHandles>(runtime->executor());
        torrent::SessionConfig config;
        config.folder = folder.path() / "torrents";
        config.local_only = true;
        // Without the DHT, peers can't turn up through it, so the unserved magnets below stay
        // unserved.
        config.dht = false;
        handles->wanted = config;
    }
    // This body runs before the base rig is torn down, so the runtime is still there to carry out
    // the stop.
    ~TorrentLookupTest() override { runtime->block_on(torrent::stop_torrent_session(*handles)); }
    // The slot's content once the task filled it, and whether it woke us.
    AddTorrentAnswer look_up(AddTorrentSource source, std::chrono::milliseconds limit = 30s) {
        auto slot = AddTorrentSlot::make_empty();
        // Shared with the wake callback, which may run after this function has given up waiting. A
        // promise takes one value, so a second wake would throw.
        auto woken = std::make_shared<std::promise<void>>();
        auto wake = woken->get_future();
        start_add_torrent_lookup(runtime->executor(), {std::move(source), handles, {}, slot, prepared,
                                                   wake_calling([woken] { woken->set_value(); }), limit});
        // Waits 60 s beyond the look-up's own limit, 90 s by default, so a task that hangs fails
        // the test instead of blocking it.
        auto outcome = slot->take_within(limit + 60s);
        EXPECT_TRUE(outcome) << "the task ended";
        // The fill and the wake are separate steps: the slot can be read before the wake comes, so
        // the wake gets a wait of its own.
        EXPECT_EQ(wake.wait_for(30s), std::future_status::ready) << "a wake after the fill";
        return outcome.value_or(std::string("no answer"));
    }
    TorrentAddressSource address(const std::string& target) const {
        return {options(), {}, engine::test::url_of(server->url(target))};
    }
    std::shared_ptr<torrent::SessionHandles> handles;
};

// Makes each outcome comparable as text, so a failed check prints the sentence that came instead.
std::string sentence(const AddTorrentAnswer& outcome) {
    const auto* text = std::get_if<std::string>(&outcome);
    return text ? *text : "a listing";
}

TEST_F(TorrentLookupTest, AServedMagnetGivesItsListingAndAnUnservedOneEndsInTime) {
    torrent::ops_rig::Shared shared("looked", {30000, 20000}, 1);
    ASSERT_TRUE(shared.swarm);
    // The x.pe part names the seeder's address in the link itself, so neither a tracker nor the
    // DHT is needed to find it.
    const std::string link = "magnet:?xt=urn:btih:" + shared.key + "&x.pe=" + shared.swarm->seeders().at(0);
    const AddTorrentAnswer served = look_up(MagnetSource{link});
    const auto* info = std::get_if<torrent::TorrentInfo>(&served);
    ASSERT_NE(info, nullptr) << sentence(served);
    EXPECT_EQ(info->name, "looked");
    std::vector<std::pair<std::string, std::uint64_t>> files;
    for (const auto& file : info->files) {
        // Padding entries are skipped, so the comparison holds whether or not the torrent was made
        // with them.
        if (!file.padding) files.emplace_back(file.path.generic_string(), file.size);
    }
    EXPECT_EQ(files, (std::vector<std::pair<std::string, std::uint64_t>>{{"part0.bin", 30000},
                                                                          {"part1.bin", 20000}}));

    // No peer is set up at this address, so the 2 s limit runs out and the answer is the time-out
    // sentence.
    const std::string nobody = "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567&x.pe=127.9.0.1:9";
    EXPECT_EQ(sentence(look_up(MagnetSource{nobody}, 2s)), "no peer sent the torrent's file list in time");
}

TEST_F(TorrentLookupTest, AMagnetWhoseHashCantBeReadIsToldSoAndOneWithoutAHashIsNoMagnet) {
    // The first three hashes fail for different reasons: too short, 40 characters that are not hex
    // digits, and 32 characters of "1", which base32 does not have. The last link has no hash part
    // at all and gets the other sentence.
    const std::pair<std::string, std::string> cases[] = {
        {"magnet:?xt=urn:btih:ZZZ", "the magnet link's hash is not valid"},
        {"magnet:?xt=urn:btih:" + std::string(40, 'z'), "the magnet link's hash is not valid"},
        {"magnet:?xt=urn:btih:" + std::string(32, '1'), "the magnet link's hash is not valid"},
        {"magnet:?dn=nothing", "this is not a magnet link or a .torrent file"},
    };
    for (const auto& [link, answer] : cases) EXPECT_EQ(sentence(look_up(MagnetSource{link}, 5s)), answer) << link;
}

TEST_F(TorrentLookupTest, StopTakesAMagnetsLookUpTorrentOutOfTheSessionAtOnce) {
    // Started ahead of the look-up so that the test holds the session whose torrents it counts;
    // the look-up gets the same handles.
    auto started = runtime->block_on(torrent::start_torrent_session(*handles, {}));
    ASSERT_TRUE(started) << started.error();
    const torrent::SharedSession session = *started;
    const auto in_engine = [&] { return torrent::engine_keys(*session).size(); };
    // Asks every 10 ms until the condition holds or time is up, then once more, so a change during
    // the last sleep still counts.
    const auto within = [](std::chrono::milliseconds limit, const auto& holds) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!holds() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(10ms);
        return holds();
    };
    auto slot = AddTorrentSlot::make_empty();
    auto stop = std::make_shared<torrent::LookupStop>();
    const std::string nobody = "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567&x.pe=127.9.0.1:9";
    // With a limit of 60 s, a torrent gone within a second of the stop can't be put down to the
    // time-out.
    start_add_torrent_lookup(runtime->executor(), {MagnetSource{nobody}, handles, {}, slot, prepared,
                                                   wake_calling({}), 60s, nullptr, stop});
    // The stop has to wait for this; otherwise the test would cover the early stop further down
    // instead.
    ASSERT_TRUE(within(10s, [&] { return in_engine() == 1; })) << "the look-up's torrent is in the engine";
    stop->stop();
    EXPECT_TRUE(within(1s, [&] { return in_engine() == 0; })) << "gone within a second of the stop";
    EXPECT_TRUE(slot->take_within(5s)) << "the task ended";

    // A stop before the look-up reaches the session adds nothing at all.
    auto early = std::make_shared<torrent::LookupStop>();
    early->stop();
    auto late = AddTorrentSlot::make_empty();
    start_add_torrent_lookup(runtime->executor(), {MagnetSource{nobody}, handles, {}, late, prepared,
                                                   wake_calling({}), 60s, nullptr, early});
    EXPECT_TRUE(late->take_within(5s));
    // Counted after the task has ended, so a torrent added late would still show.
    EXPECT_EQ(in_engine(), 0U);
}

TEST_F(TorrentLookupTest, AnAddressIsReadUpToTheCapAndOnlyATorrentIsListed) {
    const testing::TempFolder made;
    const auto key = testing::make_swarm_torrent(made.path(), "fetched.bin", {5000});
    ASSERT_TRUE(key) << key.error();
    const std::string metainfo = testing::read_file(made.path() / "fetched.bin.torrent");
    // Exactly 10 MiB, 10 x 1,048,576 bytes, is still accepted; the file one byte larger is
    // refused.
    const std::string at_cap = padded_torrent(metainfo, 10'485'760);
    // Checks the helper itself: a file a byte short would pass the look-up too and leave the
    // boundary untested.
    ASSERT_EQ(at_cap.size(), 10'485'760U);
    server->put("/exact.torrent", testing::Body::bytes(at_cap));
    server->put("/over.torrent", testing::Body::bytes(padded_torrent(metainfo, 10'485'761)));
    server->put("/page.html", testing::Body::bytes("<html><body>not here</body></html>"));

    const AddTorrentAnswer exact = look_up(address("/exact.torrent"));
    const auto* info = std::get_if<torrent::TorrentInfo>(&exact);
    ASSERT_NE(info, nullptr) << sentence(exact);
    EXPECT_EQ(info->name, "fetched.bin");
    EXPECT_EQ(sentence(look_up(address("/over.torrent"))), "larger than a .torrent file can be");
    EXPECT_EQ(sentence(look_up(address("/page.html?content_type=text/html"))),
              "this is not a magnet link or a .torrent file");
    EXPECT_FALSE(sentence(look_up(address("/missing.torrent"))).empty());
}

TEST_F(TorrentLookupTest, AFileOnDiskIsReadWithItsQuotesAndItsFailuresAreSentences) {
    const testing::TempFolder made;
    ASSERT_TRUE(testing::make_swarm_torrent(made.path(), "local one.bin", {5000}));
    const fs::path file = made.path() / "local one.bin.torrent";
    // The name holds a space and the entry is quoted; the quotes have to go before the path is
    // opened.
    const AddTorrentAnswer quoted = look_up(torrent_file_source("\"" + file.string() + "\""));
    const auto* info = std::get_if<torrent::TorrentInfo>(&quoted);
    ASSERT_NE(info, nullptr) << sentence(quoted);
    EXPECT_EQ(info->name, "local one.bin");

    // One byte over the cap. A file on disk gets the general sentence here, where the address test
    // expects one about the size.
    std::ofstream(made.path() / "big.torrent", std::ios::binary) << std::string(10'485'761, 'd');
    std::ofstream(made.path() / "junk.torrent", std::ios::binary) << "not bencode";
    struct Case {
        fs::path path;
        std::string answer;
    };
    // A missing file and a missing parent folder read the same to the user, each with the full
    // path.
    const Case cases[] = {
        {made.path() / "missing.torrent", "there is no file " + (made.path() / "missing.torrent").string()},
        {made.path() / "gone" / "x.torrent", "there is no file " + (made.path() / "gone" / "x.torrent").string()},
        {made.path(), prepared},  // a folder
        {made.path() / "big.torrent", "this is not a magnet link or a .torrent file"},
        {made.path() / "junk.torrent", "this is not a magnet link or a .torrent file"},
    };
    for (const Case& c : cases) EXPECT_EQ(sentence(look_up(TorrentFileSource{c.path})), c.answer) << c.path;
}

TEST(TorrentFileSourceTest, OnlySurroundingDoubleQuotesGo) {
    // Double quotes go only as a pair at the very ends. A lone quote, single quotes and a pair
    // with spaces outside it all stay, and a pair with nothing inside leaves an empty path.
    const std::pair<std::string, std::string> cases[] = {
        {"\"/a b/c.torrent\"", "/a b/c.torrent"},
        {"/a b/c.torrent", "/a b/c.torrent"},
        {"\"/a.torrent", "\"/a.torrent"},
        {"'/a.torrent'", "'/a.torrent'"},
        {" \"/a.torrent\" ", " \"/a.torrent\" "},
        {"\"\"", ""},
    };
    for (const auto& [typed, path] : cases) EXPECT_EQ(torrent_file_source(typed).path.string(), path) << typed;
}

}  // namespace
}  // namespace harvel::app
