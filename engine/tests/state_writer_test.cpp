// When the state file is saved during a download: the pacing of saves,
// forced saves, a failed flush, and segments never ahead of the part file.

#include "engine/transfer/state_writer.h"

#include <gtest/gtest.h>

#include <atomic>

#include "engine/async/cancellable_waits.h"
#include "engine/state/sidecar_paths.h"
#include "engine/tests/rig/basics.h"
#include "engine/tests/rig/disk.h"
#include "engine/transfer/write_queue.h"

using namespace harvel::engine;
using namespace harvel::engine::test;
using harvel::testing::TempFolder;
using namespace std::chrono_literals;

namespace {

constexpr std::uint64_t MiB = 1'048'576;

// What one call of `write_state` works on. `state` and `pacing` carry over from save to save,
// since each save is judged against what the last one left there.
struct SavedDownload {
    std::filesystem::path destination;
    std::shared_ptr<DownloadContext> context;
    ResumeState state;
    SavePacing pacing = SavePacing::starting_now();

    std::filesystem::path sidecar() const { return state_path(destination); }
};

SavedDownload new_download(Runtime& runtime, const TempFolder& folder, std::uint64_t size,
                           std::shared_ptr<PartFile> file = nullptr) {
    SavedDownload download;
    download.destination = folder.path() / "file.bin";
    // Without a file of its own the test gets a real part file beside the destination. Passing one
    // in allows a file that fails when flushed.
    if (!file) file = open_part(part_path(download.destination));
    download.context = new_context(runtime.io(), size, std::move(file));
    download.context->shared->planner.install(Planner(size, 12'288));
    download.state.url = "http://127.0.0.1/file.bin";
    download.state.final_url = download.state.url;
    download.state.dest = download.destination;
    download.state.size = size;
    return download;
}

// Runs one save to its end before returning, so a test can look at the sidecar and at `state`
// right after it.
std::expected<void, DownloadError> write(Runtime& runtime, SavedDownload& download, bool forced) {
    return runtime.run(write_state(download.sidecar(), *download.context, download.state,
                                   download.pacing, forced));
}

// Marks the first `bytes` of the file as written by worker 0.
void written_up_to(DownloadShared& shared, std::uint64_t bytes) {
    // A failed assertion leaves only this function, not the test that called it. The whole file is
    // assigned to worker 0, so the helper is meant for a planner with no rows handed out yet.
    ASSERT_TRUE(shared.planner.assign_first());
    // Bytes are reported as received first and as written second, the order in which a real
    // connection produces them.
    shared.planner.accept_received(0, 0, bytes, false);
    shared.planner.finish_written(0, bytes);
}

}  // namespace

TEST(StateWriter, PacesUnforcedSaves) {
    struct Case {
        const char* name;
        std::uint64_t fresh;  // bytes since the last save
        std::uint64_t size;
        std::chrono::seconds since;
        std::chrono::milliseconds last_took;
        std::uint64_t last_delta;
        std::uint64_t headroom;
        bool save;
    };
    // The headroom when no data is waiting for the disk, so it holds nothing back in the cases
    // about size and time.
    const std::uint64_t all = 256 * MiB;
    // Enough new data is a sixteenth of the file, but at least 1 MiB and at most 64 MiB. For 100
    // MiB that is 6,553,600 bytes. For 2 MiB a sixteenth would be 128 KiB and is raised to 1 MiB,
    // and for 4096 MiB it would be 256 MiB and is lowered to 64 MiB. After 30 s less data will do.
    // The last cases add a second condition: the save must also fit into the headroom, so with
    // none left even 1 ms is too long.
    const Case cases[] = {
        {"little new data, recently saved", 512 * 1024, 100 * MiB, 10s, 0ms, 0, all, false},
        {"little new data, 30 s on", 512 * 1024, 100 * MiB, 30s, 0ms, 0, all, true},
        {"little new data, 29 s on", 512 * 1024, 100 * MiB, 29s, 0ms, 0, all, false},
        {"a sixteenth of the file", 6'553'600, 100 * MiB, 1s, 0ms, 0, all, true},
        {"just under a sixteenth", 6'553'599, 100 * MiB, 1s, 0ms, 0, all, false},
        {"small files wait for 1 MiB", MiB - 1, 2 * MiB, 1s, 0ms, 0, all, false},
        {"small files save at 1 MiB", MiB, 2 * MiB, 1s, 0ms, 0, all, true},
        {"large files save at 64 MiB", 64 * MiB, 4096 * MiB, 1s, 0ms, 0, all, true},
        {"large files wait below 64 MiB", 64 * MiB - 1, 4096 * MiB, 1s, 0ms, 0, all, false},
        // A 10 s save over 1 MiB, scaled to 10 MiB, is 100 s: the download
        // fills 256 MiB in 768 s at its rate, three quarters of which allow it.
        {"slow last save, room enough", 10 * MiB, 100 * MiB, 30s, 10'000ms, MiB, all, true},
        {"slow last save, little room", 10 * MiB, 100 * MiB, 30s, 10'000ms, MiB, MiB, false},
        {"no headroom, fast save", 10 * MiB, 100 * MiB, 30s, 0ms, 0, 0, true},
        {"no headroom, slow save", 10 * MiB, 100 * MiB, 30s, 1ms, 0, 0, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Starting from 5 MiB already saved, not from 0, shows that the decision rests on the
        // bytes since the last save and not on the total.
        SavePacing pacing{5 * MiB, test.last_delta, {}, test.last_took};
        // In the case with little room, 10 MiB in 30 s fill a headroom of 1 MiB in 3 s, far less
        // than the 100 s the save is expected to take, so it has to wait.
        EXPECT_EQ(should_save(pacing, pacing.saved_done + test.fresh, test.size, test.since,
                              test.headroom),
                  test.save);
    }
}

TEST(StateWriter, HeadroomShrinksWithDataWaitingForTheDisk) {
    DownloadShared shared(*Url::parse("http://127.0.0.1/f"));
    EXPECT_EQ(write_headroom(shared), 256 * MiB);
    shared.pending = 100 * MiB;
    EXPECT_EQ(write_headroom(shared), 156 * MiB);
    // More is waiting than the limit of 256 MiB. The result must stop at 0, because an unsigned
    // difference would wrap round to a huge headroom.
    shared.pending = 300 * MiB;
    EXPECT_EQ(write_headroom(shared), 0u);
}

TEST(StateWriter, AForcedSaveWithNothingNewWritesNothing) {
    Runtime runtime;
    TempFolder folder;
    SavedDownload download = new_download(runtime, folder, 10 * MiB);
    written_up_to(*download.context->shared, MiB);
    ASSERT_TRUE(write(runtime, download, true));
    EXPECT_EQ(download.state.segments, download.context->shared->planner.saved_segments());

    // Stand-in content: a save would replace it.
    harvel::testing::write_file(download.sidecar(), "kept");
    // A value the skipped save has to clear: with nothing written, the next decision must not be
    // held back by an old slow save.
    download.pacing.last_took = 5s;
    ASSERT_TRUE(write(runtime, download, true));
    EXPECT_EQ(harvel::testing::read_file(download.sidecar()), "kept");
    EXPECT_EQ(download.pacing.last_took, std::chrono::steady_clock::duration::zero());
    EXPECT_EQ(download.pacing.saved_done, MiB);

    // A sidecar removed meanwhile is written again.
    std::filesystem::remove(download.sidecar());
    // The saved state still equals the planner's, so comparing the two is not enough for a forced
    // save: it must also notice that the file is gone.
    ASSERT_TRUE(write(runtime, download, true));
    auto loaded = ResumeState::load(download.sidecar());
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded->segments, download.state.segments);
}

TEST(StateWriter, AChangedValidatorIsSavedWithoutNewSegments) {
    Runtime runtime;
    TempFolder folder;
    SavedDownload download = new_download(runtime, folder, 100 * MiB);
    // Puts a first sidecar in place, with the whole file still to do, and sets the pacing that the
    // next save is measured against.
    ASSERT_TRUE(write(runtime, download, true));
    const SavePacing before = download.pacing;

    // A little progress in a quiet period, and the server's tag changed.
    written_up_to(*download.context->shared, 512 * 1024);
    {
        // The validators belong to the whole download and have their own mutex, apart from the
        // planner.
        std::lock_guard lock(download.context->validators_mutex);
        download.context->validators.etag = "\"v2\"";
        download.context->validators.etag_host = "127.0.0.1";
    }
    ASSERT_TRUE(write(runtime, download, false));
    auto loaded = ResumeState::load(download.sidecar());
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded->validators.etag, "\"v2\"");
    // The cursor is still at 0 although 512 KiB are written. The sidecar takes the new tag with
    // the old segments, so it claims no progress that this save did not secure.
    EXPECT_EQ(loaded->segments, (std::vector<SavedSegment>{{0, 0, 100 * MiB}}));
    // The pacing stays too. If saving a tag counted as a full save, the 30 s would start again and
    // the waiting progress would be saved later.
    EXPECT_EQ(download.pacing.saved_done, before.saved_done);
    EXPECT_EQ(download.pacing.last_saved_at, before.last_saved_at);

    // Nothing changed since: nothing is written.
    std::filesystem::remove(download.sidecar());
    // Unlike a forced save, an unforced one does not write a missing sidecar again when neither
    // the tag nor enough data has changed.
    ASSERT_TRUE(write(runtime, download, false));
    EXPECT_FALSE(std::filesystem::exists(download.sidecar()));
}

TEST(StateWriter, AFailedFlushLeavesTheSidecarAsItWas) {
    Runtime runtime;
    TempFolder folder;
    // fdatasync refuses a character device, as a failing disk would.
    SavedDownload download =
        new_download(runtime, folder, 10 * MiB, open_part("/dev/full", PartFile::Open::Existing));
    harvel::testing::write_file(download.sidecar(), "before");
    // Gives the save something new to record. With nothing new it would be skipped and never reach
    // the flush.
    written_up_to(*download.context->shared, 2 * MiB);
    const ResumeState state_before = download.state;
    const SavePacing pacing_before = download.pacing;

    auto saved = write(runtime, download, true);
    ASSERT_FALSE(saved);
    EXPECT_TRUE(saved.error().is<DownloadError::Disk>()) << saved.error().diagnostic();
    EXPECT_EQ(harvel::testing::read_file(download.sidecar()), "before");
    // State and pacing must be as untouched as the file. If they had moved on, the next save would
    // take these 2 MiB for saved.
    EXPECT_EQ(download.state, state_before);
    EXPECT_EQ(download.pacing.saved_done, pacing_before.saved_done);
}

namespace {

// One worker filling its row through a write queue in small chunks, as a
// connection does.
asio::awaitable<void> fill_row(std::shared_ptr<DownloadContext> context, WorkerId worker,
                               Assignment row) {
    // The context and the row are taken by value, so they live as long as this coroutine, whoever
    // started it.
    WriteQueue queue(context->shared, context->part_file, worker, row.from, 4);
    ConnectionStats stats{0, std::chrono::steady_clock::now(), {}};
    std::uint64_t position = row.from;
    while (position < row.end) {
        const std::uint64_t n = std::min<std::uint64_t>(40'000, row.end - position);
        // The planner can take fewer bytes than offered, because a row may be cut short when
        // another worker is given part of it. Only the accepted bytes are queued and counted.
        const auto accepted = context->shared->planner.accept_received(worker, position, n, false);
        // The content depends on the position in the file, so the check can tell missing or
        // misplaced bytes from right ones.
        queue.push(pattern(position, accepted.accepted));
        position += accepted.accepted;
        if (accepted.outcome != ReceiveOutcome::Continue) break;
        auto completed = co_await queue.after_push(stats);
        // An error ends the worker, and so does a true result; in both cases the flush below is
        // skipped.
        if (!completed || *completed) co_return;
    }
    (void)co_await queue.flush(stats);
}

// Forced saves until the file is written; after each, every byte the
// sidecar counts as done must be in the part file.
asio::awaitable<int> save_and_check(SavedDownload& download, std::atomic<bool>& workers_done) {
    int saves = 0;
    for (;;) {
        // Read before the save, not after it. If it is true here, all workers had finished before
        // this save began, so the last save covers the whole file.
        const bool last = workers_done.load();
        auto saved = co_await write_state(download.sidecar(), *download.context, download.state,
                                          download.pacing, true);
        // Failures are thrown, as gtest's fatal assertions use a plain `return`, which a coroutine
        // does not allow. They come out of `saver.get()` in the test.
        if (!saved) throw std::runtime_error(saved.error().text());
        ++saves;
        auto loaded = ResumeState::load(download.sidecar());
        if (!loaded) throw std::runtime_error(loaded.error());
        // A segment claims the bytes from `start` up to `cursor`. Just those are compared, since
        // the rest up to its end may still be on the way.
        for (const SavedSegment& segment : loaded->segments) {
            const auto wrong = pattern_mismatch(download.context->part_file->path(), segment.start,
                                                segment.cursor - segment.start);
            if (wrong) throw std::runtime_error("claimed byte " + std::to_string(*wrong));
        }
        if (last) co_return saves;
        // Gives up the thread between saves, so that this loop does not crowd out the workers.
        co_await cancellable_sleep(1ms, CancellationToken());
    }
}

}  // namespace

TEST(StateWriter, SavedSegmentsNeverClaimBytesNotInThePartFile) {
    Runtime runtime;
    TempFolder folder;
    constexpr std::uint64_t size = 24 * MiB;
    SavedDownload download = new_download(runtime, folder, size);
    // A disk slower than the network keeps batches in flight during saves.
    download.context->part_file->set_write_hook(
        [](std::uint64_t, std::uint64_t) { std::this_thread::sleep_for(50ms); });
    ASSERT_TRUE(download.context->part_file->set_len(size));

    std::vector<std::future<void>> workers;
    for (WorkerId worker = 0; worker < 4; ++worker) {
        std::optional<std::uint64_t> no_continuation;
        // Rows are handed out while earlier workers are already running, so a row can be split
        // under a worker that is filling it.
        auto row = download.context->shared->planner.assign_next(worker, no_continuation);
        ASSERT_TRUE(row);
        workers.push_back(runtime.spawn(fill_row(download.context, worker, *row)));
    }
    // The saver holds references to this and to `download`. Both are declared before it and must
    // stay alive until `saver.get()` returns.
    std::atomic<bool> workers_done{false};
    auto saver = runtime.spawn(save_and_check(download, workers_done));
    for (auto& worker : workers) worker.get();
    // Set only after every worker has been waited for, because the saver takes it as the sign that
    // its next save is the final one.
    workers_done = true;
    // More than one save means that at least the first began before the flag was set; a single one
    // would have tested only the finished file.
    EXPECT_GT(saver.get(), 1);
    EXPECT_TRUE(download.context->shared->planner.all_written());
    std::uint64_t done = 0;
    // The segments kept from the last save must add up to exactly 24 MiB, so nothing is left out
    // or counted twice.
    for (const SavedSegment& segment : download.state.segments) done += segment.done();
    EXPECT_EQ(done, size);
}
