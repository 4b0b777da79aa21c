// The job's controls reaching a real engine download from the loopback
// server, and a pieces transfer's token.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/tests/rig/download.h"
#include "tools/streams/stream_control.h"

namespace harvel::tools {
namespace {

using engine::Download::snapshot;
using Clock = std::chrono::steady_clock;

class StreamControlRig : public engine::test::DownloadRig {
protected:
    // Starts `path` the way the stream downloader does: with the job's
    // current limit, registered in the control.
    engine::DownloadHandle start_under(StreamControl& control, const std::string& path) {
        // The limit is read before the start and the handle registered after it. From then on
        // set_speed_limit() and cancel() on the control reach this download.
        auto options = this->options();
        options.speed_limit = control.speed_limit();
        auto handle = start(into_folder(server->url(path)), std::move(options));
        control.set_download(handle);
        return handle;
    }

    static std::uint64_t wait_for_bytes(const engine::DownloadHandle& handle, std::uint64_t at_least) {
        for (;;) {
            const auto now = snapshot(handle);
            // Also returns when the download has ended, or a failed one would keep the loop
            // running for good. The result can therefore be less than `at_least`.
            if (now.downloaded >= at_least || engine::has_ended(now.status)) return now.downloaded;
            std::this_thread::yield();
        }
    }
};

TEST_F(StreamControlRig, ALowerLimitSlowsTheRunningDownload) {
    StreamControl control(std::uint64_t{1'000'000});
    EXPECT_EQ(control.limiter()->rate(), 1'000'000u);
    const auto handle = start_under(control, "/file.bin");
    const std::uint64_t before = wait_for_bytes(handle, 200'000);
    EXPECT_TRUE(engine::Download::has_speed_limit(handle));
    // The file must not be complete yet, or the new limit would have nothing left to slow.
    ASSERT_LT(before, engine::test::file_size);

    constexpr std::uint64_t lower = 256 * 1024;
    constexpr std::uint64_t slack = 128 * 1024;  // bytes already granted or in flight
    control.set_speed_limit(lower);
    EXPECT_EQ(control.speed_limit(), lower);
    EXPECT_EQ(control.limiter()->rate(), lower);
    const auto changed = Clock::now();
    // Waits for 3 * 128 KiB = 384 KiB more. Less the 128 KiB of slack, at least 256 KiB count,
    // which take one second at the lower rate. At the old rate the whole 384 KiB would need about
    // 0.4 seconds and the check below would fail.
    const std::uint64_t after = wait_for_bytes(handle, before + 3 * slack);
    const double seconds = std::chrono::duration<double>(Clock::now() - changed).count();
    // At the lower rate the bytes past the slack take their time.
    EXPECT_GE(seconds * static_cast<double>(lower), static_cast<double>(after - before - slack));

    // Without a value there is no limit, for the running download as well as for the limiter, so
    // the rest of the file comes at full speed.
    control.set_speed_limit(std::nullopt);
    EXPECT_FALSE(control.limiter()->rate());
    EXPECT_FALSE(engine::Download::has_speed_limit(handle));
    const auto finished = wait(handle);
    ASSERT_TRUE(finished) << finished.error().text();
    EXPECT_EQ(finished->size, engine::test::file_size);
    control.set_download(std::nullopt);

    // The next download starts with the limit set in between.
    control.set_speed_limit(std::uint64_t{4'000'000});
    // The rate in the query keeps the server slow, so the download is still running when it is
    // cancelled.
    const auto next = start_under(control, "/file.bin?rate=200000");
    wait_for_bytes(next, 1);
    EXPECT_TRUE(engine::Download::has_speed_limit(next));
    control.cancel();
    EXPECT_FALSE(wait(next));
}

TEST_F(StreamControlRig, CancelEndsTheDownloadAndThePieces) {
    StreamControl control(std::nullopt);
    control.cancel();  // nothing registered: nothing to do
    const auto handle = start_under(control, "/file.bin?rate=100000");
    engine::CancellationToken pieces;
    control.set_pieces_token(pieces);
    EXPECT_TRUE(control.busy());
    wait_for_bytes(handle, 1);
    // Cancels from another thread than the one that started the download. The join makes sure that
    // cancel() has returned before the results are read.
    std::thread([&control] { control.cancel(); }).join();
    const auto result = wait(handle);
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().is<engine::DownloadError::Cancelled>());
    // The caller of wait() gets the Cancelled error, while the status of the download itself reads
    // Stopped.
    EXPECT_EQ(snapshot(handle).status, engine::DownloadStatus::Stopped);
    EXPECT_TRUE(pieces.is_cancelled());
}

TEST(StreamControlTokens, ASecondTokenDropsTheFirstUncancelled) {
    StreamControl control(std::nullopt);
    engine::CancellationToken first;
    engine::CancellationToken second;
    control.set_pieces_token(first);
    // The control keeps one token at a time. Replacing it lets go of the first without cancelling
    // it, so a later cancel() reaches the second alone.
    control.set_pieces_token(second);
    EXPECT_FALSE(first.is_cancelled());
    control.cancel();
    EXPECT_TRUE(second.is_cancelled());
    EXPECT_FALSE(first.is_cancelled());
    // A cancelled token still has to be taken out; after that the control is no longer busy.
    control.set_pieces_token(std::nullopt);
    EXPECT_FALSE(control.busy());
}

}  // namespace
}  // namespace harvel::tools
