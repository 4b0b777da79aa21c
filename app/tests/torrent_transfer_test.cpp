// A torrent row's transfer against real loopback sessions and swarms: its
// snapshot from the start task's state and the session's table, its end in
// the row, its stop, its limits and piece order, and the files' marking.

#include "app/torrents/torrent_transfer.h"

#include <atomic>
#include <fstream>

#include "app/core/row_run.h"
#include "app/core/row_texts.h"
#include "app/core/row_update.h"
#include "app/tests/torrent_control_rig.h"
#include "i18n/ui_numbers.h"
#include "model/display_texts.h"
#include "torrent/tests/engine_peek.h"
#include "torrent/watch/torrent_table.h"

namespace harvel::app {
namespace {

using namespace control_rig;  // with fs, the time literals, EngineState and eventually
using engine::DownloadStatus;

// Leaving `files` out chooses every file. Otherwise the numbers are positions in the torrent's
// file list, counted from 0, and the row's size covers those files alone.
model::TorrentSpec row_torrent_of(const std::string& key, const fs::path& folder,
                           std::optional<std::vector<std::uint64_t>> files = std::nullopt) {
    model::TorrentSpec row_torrent;
    row_torrent.hash = key;
    row_torrent.folder = folder;
    row_torrent.files = std::move(files);
    return row_torrent;
}

// A transfer of the rig's controller whose file markings are counted.
struct Counted {
    // Shared with the marking callback, so a marking that comes after this struct is gone still
    // has a counter to raise. It is atomic because the callback may run on another thread than the
    // test that reads it.
    std::shared_ptr<std::atomic<int>> marks = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<TorrentTransfer> transfer;

