// The torrent table and its refresher "torrent stats", driven by a
// stand-in computation that the tests hold on a gate and a clock they move
// by hand: stores made during a pass win over it, watching wakes a pass at
// once, stop ends the thread, and the window's reads never wait for a pass.

#include "torrent/watch/table_refresher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "testing/temp_folder.h"

namespace harvel::torrent {
namespace {

using namespace std::chrono_literals;
using Clock = TorrentTable::Clock;

SharedEntry entry_with(std::uint64_t progress) {
    TorrentEntry entry;
    entry.snapshot.progress = progress;
    return std::make_shared<const TorrentEntry>(std::move(entry));
}

// The computation the refresher calls: it counts its passes, keeps the
// watched keys it was given, and waits at the gate while it is closed.
class StandIn {
public:
    explicit StandIn(std::function<EntryMap(int pass)> make) : make_(std::move(make)) {}

    EntryComputation computation() {
        return [this](const std::vector<std::string>& watched, const EntryMap&) {
            int pass = 0;
            {
                std::unique_lock held(mutex_);
                pass = started_++;
                watched_.push_back(watched);
                changed_.notify_all();
                changed_.wait(held, [&] { return open_; });
            }
            EntryMap entries = make_(pass);
            const std::scoped_lock held(mutex_);
            ++finished_;
            changed_.notify_all();
            return entries;
        };
    }
    void close() { set_open(false); }
    void open() { set_open(true); }
    // Waits until `count` passes have begun (the first is the start's own).
    void wait_started(int count) {
        std::unique_lock held(mutex_);
        changed_.wait(held, [&] { return started_ >= count; });
    }
    int started() {
        const std::scoped_lock held(mutex_);
        return started_;
    }
    int finished() {
        const std::scoped_lock held(mutex_);
        return finished_;
    }
    std::vector<std::string> last_watched() {
        const std::scoped_lock held(mutex_);
        return watched_.back();
    }

private:
    void set_open(bool open) {
        const std::scoped_lock held(mutex_);
        open_ = open;
        changed_.notify_all();
    }
    std::function<EntryMap(int)> make_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = true;
    int started_ = 0;
    int finished_ = 0;
    std::vector<std::vector<std::string>> watched_;
};

// Every pass gives keys a and b with the pass number as their progress.
EntryMap pass_entries(int pass) {
    return {{"a", entry_with(static_cast<std::uint64_t>(pass))}, {"b", entry_with(static_cast<std::uint64_t>(pass))}};
}

RefresherOptions slow_options() {
    RefresherOptions options;
    options.interval = std::chrono::hours(1);  // only a watch or a stop moves the thread
    return options;
}

std::uint64_t progress_of(TorrentTable& table, const std::string& key) {
    const auto snapshot = torrent_snapshot(table, key);
    return snapshot ? snapshot->progress : 9999;
}

TEST(TorrentTable, StoresDuringAPassWinAndStopEndsTheThreadRightAfterPublishing) {
    auto table = std::make_shared<TorrentTable>();
    StandIn stand(pass_entries);
    auto stats = start_torrent_stats_thread(table, stand.computation(), slow_options());
    ASSERT_TRUE(stats);
    stand.wait_started(2);  // the thread's first pass
    stand.close();
    watch_torrent(*table, "x");
    stand.wait_started(3);
    TorrentEntry override_entry;
    override_entry.snapshot.progress = 77;
    store_entry(*table, "a", override_entry);
    store_entry(*table, "b", std::nullopt);
    stop_refresher(*table);
    stand.open();
    stats.reset();  // joins
    EXPECT_EQ(stand.finished(), 3);
    EXPECT_EQ(progress_of(*table, "a"), 77u);
    EXPECT_EQ(torrent_snapshot(*table, "b"), std::nullopt);
}

TEST(TorrentTable, TheNextPassAfterAStoreBringsFreshFigures) {
    auto table = std::make_shared<TorrentTable>();
    StandIn stand(pass_entries);
    auto stats = start_torrent_stats_thread(table, stand.computation(), slow_options());
    stand.wait_started(2);
    TorrentEntry override_entry;
    override_entry.snapshot.progress = 77;
    override_entry.details = TorrentDetails{{}, {"http://t.example/"}, {true}};
    store_entry(*table, "a", override_entry);
    EXPECT_EQ(progress_of(*table, "a"), 77u);
    watch_torrent(*table, "x");
    stand.wait_started(3);
    stand.close();
    watch_torrent(*table, "y");  // a further pass begins only once that one published
    stand.wait_started(4);
    EXPECT_EQ(progress_of(*table, "a"), 2u);
    EXPECT_EQ(torrent_details(*table, "a").trackers, std::vector<std::string>{});
    stand.open();
}

TEST(TorrentTable, AStoreKeepsTheDetailsAWindowWatches) {
    TorrentTable table;
    TorrentEntry watched;
    watched.details = TorrentDetails{{{"1.2.3.4:5", {}, "tcp", 1, 2}}, {"http://t.example/"}, {true, false}};
    store_entry(table, "a", watched);
    store_entry(table, "a", TorrentEntry{});
    EXPECT_EQ(torrent_details(table, "a"), *watched.details);
    EXPECT_EQ(torrent_details(table, "missing"), TorrentDetails{});
    EXPECT_EQ(torrent_snapshot(table, "missing"), std::nullopt);
    EXPECT_EQ(torrent_handle(table, "missing"), nullptr);
}

// Readers that saw a generation may keep the entries they read while it
// stands: a refresh that hands back the same entries leaves it, any
// replaced, added or removed entry moves it.
TEST(TorrentTable, TheGenerationMovesOnlyWhenAnEntryChanges) {
    TorrentTable table;
    const SharedEntry first = entry_with(1);
    std::unique_lock held(table.mutex);
    merge_refresh_locked(table, table.sequence, EntryMap{{"a", first}});
    held.unlock();
    const std::uint64_t seen = table_generation(table);
    struct Step {
        const char* what;
        EntryMap fresh;
        bool moves;
    };
    const std::vector<Step> steps{
        {"the same entries", EntryMap{{"a", first}}, false},
        {"an entry replaced", EntryMap{{"a", entry_with(1)}}, true},
        {"an entry added", EntryMap{{"a", first}, {"b", first}}, true},
        {"an entry removed", EntryMap{}, true},
    };
    for (const Step& step : steps) {
        held.lock();
        table.entries = EntryMap{{"a", first}};
        table.generation = seen;
        merge_refresh_locked(table, table.sequence, step.fresh);
        held.unlock();
        EXPECT_EQ(table_generation(table) != seen, step.moves) << step.what;
    }
    store_entry(table, "a", TorrentEntry{});
    EXPECT_NE(table_generation(table), seen) << "a store";
}

TEST(TorrentTable, WatchingWakesAPassAtOnceOnlyTheFirstTime) {
    auto table = std::make_shared<TorrentTable>();
    StandIn stand(pass_entries);
    auto stats = start_torrent_stats_thread(table, stand.computation(), slow_options());
    stand.wait_started(2);
    watch_torrent(*table, "k");  // long before the hour is up
    stand.wait_started(3);
    EXPECT_EQ(stand.last_watched(), std::vector<std::string>{"k"});
    watch_torrent(*table, "k");
    const std::scoped_lock held(table->mutex);
    EXPECT_FALSE(table->wake);
}

TEST(TorrentTable, AKeyNotAskedForInTwoSecondsIsNoLongerWatched) {
    auto table = std::make_shared<TorrentTable>();
    StandIn stand(pass_entries);
    std::atomic<Clock::time_point> now{Clock::now()};
    RefresherOptions options = slow_options();
    options.now = [&] { return now.load(); };
    auto stats = start_torrent_stats_thread(table, stand.computation(), options);
    stand.wait_started(2);
    (void)torrent_details(*table, "old", now.load());
    stand.wait_started(3);
    now = now.load() + 2s;
    watch_torrent(*table, "new", now.load());
    stand.wait_started(4);
    EXPECT_EQ(stand.last_watched(), std::vector<std::string>{"new"});
}

TEST(TorrentTable, AThreadThatCannotStartKeepsTheFirstTable) {
    auto table = std::make_shared<TorrentTable>();
    StandIn stand(pass_entries);
    RefresherOptions options = slow_options();
    options.spawn = [](std::function<void()>) -> std::jthread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    EXPECT_FALSE(start_torrent_stats_thread(table, stand.computation(), options));
    EXPECT_EQ(progress_of(*table, "a"), 0u);
    EXPECT_EQ(stand.finished(), 1);
}

TEST(TorrentTable, APassThatThrowsKeepsTheLastTable) {
    auto table = std::make_shared<TorrentTable>();
    StandIn stand([](int pass) -> EntryMap {
        if (pass > 0) throw std::runtime_error("engine gone");
        return pass_entries(pass);
    });
    auto stats = start_torrent_stats_thread(table, stand.computation(), slow_options());
    stand.wait_started(2);
    watch_torrent(*table, "x");
    stand.wait_started(3);
    EXPECT_EQ(progress_of(*table, "a"), 0u);
    EXPECT_EQ(progress_of(*table, "b"), 0u);
}

TEST(TorrentTable, TheThreadIsNamedTorrentStats) {
    auto table = std::make_shared<TorrentTable>();
    StandIn stand(pass_entries);
    auto stats = start_torrent_stats_thread(table, stand.computation(), slow_options());
    stand.wait_started(2);
    bool found = false;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        found = found || name == "torrent stats";
    }
    EXPECT_TRUE(found);
}

// A thousand torrents and a pass held at its gate: every read returns
// while the pass is still computing; then eight readers against a running
// refresher (the thread sanitizer's case).
TEST(TorrentTable, WindowReadsNeverWaitForAPass) {
    auto table = std::make_shared<TorrentTable>();
    StandIn stand([](int pass) {
        EntryMap entries;
        for (int i = 0; i < 1000; ++i) entries["t" + std::to_string(i)] = entry_with(static_cast<std::uint64_t>(pass));
        return entries;
    });
    RefresherOptions options;
    options.interval = 1ms;
    auto stats = start_torrent_stats_thread(table, stand.computation(), options);
    stand.wait_started(2);
    stand.close();
    stand.wait_started(stand.started() + 1);  // this pass began after the gate closed: it is held
    const int finished = stand.finished();
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(torrent_snapshot(*table, "t" + std::to_string(i)));
    EXPECT_EQ(stand.finished(), finished);  // the pass is still held
    stand.open();

    std::vector<std::jthread> readers;
    std::atomic<int> reads{0};
    for (int r = 0; r < 8; ++r) {
        readers.emplace_back([&, r] {
            for (int i = 0; i < 2000; ++i) {
                const std::string key = "t" + std::to_string((i * 7 + r) % 1000);
                if (torrent_snapshot(*table, key)) ++reads;
                (void)torrent_details(*table, key);
            }
        });
    }
    readers.clear();
    stand.wait_started(finished + 4);
    EXPECT_EQ(reads.load(), 8 * 2000);
}

}  // namespace
}  // namespace harvel::torrent
