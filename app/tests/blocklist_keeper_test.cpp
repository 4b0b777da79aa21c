// The peer blocklist kept current against the loopback server: a gzip list
// kept in text form, a page that is no list leaving the kept one alone,
// freshness by address and age, and the wait after failures, stepped on
// the tick's own clock.

#include "app/blocklist/blocklist_keeper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "app/blocklist/blocklist_files.h"
#include "app/tests/app_rig.h"
#include "testing/detail/gzip.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Joins the download rig's server and runtime with one keeper per test. The state under test lies
// both in the keeper, which remembers failures, and in the torrents folder, which holds the list
// and its source.
class BlocklistKeeperTest : public engine::test::DownloadRig {
protected:
    // One tick, then until the job it may have started has ended.
    void tick_at(std::chrono::seconds offset, const std::string& address) {
        // The keeper is told the time, so waits of hours pass without sleeping; the download
        // itself still takes real time, which is why the deadline below uses the steady clock.
        keeper.tick(runtime->executor(), torrents, address, start + offset);
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (keeper.running() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
        // A fatal failure in a helper returns from the helper only, so the test that called it
        // goes on.
        ASSERT_FALSE(keeper.running()) << "the blocklist job never ended";
    }
    // Counts requests by their exact target, failed ones included, which makes it the measure of
    // whether a tick fetched at all.
    std::size_t asked(std::string_view path) const {
        std::size_t count = 0;
        for (const auto& request : server->requests()) count += request.head.target == path;
        return count;
    }
    std::string kept(const fs::path& path) const { return harvel::testing::read_file(path); }
    // Looks for a partial download by the start of its name. The iterator throws when the folder
    // does not exist.
    bool download_left() const {
        for (const auto& entry : fs::directory_iterator(torrents))
            if (entry.path().filename().string().starts_with("blocklist.download")) return true;
        return false;
    }

    // Members are initialised in this order: paths is built from torrents, so torrents must stay
    // first.
    fs::path torrents = folder.path() / "torrents";
    BlocklistPaths paths = blocklist_paths(torrents);
    BlocklistKeeper keeper;
    const Clock::Instant start = Clock::Instant{} + 24h;
};

TEST_F(BlocklistKeeperTest, AGzipListIsKeptAsTextAndAPageThatIsNoListChangesNothing) {
    // The comment line is dropped without being counted and the broken line is counted as skipped,
    // which gives the "2 ranges (1 lines skipped)" below. The last line shows that the name ends
    // at the first colon, although the IPv6 range has colons of its own.
    const std::string list = "# levels\nSome Network:1.2.3.0-1.2.3.255\nbroken line\nNet:2001:db8::-2001:db8::ffff\n";
    server->put("/level1.gz", harvel::testing::Body::bytes(harvel::testing::detail::gzip(list)));
    server->put("/lists.html", harvel::testing::Body::bytes("<!DOCTYPE html><html><body>lists</body></html>\n"));
    const test::LogLines log("harvel::blocklist");

    tick_at(0s, " " + server->url("/level1.gz") + " ");
    EXPECT_EQ(kept(paths.list), "qrv:1.2.3.0-1.2.3.255\nqrv:2001:db8::-2001:db8::ffff\n");
    EXPECT_EQ(kept(paths.source), server->url("/level1.gz"));
    EXPECT_TRUE(log.has("blocklist: 2 ranges (1 lines skipped)"));
    EXPECT_FALSE(download_left());

    // The address differs from the kept source, so it is fetched although the list is only two
    // seconds old. The log names the user but must leave out the password.
    const std::string page = "http://reader:secret@" + server->authority() + "/lists.html";
    tick_at(2s, page);
    EXPECT_EQ(kept(paths.list), "qrv:1.2.3.0-1.2.3.255\nqrv:2001:db8::-2001:db8::ffff\n");
    EXPECT_EQ(kept(paths.source), server->url("/level1.gz"));
    EXPECT_TRUE(log.has("blocklist: http://reader@" + server->authority() + "/lists.html is not a list Harvel can read"));
    EXPECT_FALSE(log.has("secret"));
    EXPECT_FALSE(download_left());
}

TEST_F(BlocklistKeeperTest, AListIsFetchedAgainForAnotherAddressOrOnceAWeekOld) {
    server->put("/a.p2p", harvel::testing::Body::bytes("a:1.0.0.0-1.0.0.9\n"));
    server->put("/b.p2p", harvel::testing::Body::bytes("b:2.0.0.0-2.0.0.9\n"));
    const std::string with_login = "http://reader:secret@" + server->authority() + "/a.p2p";
    tick_at(0s, with_login);
    EXPECT_EQ(kept(paths.source), "http://reader@" + server->authority() + "/a.p2p") << "no password on disk";
    // The saved source lacks the password, yet the same address with it must still count as the
    // same one, or each tick would fetch again.
    tick_at(2s, with_login);
    EXPECT_EQ(asked("/a.p2p"), 1u) << "a fresh list is not fetched again";

    tick_at(4s, server->url("/b.p2p"));
    EXPECT_EQ(asked("/b.p2p"), 1u) << "another address is fetched although the list is new";
    EXPECT_EQ(kept(paths.list), "qrv:2.0.0.0-2.0.0.9\n");

    // The age comes from the list file's own time on the real clock, not from the tick's offset.
    // One hour short of the limit brings no request, one hour past it does.
    fs::last_write_time(paths.list, fs::file_time_type::clock::now() - blocklist_fresh_for + 1h);
    tick_at(6s, server->url("/b.p2p"));
    EXPECT_EQ(asked("/b.p2p"), 1u);
    fs::last_write_time(paths.list, fs::file_time_type::clock::now() - blocklist_fresh_for - 1h);
    tick_at(8s, server->url("/b.p2p"));
    EXPECT_EQ(asked("/b.p2p"), 2u) << "a week-old list is fetched again";
}

TEST_F(BlocklistKeeperTest, AfterAFailureTheNextTryWaitsAnHourDoublingUpToADay) {
    const std::string missing = server->url("/gone.p2p");
    std::chrono::seconds at{0};
    tick_at(at, missing);
    ASSERT_EQ(asked("/gone.p2p"), 1u);
    std::size_t expected = 1;
    // Doubling stops at the cap: after 16 hours comes 24, not 32, and it stays there.
    for (const std::chrono::seconds wait : {1h, 2h, 4h, 8h, 16h, 24h, 24h}) {
        const std::chrono::seconds taken = at + 2s;  // the tick that learns of the end
        tick_at(taken, missing);
        // The wait runs from the tick that learned of the failure. In the first round that is
        // second 2, so second 3601 must bring no request and second 3602 must bring one.
        tick_at(taken + wait - 1s, missing);
        EXPECT_EQ(asked("/gone.p2p"), expected) << "asked again before " << wait.count() << " s";
        at = taken + wait;
        tick_at(at, missing);
        EXPECT_EQ(asked("/gone.p2p"), ++expected) << "not asked again after " << wait.count() << " s";
    }
    // Another address clears the wait.
    tick_at(at + 2s, missing);
    // The full day's wait for the first address is still running here, so a request at once shows
    // that the wait belongs to the address.
    tick_at(at + 4s, server->url("/other.p2p"));
    EXPECT_EQ(asked("/other.p2p"), 1u);
    EXPECT_FALSE(download_left());
}

}  // namespace
}  // namespace harvel::app
