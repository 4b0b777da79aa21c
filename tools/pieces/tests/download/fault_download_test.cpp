// The connections' answers to a failing server: busy back-off, closing for
// a busy server, fresh addresses, short bodies, bad keys, a stalled key
// server and a hostile length.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "download_rig.h"
#include "testing/generated_body.h"
#include "tools/pieces/connection.h"
#include "tools/pieces/one_piece.h"
#include "tools/pieces/pieces_folder.h"

namespace harvel::tools::pieces {
namespace {

namespace fs = std::filesystem;
using namespace rig;
using namespace std::chrono_literals;

// Serves four generated bodies of 40,000, 30,000, 20,000 and 10,000 bytes, so a clip joined from
// all of them has 100,000. A body depends only on its seed and length, which lets a test compute
// the expected bytes again. Faults are asked for in the query of a piece's address, or set by a
// request hook when only some requests should fail.
class FaultDownload : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so the tests can dereference
        // `server` without checking it.
        ASSERT_TRUE(server);
        (*server)->put("/p/a", testing::Body::generated(1, 40'000));
        (*server)->put("/p/b", testing::Body::generated(2, 30'000));
        (*server)->put("/p/c", testing::Body::generated(3, 20'000));
        (*server)->put("/p/d", testing::Body::generated(4, 10'000));
    }

    Piece piece(std::string_view target) const { return Piece{*engine::Url::parse((*server)->url(target)), {}, {}}; }

    PiecesRequest request(std::vector<Piece> pieces, std::uint32_t connections, std::uint32_t retries = 2) {
        return PiecesRequest{quick_options(connections, retries), {}, "127.0.0.1", std::move(pieces),
                             PiecesTarget{PiecesTarget::Stream{clip}}};
    }

    // Members are built in this order and destroyed in reverse: `clip` needs `temp` before it, and
    // the runtime outlives the server and the folder.
    engine::Runtime runtime{2};
    std::expected<std::unique_ptr<testing::HttpServer>, std::error_code> server = testing::HttpServer::start();
    testing::TempFolder temp;
    fs::path clip = temp.path() / "clip.mp4";
};

TEST(PiecesBackoff, DoublesSaturatesAndCaps) {
    EXPECT_EQ(backoff_delay(1s, 1, 30s), 1s);
    // The first attempt waits the base delay and each later one doubles it: attempt 5 gives 1 s ×
    // 2^4 = 16 s, and attempt 6 would give 32 s, so the cap of 30 s holds.
    EXPECT_EQ(backoff_delay(1s, 5, 30s), 16s);
    EXPECT_EQ(backoff_delay(1s, 6, 30s), 30s);
    EXPECT_EQ(backoff_delay(500ms, 1, 60s), 500ms);
    // Here doubling would overflow 64 bits after a step or two; the delay has to saturate and land
    // on the cap, not wrap to a negative wait.
    EXPECT_EQ(backoff_delay(std::chrono::milliseconds(INT64_MAX / 2), 40, 60s), 60s);
    // An attempt number far above the width of any integer, so it can't be used as a plain shift
    // count.
    EXPECT_EQ(backoff_delay(1s, 4'000'000'000u, 30s), 30s);
}

TEST_F(FaultDownload, RangesAreAskedAndAWholeAnswerIsOnlyAPieceThatIsTheWholeFile) {
    // The end of an HTTP range is inclusive: 1000 + 500 - 1 = 1499.
    EXPECT_EQ(range_header(ByteRange{1000, 500}), "bytes=1000-1499");
    // The same sum for an empty range would end at 999, before its start, so one byte is asked for
    // instead.
    EXPECT_EQ(range_header(ByteRange{1000, 0}), "bytes=1000-1000");
    auto first = piece("/p/a");
    first.range = ByteRange{0, 30'000};
    auto rest = piece("/p/a");
    rest.range = ByteRange{30'000, 10'000};
    // `ranges=0` makes the server ignore Range and send the whole file. That is accepted here
    // because the piece's range, 0 to 9,999, is the whole file.
    auto whole = piece("/p/d?ranges=0");
    whole.range = ByteRange{0, 10'000};
    PiecesRun run(runtime, request({first, rest, whole}, 2));
    const auto outcome = run.outcome();
    ASSERT_TRUE(is_done(outcome)) << message_of(outcome);
    const std::string joined = testing::read_file(clip);
    EXPECT_EQ(joined, testing::generated_bytes(1, 0, 40'000) + testing::generated_bytes(4, 0, 10'000));
    std::string ranges_seen;
    // A request without a Range header shows up as "-", so a missing header can be seen in the
    // failure text.
    for (const auto& record : (*server)->requests()) ranges_seen += std::string(record.head.header("Range").value_or("-")) + ";";
    EXPECT_NE(ranges_seen.find("bytes=0-29999;"), std::string::npos) << ranges_seen;
    EXPECT_NE(ranges_seen.find("bytes=30000-39999;"), std::string::npos) << ranges_seen;
    EXPECT_NE(ranges_seen.find("bytes=0-9999;"), std::string::npos) << ranges_seen;
    // 30,000 + 10,000 + 10,000 bytes, counted from three pieces though they come from two files.
    EXPECT_EQ(run.progress->saved.load(), 50'000u);
}

// A single-file stream (byte ranges of one file) from a server that
// ignores Range: each piece would be the whole file, so the piece is
// retried, then the download fails naming the server, never Done.
TEST_F(FaultDownload, AWholeAnswerToAPartialRangeFailsNamingTheServer) {
    std::vector<Piece> ranges;
    for (const ByteRange range : {ByteRange{0, 4'000}, ByteRange{4'000, 4'000}, ByteRange{8'000, 2'000}}) {
        auto part = piece("/p/d?ranges=0");
        part.range = range;
        ranges.push_back(part);
    }
    PiecesRun run(runtime, request(ranges, 1, 2));
    const auto outcome = run.outcome();
    ASSERT_FALSE(is_done(outcome));
    EXPECT_EQ(message_of(outcome), "piece 1: 127.0.0.1 sent the whole file, not the part asked for");
    // One first try and two retries make three requests. They are all for piece 1, since its
    // failure ends the download before the others are asked for.
    EXPECT_EQ(requests_to(**server, "/p/d"), 3u) << "retried twice";
    EXPECT_FALSE(fs::exists(clip));
}

// A 206 of another range than the one asked, or of fewer bytes than it
// names, is no piece: it fails and is fetched again, and the file ends
// byte-exact.
TEST_F(FaultDownload, APartialAnswerOfAnotherRangeOrLengthIsFetchedAgain) {
    // The first request asks for bytes 0 to 3,999 of 10,000. Shifted by 100 the answer is another
    // range of full length; shifted by 9,000 only 1,000 bytes remain before the end of the file.
    // The last two cases send ten bytes too few, once with a stated length and once chunked, where
    // no length tells of the loss.
    const struct {
        const char* fault;
        testing::RouteOptions options;
    } cases[] = {
        {"another range", testing::RouteOptions{.range_faults = {.shift = 100}}},
        {"a range cut at its end", testing::RouteOptions{.range_faults = {.shift = 9'000}}},
        {"fewer bytes, with a length", testing::RouteOptions{.range_faults = {.short_by = 10}}},
        {"fewer bytes, chunked", testing::RouteOptions{.framing = testing::Framing::Chunked,
                                                       .range_faults = {.short_by = 10}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        std::atomic<int> answered{0};
        (*server)->set_request_hook([&](const testing::RequestContext& context, testing::RouteOptions& options) {
            // `fetch_add` returns the old value, so only the first request for `/p/d` meets the
            // fault. The path is tested first, so other requests leave the count alone. The
            // counter is atomic because the hook runs on the server's side while the test reads it
            // here.
            if (context.head.path() == "/p/d" && answered.fetch_add(1) == 0) options = c.options;
        });
        std::vector<Piece> ranges;
        for (const ByteRange range : {ByteRange{0, 4'000}, ByteRange{4'000, 6'000}}) {
            auto part = piece("/p/d");
            part.range = range;
            ranges.push_back(part);
        }
        // The clip of the previous case has the same expected bytes; left in place, it could pass
        // for the result of this one.
        fs::remove(clip);
        PiecesRun run(runtime, request(ranges, 1, 2));
        const auto outcome = run.outcome();
        ASSERT_TRUE(is_done(outcome)) << message_of(outcome);
        EXPECT_EQ(testing::read_file(clip), testing::generated_bytes(4, 0, 10'000));
        // Two pieces and one repeat of the first.
        EXPECT_EQ(answered.load(), 3) << "the first piece fetched again";
        const auto lines = run.lines();
        // Either wording will do, since a shifted range and a short body are reported differently.
        EXPECT_TRUE(std::ranges::any_of(lines, [](const std::string& line) {
            return line.find("sent another part than the one asked for") != std::string::npos ||
                   line.find("came short") != std::string::npos;
        }));
    }
}

// With one connection there is no other to leave the piece to, so it waits instead of closing. The
// server asks for 120 s and the line says 60 s: the wait is capped. Ending within a second of the
// cancel shows that the wait itself is interrupted.
TEST_F(FaultDownload, BusyLastConnectionWaitsAsAskedAndCancelsAtOnce) {
    PiecesRun run(runtime, request({piece("/p/a?status=503&retry_after=120")}, 1));
    ASSERT_TRUE(run.wait_for_line("Connection 1: piece 1: the server answered 503; again in 60 s"));
    const auto cancelled_at = std::chrono::steady_clock::now();
    run.cancel();
    const auto outcome = run.outcome();
    EXPECT_TRUE(is_cancelled(outcome)) << message_of(outcome);
    EXPECT_LT(std::chrono::steady_clock::now() - cancelled_at, 1s);
    // Cancelling keeps the folder of pieces, which a later run needs in order to resume.
    EXPECT_TRUE(fs::is_directory(pieces_folder_for(clip)));
}

// Only the first request for `/p/a` is refused. With a second connection running, the refused one
// closes and gives its piece back, and the piece must still reach the clip.
TEST_F(FaultDownload, BusyConnectionClosesAndAnotherTakesThePieceBack) {
    std::atomic<int> refusals{0};
    (*server)->set_request_hook([&](const testing::RequestContext& context, testing::RouteOptions& options) {
        if (context.head.path() == "/p/a" && refusals.fetch_add(1) == 0) options.status = 503;
    });
    PiecesRun run(runtime, request({piece("/p/a"), piece("/p/b"), piece("/p/c"), piece("/p/d")}, 2));
    const auto outcome = run.outcome();
    ASSERT_TRUE(is_done(outcome)) << message_of(outcome);
    EXPECT_EQ(fs::file_size(clip), 100'000u);
    const auto lines = run.lines();
    // Matched by its ending, because which of the two connections draws `/p/a` isn't fixed.
    EXPECT_EQ(std::ranges::count_if(lines, [](const std::string& line) {
                  return line.ends_with(": the server answered 503; closed, the others go on");
              }),
              1);
    // The refused request and the one that fetched the piece after it was given back.
    EXPECT_EQ(requests_to(**server, "/p/a"), 2u);
}

TEST_F(FaultDownload, ExpiredAddressesAreRefreshedOnceForEveryConnection) {
    std::vector<Piece> expired;
    std::vector<Piece> fresh;
    for (const char* name : {"/p/a", "/p/b", "/p/c", "/p/d"}) {
        // The delayed answer lets all four connections send their requests to old addresses before
        // the first 403 is back. Each of them then has reason to refresh, and the count below
        // shows that they share one.
        expired.push_back(piece(std::string(name) + "?status=403&stall_head=200"));
        fresh.push_back(piece(name));
    }
    auto refresher = std::make_shared<RecordingRefresher>(
        [&](int) -> std::expected<std::vector<Piece>, std::string> { return fresh; });
    PiecesRun run(runtime, request(expired, 4), refresher);
    const auto outcome = run.outcome();
    ASSERT_TRUE(is_done(outcome)) << message_of(outcome);
    EXPECT_EQ(refresher->calls(), 1);
    EXPECT_EQ(fs::file_size(clip), 100'000u);
}

TEST_F(FaultDownload, SixthRefreshIsNotAskedFor) {
    // The refresher returns the same refused address each time, so the download gets no further
    // and only the limit on refreshes ends it: five calls, then the 403 becomes the outcome.
    const std::vector<Piece> always{piece("/p/a?status=403")};
    auto refresher = std::make_shared<RecordingRefresher>(
        [&](int) -> std::expected<std::vector<Piece>, std::string> { return always; });
    PiecesRun run(runtime, request(always, 1), refresher);
    EXPECT_EQ(message_of(run.outcome()), "piece 1: the server answered 403");
    EXPECT_EQ(refresher->calls(), 5);
}

// The tries are about 10 ms apart, so a second ask would fall well inside the ten seconds and
// raise the count to 2. The refresher's own text goes to the log, while the outcome keeps the
// server's answer.
TEST_F(FaultDownload, FailedRefreshIsNotRepeatedWithinTenSeconds) {
    auto refresher = std::make_shared<RecordingRefresher>(
        [](int) -> std::expected<std::vector<Piece>, std::string> { return std::unexpected("yt-dlp: gone"); });
    PiecesRun run(runtime, request({piece("/p/a?status=404"), piece("/p/b?status=410")}, 1), refresher);
    EXPECT_EQ(message_of(run.outcome()), "piece 1: the server answered 404");
    EXPECT_EQ(refresher->calls(), 1);
    const auto lines = run.lines();
    EXPECT_NE(std::ranges::find(lines, "yt-dlp: gone"), lines.end());
}

// A list of another length can't replace the old one piece for piece. It is turned down, the
// mismatch is logged, and the download fails with the 403 that led to the refresh.
TEST_F(FaultDownload, RefreshWithAnotherCountFails) {
    auto refresher = std::make_shared<RecordingRefresher>(
        [&](int) -> std::expected<std::vector<Piece>, std::string> { return std::vector<Piece>{piece("/p/a")}; });
    PiecesRun run(runtime, request({piece("/p/a?status=403"), piece("/p/b")}, 1), refresher);
    EXPECT_EQ(message_of(run.outcome()), "piece 1: the server answered 403");
    const auto lines = run.lines();
    EXPECT_NE(std::ranges::find(lines, "The new list has 1 piece instead of 2"), lines.end());
}

TEST_F(FaultDownload, ShortBodiesByFraming) {
    {
        // Zero retries make the first short body final, so the message is that of the fault
        // itself.
        PiecesRun run(runtime, request({piece("/p/a?cut=1000")}, 1, 0));
        EXPECT_EQ(message_of(run.outcome()), "piece 1 came short");
        // What arrived of the failed piece must not stay in the count, or progress would include
        // bytes that were never saved.
        EXPECT_EQ(run.progress->received.load(), 0u);
    }
    {
        PiecesRun run(runtime, request({piece("/p/a?cut=1000&framing=chunked")}, 1, 0));
        const auto outcome = run.outcome();
        const std::string message = message_of(outcome);
        // Without a stated length the length check has nothing to go by,
        // but a chunked body cut off before its last chunk is the client's
        // own failure: never saved as a whole piece.
        EXPECT_TRUE(message.starts_with("piece 1: the connection was lost")) << message;
        // Files are numbered from 0 and messages from 1, so index 0 is "piece 1".
        EXPECT_FALSE(fs::exists(piece_file_path(pieces_folder_for(clip), 0)));
    }
}

TEST_F(FaultDownload, RetriesWithRetryLinesThenGivesUp) {
    PiecesRun run(runtime, request({piece("/p/a?status=500")}, 1, 2));
    EXPECT_EQ(message_of(run.outcome()), "piece 1: the server answered 500");
    const auto lines = run.lines();
    // Two retries give two such lines but three requests: the last failure becomes the outcome and
    // isn't announced as a retry.
    EXPECT_EQ(std::ranges::count(lines, "Connection 1: piece 1: the server answered 500; retrying"), 2);
    EXPECT_EQ(requests_to(**server, "/p/a"), 3u);
}

// The header states 2^40 bytes for a body of 40,000. Reserving memory by the stated length would
// show in the process's resident size, which must grow by less than 64 MiB.
TEST_F(FaultDownload, HostileLengthFailsShortWithoutTheMemory) {
    const auto rss = [] {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("VmRSS:")) return std::stoull(line.substr(6));
        // Without a `VmRSS` line both readings are 0 and the memory check passes without measuring
        // anything.
        return 0ull;
    };
    const auto before = rss();
    PiecesRun run(runtime,
                  request({piece("/p/a?framing=close&header=Content-Length:1099511627776")}, 1, 0));
    EXPECT_EQ(message_of(run.outcome()), "piece 1 came short");
    EXPECT_LT(rss(), before + 64 * 1024);  // kB
}

class KeyDownload : public FaultDownload {
protected:
    Piece keyed(std::string_view key_target) const {
        Piece keyed_piece = piece("/p/a");
        keyed_piece.key = PieceKey{*engine::Url::parse((*server)->url(key_target)), Iv{}};
        return keyed_piece;
    }
};

// AES-128 takes a key of 16 bytes, so one of 32 is refused by its length, and the message names
// the key and not the piece.
TEST_F(KeyDownload, KeyOfTheWrongLength) {
    (*server)->put("/k32", testing::Body::bytes(std::string(32, 'k')));
    PiecesRun run(runtime, request({keyed("/k32")}, 1));
    EXPECT_EQ(message_of(run.outcome()), "the key of piece 1 has 32 bytes, not 16");
}

TEST_F(KeyDownload, StalledKeyServerEndsOnCancelAndOnItsLimit) {
    (*server)->put("/k", testing::Body::bytes(std::string(16, 'k')));
    {
        PiecesRun run(runtime, request({keyed("/k?stall_head=forever")}, 1));
        // With one piece and a key that never comes, the second request means that both have been
        // asked for, so the cancel meets a download that is waiting for the key.
        ASSERT_TRUE((*server)->wait_until([](const testing::ServerCounters& c) { return c.requests >= 2; }));
        const auto cancelled_at = std::chrono::steady_clock::now();
        run.cancel();
        EXPECT_TRUE(is_cancelled(run.outcome()));
        EXPECT_LT(std::chrono::steady_clock::now() - cancelled_at, 1s);
    }
    auto limited = request({keyed("/k?stall_head=forever")}, 1, 0);
    // The limit of 300 ms appears as "1 s" in the message, which gives whole seconds rounded up.
    limited.key_time_limit = 300ms;
    PiecesRun run(runtime, std::move(limited));
    EXPECT_EQ(message_of(run.outcome()), "the key of piece 1: no answer within 1 s");
}

// The 4,096 bytes are 256 whole AES blocks, so their length gives nothing away and the error shows
// only in the padding after decryption. The body's fixed seed makes that result the same on each
// run.
TEST_F(KeyDownload, WrongKeyIsNeverSaved) {
    (*server)->put("/k", testing::Body::bytes(std::string(16, 'k')));
    (*server)->put("/blocks", testing::Body::generated(5, 4096));
    Piece keyed_piece = keyed("/k");
    keyed_piece.url = *engine::Url::parse((*server)->url("/blocks"));
    PiecesRun run(runtime, request({keyed_piece}, 1));
    EXPECT_EQ(message_of(run.outcome()), "piece 1 can't be decrypted");
    EXPECT_FALSE(fs::exists(piece_file_path(pieces_folder_for(clip), 0)));
    // The key is fetched once, however often the piece is tried.
    EXPECT_EQ(requests_to(**server, "/k"), 1u);
}

TEST_F(FaultDownload, CookieStaysOnItsHost) {
    testing::ServerOptions other_host;
    other_host.address = "127.0.0.2";
    auto segments = testing::HttpServer::start(other_host);
    if (!segments) GTEST_SKIP() << "no 127.0.0.2: " << segments.error().message();
    (*segments)->put("/s", testing::Body::generated(6, 5'000));
    auto keyed_piece = piece("/p/a");
    keyed_piece.url = *engine::Url::parse((*segments)->url("/s"));
    (*server)->put("/k", testing::Body::bytes(std::string(16, 'k')));
    auto download = request({Piece{keyed_piece.url, {}, {}}, piece("/p/b")}, 1);
    download.headers = {{"Cookie", "session=s3cret"}, {"Referer", "http://127.0.0.1/page"}};
    PiecesRun run(runtime, std::move(download));
    ASSERT_TRUE(is_done(run.outcome()));
    const auto seen = (*segments)->requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].head.header("Cookie").has_value());
    EXPECT_EQ(seen[0].head.header("Referer"), "http://127.0.0.1/page");
    const auto home = (*server)->requests();
    ASSERT_EQ(home.size(), 1u);
    EXPECT_EQ(home[0].head.header("Cookie"), "session=s3cret");
}

}  // namespace
}  // namespace harvel::tools::pieces
