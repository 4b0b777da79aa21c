// The state file saved before, during and after a transfer: the transfer's
// own outcome kept, and a failed save stopping it or never starting it.

#include "engine/transfer/saver.h"

#include <gtest/gtest.h>

#include <atomic>

#include "engine/async/cancellable_waits.h"
#include "engine/state/sidecar_paths.h"
#include "engine/tests/rig/basics.h"
#include "engine/tests/rig/disk.h"

using namespace harvel::engine;
using namespace harvel::engine::test;
using harvel::testing::TempFolder;
using namespace std::chrono_literals;

namespace {

constexpr std::uint64_t size = 16 * 1'048'576;
constexpr std::uint64_t progress = 2 * 1'048'576;

enum class Ending { Success, Cancelled, NoRanges, ShortSegment, WaitForCancel };

struct Plan {
    Ending ending = Ending::Success;
    bool break_sidecar = false;  // saves fail from now on
};

// The sidecar path becomes a folder, so the atomic save's rename fails.
void break_sidecar(const std::filesystem::path& sidecar) {
    // The save before the transfer has already put a file here, and create_directory fails on a
    // path that a file occupies, so the file has to go first.
    std::filesystem::remove(sidecar);
    std::filesystem::create_directory(sidecar);
}

// Stands in for the worker pool: some progress, then the planned ending.
asio::awaitable<std::expected<void, DownloadError>> transfer(
    std::shared_ptr<DownloadContext> context, std::filesystem::path sidecar, Plan plan,
    std::atomic<bool>& started) {
    // An awaitable's body runs only once something awaits it, so the flag stays false when the
    // saver gives up before the transfer.
    started = true;
    auto& planner = context->shared->planner;
    planner.assign_first();
    planner.accept_received(0, 0, progress, false);
    planner.finish_written(0, progress);
    if (plan.break_sidecar) break_sidecar(sidecar);
    switch (plan.ending) {
        case Ending::Success:
            co_return std::expected<void, DownloadError>();
        case Ending::Cancelled:
            co_return std::unexpected(DownloadError(DownloadError::Cancelled{}));
        case Ending::NoRanges:
            co_return std::unexpected(DownloadError(DownloadError::NoRanges{}));
        case Ending::ShortSegment:
            co_return std::unexpected(DownloadError(DownloadError::ShortSegment{}));
        case Ending::WaitForCancel:
            // Sleeps until the failing periodic save cancels the context; were that signal lost,
            // the test would sit here for the full hour.
            co_await cancellable_sleep(std::chrono::hours(1), context->cancel);
            co_return std::unexpected(DownloadError(DownloadError::Cancelled{}));
    }
    // The five endings return above; this keeps control from running off the end of a coroutine
    // that owes a value.
    co_return std::expected<void, DownloadError>();
}

}  // namespace

TEST(Saver, SavesAroundTheTransferAndKeepsItsOutcome) {
    struct Case {
        const char* name;
        Plan plan;
        // An hour keeps the periodic save out of a case, leaving the saves before and after the
        // transfer; 1 ms makes one fall due while the transfer sleeps.
        std::chrono::milliseconds save_every;
        std::optional<std::uint8_t> error_kind;  // none: success
        bool sidecar_kept;                       // a sidecar with the progress remains
        bool logged_failed_save = false;
    };
    const auto disk = DownloadError(DownloadError::Disk{}).kind();
    // A failing last save counts differently by ending: after Success the result stays a success
    // and the failure is only logged, while after ShortSegment the disk error replaces the
    // transfer's own.
    const Case cases[] = {
        {"finished", {Ending::Success}, 3'600'000ms, {}, true},
        {"cancelled",
         {Ending::Cancelled},
         3'600'000ms,
         DownloadError(DownloadError::Cancelled{}).kind(),
         true},
        {"no ranges",
         {Ending::NoRanges},
         3'600'000ms,
         DownloadError(DownloadError::NoRanges{}).kind(),
         false},
        // The periodic save fails: the transfer is stopped and that error
        // stands (the last save fails the same way).
        {"save fails during the transfer", {Ending::WaitForCancel, true}, 1ms, disk, false},
        {"last save fails after a finished transfer",
         {Ending::Success, true},
         3'600'000ms,
         {},
         false,
         true},
        {"last save fails after a failed transfer",
         {Ending::ShortSegment, true},
         3'600'000ms,
         disk,
         false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Runtime runtime;
        TempFolder folder;
        const auto destination = folder.path() / "file.bin";
        auto context = new_context(runtime.io(), size, open_part(part_path(destination)));
        context->options.save_every = test.save_every;
        context->shared->planner.install(Planner(size, 12'288));
        ResumeState state;
        state.url = state.final_url = "http://127.0.0.1/file.bin";
        state.dest = destination;
        state.size = size;

        std::atomic<bool> started{false};
        auto result = runtime.run(run_with_saver(
            transfer(context, state_path(destination), test.plan, started), context, state));
        EXPECT_TRUE(started);
        if (test.error_kind) {
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error().kind(), *test.error_kind) << result.error().diagnostic();
        } else {
            // The streamed text is evaluated only when the check fails, so error() is not called
            // on a result that holds success.
            EXPECT_TRUE(result) << result.error().diagnostic();
        }
        auto saved = ResumeState::load(state_path(destination));
        EXPECT_EQ(saved.has_value(), test.sidecar_kept);
        if (saved) {
            EXPECT_EQ(saved->saved_bytes(), progress);
        }
        // A failed load could also mean an unreadable file, so this asks separately that NoRanges
        // left nothing at the path.
        if (test.plan.ending == Ending::NoRanges) {
            EXPECT_FALSE(std::filesystem::exists(state_path(destination)));
        }

        const auto log = context->shared->progress.log;
        const bool logged =
            !log.empty() && log.back().text.starts_with(
                                "Could not save the resume state after the transfer: disk: ");
        EXPECT_EQ(logged, test.logged_failed_save);
    }
}

TEST(Saver, AFailedFirstSaveNeverStartsTheTransfer) {
    Runtime runtime;
    TempFolder folder;
    // The folder "gone" is never created, so the state file cannot be written; the part file is
    // opened elsewhere to keep that the sole failure.
    const auto destination = folder.path() / "gone" / "file.bin";
    auto context = new_context(runtime.io(), size, open_part(folder.path() / "p"));
    context->shared->planner.install(Planner(size, 12'288));
    ResumeState state;
    state.dest = destination;
    state.size = size;
    std::atomic<bool> started{false};
    auto result = runtime.run(run_with_saver(
        transfer(context, state_path(destination), {Ending::Success}, started), context, state));
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().is<DownloadError::Disk>()) << result.error().diagnostic();
    EXPECT_FALSE(started);
}
