// A stream whose process is killed part-way (SIGKILL, as a crash leaves
// it) resumes in the next run from the pieces on disk: no whole piece is
// fetched again, and the join equals an uninterrupted download.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "download_rig.h"
#include "testing/child_process.h"
#include "tools/pieces/pieces_folder.h"

namespace harvel::tools::pieces {
namespace {

namespace fs = std::filesystem;
using namespace rig;

// The numbered piece files: not the part files, not the stream's record.
std::size_t whole_pieces(const fs::path& folder) {
    std::size_t count = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") == std::string::npos) ++count;
    }
    return count;
}

TEST(KilledDownload, RerunResumesFromThePiecesOnDisk) {
    const KeyedStream& stream = keyed_stream();
    if (!stream.error.empty()) GTEST_SKIP() << stream.error;
    auto server = testing::HttpServer::start();
    ASSERT_TRUE(server);
    serve_stream(**server, stream);
    // The thirteenth segment never answers the first process.
    const std::string held = "/hls/" + stream.segments[12];
    std::atomic<bool> holding{true};
    std::atomic<bool> reached{false};
    (*server)->set_request_hook([&](const testing::RequestContext& context, testing::RouteOptions& options) {
        if (!holding || context.head.path() != held) return;
        options.stall_head = testing::kUntilClientGivesUp;
        reached = true;
    });
    testing::TempFolder temp;
    const fs::path clip = temp.path() / "clip.ts";
    const fs::path playlist = temp.path() / "index.m3u8";
    testing::write_file(playlist, stream.playlist);
    auto child = testing::ChildProcess::spawn(
        {HARVEL_PIECES_CHILD, (*server)->url("/hls/index.m3u8"), playlist.string(), clip.string()},
        temp.path() / "child.log");
    ASSERT_TRUE(child.has_value()) << child.error();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!reached && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(reached) << testing::read_file(temp.path() / "child.log");
    child->kill();
    const std::size_t on_disk = whole_pieces(pieces_folder_for(clip));
    EXPECT_EQ(on_disk, 12u);

    holding = false;
    engine::Runtime runtime(2);
    PiecesRun rerun(runtime, PiecesRequest{quick_options(4), {}, "127.0.0.1", stream_pieces(**server, stream),
                                           PiecesTarget{PiecesTarget::Stream{clip}}});
    const auto outcome = rerun.outcome();
    ASSERT_TRUE(is_done(outcome)) << message_of(outcome);
    EXPECT_EQ(rerun.lines().front(), "Resuming: 12 of 30 pieces on disk");
    EXPECT_EQ(testing::read_file(clip), stream.clear);
    for (std::size_t i = 0; i < stream.segments.size(); ++i)
        EXPECT_EQ(requests_to(**server, "/hls/" + stream.segments[i]), i == 12 ? 2u : 1u) << i;
    EXPECT_EQ(requests_to(**server, "/hls/key.bin"), 2u);  // once per process
}

}  // namespace
}  // namespace harvel::tools::pieces
