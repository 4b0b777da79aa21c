// The mux that takes the picture from a pipe, dropped while its feeder
// waits for a piece the download has not saved: Debian's ffmpeg reading
// the pipe, the download never ended.
#include <gtest/gtest.h>

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "testing/child_process.h"
#include "testing/process_end.h"
#include "testing/temp_folder.h"
#include "tools/pieces/pieces_progress.h"
#include "tools/videojob/stream_mux.h"

namespace harvel::tools {
namespace {

TEST(PipedMuxDropped, WhileItsFeederWaitsForAPieceEndsTheRunAndTheFeeder) {
    const auto ffmpeg = testing::find_program("ffmpeg");
    if (!ffmpeg) GTEST_SKIP() << "ffmpeg is not installed";
    const testing::TempFolder folder;
    VideoJobRecord job;
    job.status = std::make_shared<SharedStatus>();
    job.child = std::make_shared<ChildSlot>();
    job.ffmpeg = *ffmpeg;
    auto progress = std::make_shared<pieces::PiecesProgress>();
    std::optional<pid_t> group;
    {
        PipedMux mux(job, {"pipe:0"}, folder.path() / "clip.temp.mp4");
        mux.start(progress, folder.path() / "clip.f1.ts.qrv.pieces", 3);
        ASSERT_TRUE(mux.started());
        {
            std::lock_guard lock(job.child->mutex);
            ASSERT_TRUE(job.child->child) << "ffmpeg did not start";
            group = job.child->child->group();
        }
        // No piece saved and no end of the download: the feeder waits for
        // piece 0 when the mux is dropped here.
    }
    ASSERT_TRUE(group);
    EXPECT_TRUE(testing::processes_gone(-*group));
    std::lock_guard lock(job.child->mutex);
    EXPECT_FALSE(job.child->child);
}

}  // namespace
}  // namespace harvel::tools
