// A real AES-128 stream downloaded over several connections from the
// loopback server: the join, the one key request, resume from the pieces
// on disk, and the set-up refusals.

#include <gtest/gtest.h>

#include <filesystem>

#include "download_rig.h"
#include "testing/program_output.h"
#include "tools/pieces/pieces_folder.h"

namespace harvel::tools::pieces {
namespace {

namespace fs = std::filesystem;
using namespace rig;

// Runs whole stream downloads against a loopback server and compares the joined clip with the
// known clear stream, then checks the run's lines and the server's request counts. The fixture
// gives each test its own server, temporary folder and clip path, and stream_request builds a
// request for the keyed stream that a test may alter before moving it into a PiecesRun. The resume
// tests prepare the pieces' folder first, by a cancelled run or by hand, because what lies there
// and the record beside it decide what is fetched. The last test checks the connection count
// alone, without a server.
class StreamDownload : public ::testing::Test {
protected:
    // A skip or a failed assertion here keeps the test's body from running, so the tests may
    // dereference the server without asking again.
    void SetUp() override {
        if (!keyed_stream().error.empty()) GTEST_SKIP() << keyed_stream().error;
        ASSERT_TRUE(server);
        serve_stream(**server, keyed_stream());
    }

    PiecesRequest stream_request(std::uint32_t connections, std::string_view query = {}) {
        return PiecesRequest{quick_options(connections), {}, "127.0.0.1",
                             stream_pieces(**server, keyed_stream(), query), PiecesTarget{PiecesTarget::Stream{clip}}};
    }