    // `name`: the row's file or folder in the row torrent's folder.
    Counted(ControlRig& rig, const model::TorrentSpec& row_torrent, bool keep_sharing, const std::string& name = "disk.bin") {
        // The transfer starts inside this constructor, so a kept .torrent has to be written before
        // a Counted is made. The parsed address is dereferenced unchecked, which needs a hash that
        // makes a valid magnet link.
        TorrentTransfer::Start start{row_torrent, *engine::Url::parse("magnet:?xt=urn:btih:" + row_torrent.hash), row_torrent.folder / name,
                                     false, 0, keep_sharing};
        // Captures a copy of the counter's pointer and not `this`, so the callback stays valid
        // when the Counted is returned by value or moved.
        transfer = TorrentTransfer::start(rig.control, {}, std::move(start),
                                          [marks = marks](torrent::SharedSession, std::string, fs::path) { ++*marks; });
    }
    // Of a torrent whose data lies on disk, its .torrent kept, sharing.
    static Counted sharing(ControlRig& rig, const torrent::ops_rig::OnDisk& disk) {
        // Written first because building the Counted below already starts the task that reads it.
        write_file(kept_torrent_path(rig.torrents, disk.key), disk.metainfo);
        return Counted(rig, row_torrent_of(disk.key, disk.folder.path()), true);
    }
    // The transfer has no session until its start task has got one, so this waits for it. After a
    // timeout the failed expectation does not stop the test and null is returned, which is why
    // several callers assert on the result.
    torrent::SharedSession session() const {
        EXPECT_TRUE(eventually([&] { return transfer->session() != nullptr; }, 20s));
        return transfer->session();
    }
    // Sees just the statuses present at the moments it looks. A state that the torrent passes
    // through quickly can be missed, so it suits states that last.
    bool reaches(DownloadStatus status, std::chrono::milliseconds limit = 60s) const {
        return eventually([&] { return transfer->live_state().status == status; }, limit);
    }
};

// Feeds listed_snapshot made-up session entries, so each phase and each way of being gone is
// covered without a running session.
TEST(TorrentTransfer, TheSessionsStatesAsTheRowReadsThem) {
    struct Case {
        const char* name;
        std::optional<std::uint8_t> phase;  // none: not listed
        // What was last read while the torrent was listed: bytes done, whether anything was read,
        // and the size. It decides how a vanished torrent ends: 1000 of 1000 gives Complete, 999
        // of 1000 gives Failed with no size and 0 bytes. With `known` unset the row fails as well,
        // so an empty record never passes for a finished one.
        LastProgress last;
        DownloadStatus status;
        std::optional<std::uint64_t> size;
        std::uint64_t downloaded;
        std::optional<std::string> error;
    };
    const Case cases[] = {
        {"checking", 0, {}, DownloadStatus::Verifying, 1000, 400, std::nullopt},
        {"downloading", 1, {}, DownloadStatus::Downloading, 1000, 400, std::nullopt},
        {"finished", 2, {}, DownloadStatus::Complete, 1000, 400, std::nullopt},
        {"paused", 3, {}, DownloadStatus::Stopped, 1000, 400, std::nullopt},
        {"failed", 4, {}, DownloadStatus::Failed, 1000, 400, "disk gone"},
        {"gone after every byte", std::nullopt, {1000, true, 1000}, DownloadStatus::Complete, 1000, 1000, std::nullopt},
        {"gone before", std::nullopt, {999, true, 1000}, DownloadStatus::Failed, std::nullopt, 0,
         "the torrent is no longer there"},
        {"gone before it was read", std::nullopt, {}, DownloadStatus::Failed, std::nullopt, 0,
         "the torrent is no longer there"},
    };
    const engine::Url address = *engine::Url::parse("magnet:?xt=urn:btih:" + std::string(40, 'a'));
    for (const Case& c : cases) {
        std::optional<torrent::TorrentSnapshot> listed;
        // Without a phase `listed` stays empty, which is how listed_snapshot learns that the
        // session no longer has the torrent.
        if (c.phase) {
            listed.emplace();
            listed->phase = *c.phase;
            listed->progress = 400;
            listed->total_bytes = 1000;
            if (*c.phase == 4) listed->error = "disk gone";
        }
        // A copy, because listed_snapshot writes the newest sizes back into it and the case table
        // is const.
        LastProgress last = c.last;
        const auto snapshot = listed_snapshot(address, listed, std::nullopt, last);
        EXPECT_EQ(snapshot.status, c.status) << c.name;
        EXPECT_EQ(snapshot.size, c.size) << c.name;
        EXPECT_EQ(snapshot.downloaded, c.downloaded) << c.name;
        EXPECT_EQ(snapshot.error_text, c.error) << c.name;
        EXPECT_EQ(snapshot.url.text(), address.text()) << c.name;
        if (listed) {
            // The sizes are remembered in every phase, checking and failed included, so a later
            // call can still judge the torrent once it is gone.
            EXPECT_TRUE(last.known && last.size == 1000 && last.downloaded == 400) << c.name;
        }
    }
}

TEST(TorrentTransfer, TheChosenFilesBytesAreTheRowsSizeExceptWhileChecking) {
    torrent::TorrentFiles files;
    files.files = {{"a", 100, false}, {"pad", 28, true}, {"b", 50, false}, {"c", 80, false}};
    const std::vector<std::uint64_t> progress{100, 28, 20, 80};
    // The padding file counts on neither side: the size is 100 + 50 + 80 = 230, and the bytes done
    // are 100 + 20 + 80 = 200, without the 28 of the pad.
    const auto every = chosen_bytes(files, std::nullopt, progress);
    ASSERT_TRUE(every);
    EXPECT_EQ(every->size, 230u);
    EXPECT_EQ(every->done, 200u);
    // Positions count the padding file too, so 3 is "c" and not a file past the end. Files 0 and 3
    // give 100 + 80 = 180 for the size and the same for the bytes done.
    const auto some = chosen_bytes(files, std::vector<std::uint32_t>{0, 3}, progress);
    ASSERT_TRUE(some);
    EXPECT_EQ(some->size, 180u);
    EXPECT_EQ(some->done, 180u);
    // Without a file list there is nothing to add up, and the result is empty rather than a size
    // of zero.
    EXPECT_FALSE(chosen_bytes(std::nullopt, std::nullopt, progress));

    torrent::TorrentSnapshot listed;
    listed.progress = 60;
    listed.total_bytes = 256;  // whole pieces
    const engine::Url address = *engine::Url::parse("magnet:?xt=urn:btih:" + std::string(40, 'a'));
    // While checking (0) the row shows the session's own numbers, 60 of 256, since those follow
    // the check. While downloading (1) the chosen files' sums replace them, 180 of 180.
    for (const std::uint8_t phase : {0, 1}) {
        listed.phase = phase;
        LastProgress last;
        const auto snapshot = listed_snapshot(address, listed, some, last);
        EXPECT_EQ(snapshot.size, phase == 0 ? 256u : 180u) << int(phase);
        EXPECT_EQ(snapshot.downloaded, phase == 0 ? 60u : 180u) << int(phase);
    }
}

// Drives a model item by repeated refreshes, first without sharing and then with it. The two
// passes differ in whether the session still has the torrent after the row is complete.
TEST(TorrentTransfer, ARowDownloadsToCompleteAndLeavesTheSessionUnlessItShares) {
    const torrent::ops_rig::Shared shared("row.bin", {100000, 50000, 80000}, 1);
    ASSERT_TRUE(shared.swarm);
    for (const bool keep_sharing : {false, true}) {
        ControlRig rig;
        const fs::path downloads = rig.folder.path() / "downloads";
        write_file(kept_torrent_path(rig.torrents, shared.key), shared.metainfo("row.bin"));
        // Chooses the first and third of the three files, so the row's size is 100000 + 80000 =
        // 180000 and the 50000 bytes of the middle one stay out of it.
        const model::TorrentSpec row_torrent = row_torrent_of(shared.key, downloads, std::vector<std::uint64_t>{0, 2});
        model::Item item = model::Item::create(1, *engine::Url::parse("magnet:?xt=urn:btih:" + shared.key),
                                               downloads / "row.bin", {});
        item.torrent = row_torrent;
        item.status = model::Status::Downloading;
        Counted counted(rig, row_torrent, keep_sharing, "row.bin");
        attach_run(item, counted.transfer, std::chrono::steady_clock::now());
        // The first refresh comes before the session is there: the run must count as going on,
        // with the item's size still unknown rather than zero.
        EXPECT_FALSE(refresh_item_row(item, std::chrono::steady_clock::now()).ended);
        ASSERT_TRUE(row_run(item) && row_run(item)->live);
        EXPECT_EQ(row_run(item)->live->status, DownloadStatus::Starting);  // waiting for the session
        EXPECT_EQ(item.size, std::nullopt);
        EXPECT_EQ(item.downloaded, 0u);

        const auto session = counted.session();
        ASSERT_TRUE(session);
        // The row's address names no peer, so the seeders have to be handed over before anything
        // can arrive.
        torrent::connect_torrent_peers(*session, shared.key, shared.swarm->seeders());
        bool saw_downloading = false;
        ASSERT_TRUE(eventually([&] {
            // Has to come before the look at row_run: once a refresh reports the end, the item has
            // let go of its job, and there may be no run left to read `live` from.
            if (refresh_item_row(item, std::chrono::steady_clock::now()).ended) return true;
            if (row_run(item)->live->status == DownloadStatus::Downloading) {
                saw_downloading = true;
                EXPECT_EQ(item.size, 180000u);  // the chosen files only
            }
            return false;
        }, 60s));
        EXPECT_TRUE(saw_downloading);
        EXPECT_EQ(item.status, model::Status::Complete) << item.error.value_or("");
        EXPECT_EQ(item.downloaded, 180000u);
        EXPECT_FALSE(item.job);
        // Compares the chosen files byte for byte with the payload; the middle file is left out
        // because it was not asked for.
        for (const char* file : {"part0.bin", "part2.bin"}) {
            EXPECT_EQ(testing::read_file(downloads / "row.bin" / file),
                      testing::read_file(shared.payload.path() / "row.bin" / file));
        }
        if (keep_sharing) {
            EXPECT_TRUE(torrent::has_torrent(*session, shared.key));
        } else {
            // The torrent leaves the session some time after the row has ended, so its absence is
            // waited for, while a shared one can be checked at once.
            EXPECT_TRUE(eventually([&] { return !torrent::has_torrent(*session, shared.key); }, 10s));
        }
        EXPECT_GE(counted.marks->load(), 1);
        EXPECT_LE(counted.marks->load(), 2);
    }
}

// Puts the key in flight by hand on a finished torrent, then refreshes a row on it with made-up
// times.
TEST(TorrentTransfer, AKeyInFlightShowsCheckingWithTheLastSizesAndItsSpeedCountsOnlyWhatCame) {
    ControlRig rig;
    const torrent::ops_rig::OnDisk disk({1 << 20});
    const model::TorrentSpec row_torrent = row_torrent_of(disk.key, disk.folder.path());
    Counted counted = Counted::sharing(rig, disk);
    ASSERT_TRUE(counted.reaches(DownloadStatus::Complete, 20s));
    {
        // The set is shared with the session's own work, so the insert takes flight_lock. The
        // braces release it before live_state, which has to consult the same set. The key is never
        // taken out again, so the transfer stays in this state for the rest of the test.
        const std::scoped_lock lock(rig.control.handles()->flight_lock);
        rig.control.handles()->in_flight.insert(disk.key);
    }
    const auto busy = counted.transfer->live_state();
    EXPECT_EQ(busy.status, DownloadStatus::Verifying);
    // The sizes are the last ones read before the key went in flight, 1048576 of 1048576, so the
    // row does not fall back to nothing during the check.
    EXPECT_EQ(busy.size, 1u << 20);
    EXPECT_EQ(busy.downloaded, 1u << 20);

    model::Item item = model::Item::create(1, busy.url, disk.folder.path() / "disk.bin", {});
    item.torrent = row_torrent;
    item.status = model::Status::Downloading;
    // Later times are computed from this one and passed in, so the half-second step between speed
    // samples is tested without sleeping: 300 ms is too early, 600 ms is not.
    const auto start = std::chrono::steady_clock::now();
    attach_run(item, counted.transfer, start);
    refresh_item_row(item, start + 300ms);
    EXPECT_EQ(row_live(item).speed, 0.0);  // under half a second: not sampled
    refresh_item_row(item, start + 600ms);
    // Sampled while it checks, and the bytes the check finds on the disk
    // came from no peer now: a restarted row's speed never counts them.
    EXPECT_EQ(item.downloaded, 1u << 20);
    EXPECT_EQ(row_live(item).speed, 0.0);
    // All 1048576 bytes are counted, which makes the share 1.0 and the text a full percentage with
    // no decimals.
    EXPECT_EQ(torrent_checking_text(item, row_live(item)), model::checking_text(i18n::format_percent(1.0, 0)));
    // Checking is a matter of the live state; the item's own status stays Downloading and the row
    // does not end.
    EXPECT_EQ(item.status, model::Status::Downloading);
}

// The same stop() has two outcomes: a finished torrent is taken out of the session, an unfinished
// one stays in it, paused.
TEST(TorrentTransfer, StopPausesADownloadAndLetsAFinishedOneLeave) {
    ControlRig rig;
    const torrent::ops_rig::OnDisk disk({1 << 20});
    Counted seeding = Counted::sharing(rig, disk);
    ASSERT_TRUE(seeding.reaches(DownloadStatus::Complete, 20s));
    // Fetched before the stop and kept for both halves, as the second transfer of the same rig
    // runs in this session too.
    const auto session = seeding.session();
    seeding.transfer->stop();
    // The transfer reports Stopped as soon as stop() returns, though the session removes the
    // torrent later, which the next check waits for.
    EXPECT_EQ(seeding.transfer->live_state().status, DownloadStatus::Stopped);
    EXPECT_TRUE(eventually([&] { return !torrent::has_torrent(*session, disk.key); }, 10s));

    const torrent::ops_rig::Shared shared("slow.bin", {400000}, 1);
    ASSERT_TRUE(shared.swarm);
    write_file(kept_torrent_path(rig.torrents, shared.key), shared.metainfo("slow.bin"));
    // No peer is handed over: it stays downloading.
    Counted downloading(rig, row_torrent_of(shared.key, rig.folder.path() / "downloads"), false, "slow.bin");
    ASSERT_TRUE(downloading.reaches(DownloadStatus::Downloading, 20s));
    downloading.transfer->stop();
    EXPECT_TRUE(eventually([&] { return torrent::engine_state(*session, shared.key) == EngineState::Paused; }, 10s));
    const auto stopped = downloading.transfer->live_state();
    EXPECT_EQ(stopped.status, DownloadStatus::Stopped);
    // A stopped download keeps its known size, so the row need not show it as unknown.
    EXPECT_EQ(stopped.size, 400000u);
}

TEST(TorrentTransfer, ATorrentTheSessionPausedEndsTheRowStopped) {
    ControlRig rig;
    const torrent::ops_rig::OnDisk disk({1 << 20, 1 << 20});
    Counted counted = Counted::sharing(rig, disk);
    ASSERT_TRUE(counted.reaches(DownloadStatus::Complete, 20s));
    const auto session = counted.session();
    // Goes to the session and not through stop(), so the transfer can learn of the pause from the
    // session's table alone.
    torrent::peek::pause_directly(*session, disk.key);
    EXPECT_TRUE(counted.reaches(DownloadStatus::Stopped, 10s));
}

TEST(TorrentTransfer, ATorrentInErrorEndsTheRowWithTheEnginesText) {
    ControlRig rig;
    const torrent::ops_rig::Shared shared("blocked.bin", {200000}, 1);
    ASSERT_TRUE(shared.swarm);
    write_file(kept_torrent_path(rig.torrents, shared.key), shared.metainfo("blocked.bin"));
    const fs::path downloads = rig.folder.path() / "downloads";
    // The torrent's single file is to be written at downloads/blocked.bin. A directory of that
    // name makes opening it fail, and the entry inside keeps it from being removed as an empty
    // one.
    fs::create_directories(downloads / "blocked.bin" / "in-the-way");  // a folder where its file goes
    Counted blocked(rig, row_torrent_of(shared.key, downloads), false, "blocked.bin");
    const auto session = blocked.session();
    ASSERT_TRUE(session);
    torrent::connect_torrent_peers(*session, shared.key, shared.swarm->seeders());
    ASSERT_TRUE(blocked.reaches(DownloadStatus::Failed, 60s)) << int(blocked.transfer->live_state().status);
    const auto failed = blocked.transfer->live_state();
    ASSERT_TRUE(failed.error_text);
    EXPECT_FALSE(failed.error_text->empty());
    // This text belongs to a torrent missing from the session. Ruling it out shows that the
    // failure came from one that is still listed with an error.
    EXPECT_NE(*failed.error_text, "the torrent is no longer there");
    // The failure must leave what stood in the way untouched.
    EXPECT_TRUE(fs::is_directory(downloads / "blocked.bin" / "in-the-way"));
}

// Removes torrents from the session behind the transfer's back, once after all bytes were counted
// and once before.
TEST(TorrentTransfer, ATorrentThatVanishesIsCompleteOnlyWhenEveryByteWasCounted) {
    ControlRig rig;
    const torrent::ops_rig::OnDisk disk({1 << 20});
    Counted whole = Counted::sharing(rig, disk);
    ASSERT_TRUE(whole.reaches(DownloadStatus::Complete, 20s));
    const auto session = whole.session();
    // The run gives back an error, so false means that the torrent was forgotten.
    ASSERT_FALSE(rig.run(torrent::forget_torrent(session, disk.key, false)));
    // Needs no wait for the table: still listed the torrent is complete, and gone it had 1048576
    // of 1048576 bytes, which is Complete as well.
    EXPECT_EQ(whole.transfer->live_state().status, DownloadStatus::Complete);

    const torrent::ops_rig::Shared shared("early.bin", {200000}, 1);
    ASSERT_TRUE(shared.swarm);
    write_file(kept_torrent_path(rig.torrents, shared.key), shared.metainfo("early.bin"));
    Counted early(rig, row_torrent_of(shared.key, rig.folder.path() / "downloads"), false, "early.bin");
    ASSERT_TRUE(early.reaches(DownloadStatus::Downloading, 20s));
    ASSERT_FALSE(rig.run(torrent::forget_torrent(session, shared.key, false)));
    // live_state goes by the session's table, so the entry has to be gone before it is asked;
    // until then it could still answer Downloading. No peer was handed over, so the 200000 bytes
    // cannot have been counted and the row fails.
    ASSERT_TRUE(eventually([&] { return !torrent::torrent_snapshot(torrent::session_table(*session), shared.key); }, 10s));
    const auto gone = early.transfer->live_state();
    EXPECT_EQ(gone.status, DownloadStatus::Failed);
    EXPECT_EQ(gone.error_text, "the torrent is no longer there");
}

// Completes the torrent three times in all, once at the start and once after each of two new
// checks, and still allows no more than two markings.
TEST(TorrentTransfer, TheFilesAreMarkedAtMostTwiceEvenWhenTheTorrentIsCheckedAgain) {
    ControlRig rig;
    const torrent::ops_rig::OnDisk disk({1 << 20, 1 << 20});
    Counted counted = Counted::sharing(rig, disk);
    ASSERT_TRUE(counted.reaches(DownloadStatus::Complete, 20s));
    const auto session = counted.session();
    for (int round = 0; round < 2; ++round) {
        ASSERT_FALSE(rig.run(torrent::relist_torrent(session, disk.key, disk.metainfo, true)));
        // The check of 2 MiB can be over between two looks, so an already complete torrent is
        // accepted when Verifying was not seen.
        EXPECT_TRUE(counted.reaches(DownloadStatus::Verifying, 10s) || counted.reaches(DownloadStatus::Complete, 1s));
        ASSERT_TRUE(counted.reaches(DownloadStatus::Complete, 20s))
            << static_cast<int>(counted.transfer->live_state().status) << " round " << round;
    }
    EXPECT_GE(counted.marks->load(), 1);
    EXPECT_LE(counted.marks->load(), 2);
}

// Covers both ways a setting reaches the session: kept until the start task applies it, and passed
// on while the torrent is running.
TEST(TorrentTransfer, LimitsAndPieceOrderSetWhileItWaitsReachTheSessionAndLaterOnesFollow) {
    ControlRig rig;
    const torrent::ops_rig::OnDisk disk({1 << 20});
    model::TorrentSpec row_torrent = row_torrent_of(disk.key, disk.folder.path());
    Counted counted = Counted::sharing(rig, disk);
    counted.transfer->set_speed_limit(true, 1);  // before the session has started
    // The transfer gives back the limit as it was set, 1, while the session is given 16384, so the
    // raised value does not replace the user's number.
    EXPECT_EQ(counted.transfer->speed_limit(), (std::pair<bool, std::uint64_t>{true, 1}));
    const auto session = counted.session();
    ASSERT_TRUE(session);
    EXPECT_TRUE(eventually([&] {
        const auto limits = torrent::torrent_limits(*session, disk.key);
        return limits && limits->download == 16384u;
    }, 10s));
    // 65536 is above the least value and arrives unchanged. The download limit is checked again to
    // show that setting one direction leaves the other alone.
    counted.transfer->set_upload_limit(65536);
    EXPECT_TRUE(eventually([&] {
        const auto limits = torrent::torrent_limits(*session, disk.key);
        return limits && limits->upload == 65536u && limits->download == 16384u;
    }, 10s));

    struct Case {
        bool in_order;
        bool ends_first;
        std::uint8_t mode;
    };
    // Mode 0 is in order and mode 1 is in order with the ends first. Without in_order the result
    // is 2 whatever ends_first says, so the third and fourth cases agree.
    for (const Case c : {Case{true, false, 0}, Case{true, true, 1}, Case{false, true, 2}, Case{false, false, 2}}) {
        row_torrent.in_order = c.in_order;
        row_torrent.ends_first = c.ends_first;
        EXPECT_EQ(piece_order_of(row_torrent), c.mode);
        counted.transfer->set_piece_order(piece_order_of(row_torrent));
        // Waited for, because the change reaches the running torrent some time after
        // set_piece_order returns.
        EXPECT_TRUE(eventually([&] { return torrent::torrent_mode(*session, disk.key) == c.mode; }, 10s)) << int(c.mode);
    }
}

}  // namespace
}  // namespace harvel::app