    // Members are built in this order and destroyed in reverse: the clip's path needs the
    // temporary folder before it, and the runtime outlives the server.
    engine::Runtime runtime{2};
    std::expected<std::unique_ptr<testing::HttpServer>, std::error_code> server = testing::HttpServer::start();
    testing::TempFolder temp;
    fs::path clip = temp.path() / "clip.ts";
};

TEST_F(StreamDownload, EightConnectionsJoinTheClearStreamWithOneKeyRequest) {
    PiecesRun run(runtime, stream_request(8));
    const auto outcome = run.outcome();
    ASSERT_TRUE(is_done(outcome)) << message_of(outcome);
    EXPECT_EQ(std::get<PiecesOutcome::Done>(outcome.kind).bytes, keyed_stream().clear.size());
    EXPECT_EQ(testing::read_file(clip), keyed_stream().clear);
    EXPECT_FALSE(fs::exists(pieces_folder_for(clip)));
    EXPECT_EQ(requests_to(**server, "/hls/key.bin"), 1u);
    EXPECT_EQ(run.progress->pieces_done.load(), 30u);
    EXPECT_EQ(run.lines().front(), "30 pieces, 8 at once, from " + pieces_folder_for(clip).string());
    // Thirty pieces spread over 3'000 get 100 each, so the last one starts at 2'900 and, being
    // done, is filled to its end at 3'000.
    const auto view = run.progress->progress_view(3'000);
    ASSERT_EQ(view.size(), 30u);
    EXPECT_EQ(view.back(), (engine::SavedSegment{2'900, 3'000, 3'000}));
    const auto probe = testing::program_output({"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of",
                                                "default=nw=1:nk=1", clip.string()});
    ASSERT_TRUE(probe.has_value());
    EXPECT_EQ(probe->exit_code, 0) << probe->output;
    EXPECT_NEAR(std::stod(probe->output), 30.0, 0.1);
}

TEST_F(StreamDownload, CancelledRunResumesWithoutFetchingAPieceTwice) {
    // The tenth segment answers slowly, so the first run stops part-way.
    auto pieces = stream_pieces(**server, keyed_stream());
    {
        // One connection takes the pieces in order, so exactly nine are whole when the tenth
        // stalls. Only the tenth address changes: the folder's record names the first piece's
        // address and the piece count, so the second run still recognises the stream.
        auto request = stream_request(1);
        request.pieces[9].url = *engine::Url::parse(pieces[9].url.text() + "?stall_head=forever");
        PiecesRun first(runtime, std::move(request));
        // Nine pieces done is not yet the tenth one asked for: the cancel
        // waits for the stalled request to reach the server.
        const std::string stalled = "/hls/" + keyed_stream().segments[9];
        while (first.progress->pieces_done.load() < 9 || requests_to(**server, stalled) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        first.cancel();
        EXPECT_TRUE(is_cancelled(first.outcome()));
    }
    const auto before = server->get()->requests().size();
    PiecesRun second(runtime, stream_request(4));
    const auto outcome = second.outcome();
    ASSERT_TRUE(is_done(outcome)) << message_of(outcome);
    EXPECT_EQ(second.lines().front(), "Resuming: 9 of 30 pieces on disk");
    EXPECT_EQ(testing::read_file(clip), keyed_stream().clear);
    for (std::size_t i = 0; i < keyed_stream().segments.size(); ++i)
        EXPECT_EQ(requests_to(**server, "/hls/" + keyed_stream().segments[i]), i == 9 ? 2u : 1u) << i;  // the stalled request and its fetch
    EXPECT_GT(server->get()->requests().size(), before);
}

TEST_F(StreamDownload, EveryPieceOnDiskJoinsWithoutARequest) {
    const fs::path folder = pieces_folder_for(clip);
    ASSERT_TRUE(make_pieces_folder(folder).has_value());
    auto request = stream_request(8);
    request.pieces.resize(5);
    // The record must match what the run will ask for, the first piece's address and a count of 5,
    // or the files written below would be thrown away as another stream's.
    ASSERT_TRUE(claim_pieces_folder(folder, {request.pieces.front().url.text(), 5}).has_value());
    std::string joined;
    for (int i = 0; i < 5; ++i) {
        // Piece 2 is an empty file and must still count as a whole piece. The join is then
        // piece0piece1piece3piece4, 24 bytes.
        const std::string bytes = i == 2 ? "" : "piece" + std::to_string(i);
        testing::write_file(piece_file_path(folder, static_cast<std::uint64_t>(i)), bytes);
        joined += bytes;
    }
    PiecesRun run(runtime, std::move(request));
    const auto outcome = run.outcome();
    ASSERT_TRUE(is_done(outcome)) << message_of(outcome);
    EXPECT_EQ(std::get<PiecesOutcome::Done>(outcome.kind).bytes, joined.size());
    EXPECT_EQ(run.lines().front(), "Resuming: 5 of 5 pieces on disk");
    EXPECT_EQ(testing::read_file(clip), joined);
    // Not even the key is asked for when nothing is left to decrypt.
    EXPECT_TRUE(server->get()->requests().empty());
}

// Pieces on disk count only for the stream the folder records: another
// playlist, another piece count or no record at all starts afresh, so the
// join never mixes two streams.
TEST_F(StreamDownload, PiecesOfAnotherStreamAreNotResumed) {
    const std::string address = stream_request(4).pieces.front().url.text();
    struct Case {
        std::string name;
        std::optional<PiecesStream> recorded;
    };
    // Each case differs from the real stream in one respect: the address with the right count of
    // 30, the count with the right address, or the record itself.
    const Case cases[] = {
        {"another playlist", PiecesStream{"https://elsewhere.example/clip.m3u8", 30}},
        {"another count", PiecesStream{address, 31}},
        {"no record", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = pieces_folder_for(clip);
        ASSERT_TRUE(make_pieces_folder(folder).has_value());
        if (c.recorded) {
            ASSERT_TRUE(claim_pieces_folder(folder, *c.recorded).has_value());
        }
        // All thirty files are present, so a run that accepted them would join stale text without
        // fetching anything.
        for (std::uint64_t i = 0; i < 30; ++i) testing::write_file(piece_file_path(folder, i), "stale piece");
        PiecesRun run(runtime, stream_request(4));
        const auto outcome = run.outcome();
        ASSERT_TRUE(is_done(outcome)) << message_of(outcome);
        EXPECT_EQ(run.lines().front(), "The pieces' folder held another stream's pieces: starting afresh");
        EXPECT_EQ(testing::read_file(clip), keyed_stream().clear);
    }
}

TEST_F(StreamDownload, SetUpRefusals) {
    {
        auto request = stream_request(8);
        request.pieces.clear();
        PiecesRun run(runtime, std::move(request));
        EXPECT_EQ(message_of(run.outcome()), "the list holds no pieces");
        // The folder is made before the empty list is refused, and it stays behind.
        EXPECT_TRUE(fs::is_directory(pieces_folder_for(clip)));
    }
    {
        auto request = stream_request(8);
        request.pieces.resize(3);
        // Three pieces against two paths: the lists are matched by position, so unequal lengths
        // are refused as a whole.
        request.target = PiecesTarget{PiecesTarget::Files{{temp.path() / "g" / "a", temp.path() / "g" / "b"}}};
        PiecesRun run(runtime, std::move(request));
        EXPECT_EQ(message_of(run.outcome()), "the gallery's list names a file for each piece, and this one does not");
    }
    {
        // A regular file stands where the clip's parent folder should be, so no folder can be made
        // beneath it. Only the start of the message is compared, as the rest gives the cause.
        testing::write_file(temp.path() / "taken", "a file, not a folder");
        auto request = stream_request(8);
        request.target = PiecesTarget{PiecesTarget::Stream{temp.path() / "taken" / "clip.ts"}};
        PiecesRun run(runtime, std::move(request));
        EXPECT_TRUE(message_of(run.outcome()).starts_with("the pieces' folder could not be made: ")) ;
    }
    EXPECT_TRUE(server->get()->requests().empty());
}

TEST(PiecesConnectionCount, OptionsFilesAndPieces) {
    struct Case {
        std::uint32_t connections;
        bool files;
        std::size_t pieces;
        std::uint32_t expected;
    };
    // In turn: a gallery is held to 4 however many are asked for, 3 pieces need no more than 3
    // connections, 0 is raised to 1, 500 is cut to 128, and an empty list still gives 1.
    const std::vector<Case> cases{{10, true, 20, 4}, {8, false, 3, 3}, {0, false, 9, 1}, {500, false, 1000, 128},
                                  {8, false, 0, 1}};
    for (const auto& c : cases) {
        engine::DownloadOptions options = engine::DownloadOptions::defaults();
        options.connections = c.connections;
        EXPECT_EQ(pieces_connection_count(options, c.files, c.pieces), c.expected) << c.connections << " " << c.pieces;
    }
}

}  // namespace
}  // namespace harvel::tools::pieces
