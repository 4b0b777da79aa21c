// The program's own download of a video's streams: Debian's yt-dlp only
// chooses the formats and finishes the file, while the engine and the
// pieces downloader fetch every media byte from nginx.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "engine/async/runtime.h"
#include "engine/state/sidecar_paths.h"
#include "testing/http_server.h"
#include "testing/program_output.h"
#include "testing/temp_folder.h"
#include "tools/tests/proc_test_support.h"
#include "tools/tests/video_pages.h"
#include "tools/videojob/stream_download.h"
#include "tools/videojob/video_driver.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs whole video jobs, and the stream loop beneath them, against local web servers, then checks
// the finished files, the progress shown and the requests the servers saw. The job tests start
// run_video_job and poll snapshots from the test thread until the state leaves VideoRunning or a
// deadline passes. The StreamLoop tests call download_streams directly and hand it a Recorded,
// whose callbacks collect reports and log lines and can turn a report into a cancel. Many checks
// guard against a silent detour: a good file is not enough if it was fetched twice, restarted from
// zero or left to yt-dlp.
struct WatchedEnd {
    VideoStatus end;
    bool progress_fell = false;
    std::string trace;  // each change of downloaded/total
};

// Polls every 20 ms until the job leaves VideoRunning. If 240 s pass first, it returns with the
// state still VideoRunning, so the caller's check for VideoDone fails with the log instead of the
// test hanging. A fall in progress between two polls goes unseen.
WatchedEnd watch_stream_job(const VideoJob& job) {
    const auto deadline = std::chrono::steady_clock::now() + 240s;
    WatchedEnd watched{job.snapshot(), false, {}};
    double last = 0;
    while (std::holds_alternative<VideoRunning>(watched.end.state) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
        watched.end = job.snapshot();
        // Snapshots without a positive total or without stream details are passed over: the first
        // would give nothing to divide by, and progress is judged just from the streams on.
        if (watched.end.total && *watched.end.total > 0 && watched.end.streams) {
            const double fraction =
                static_cast<double>(watched.end.downloaded) / static_cast<double>(*watched.end.total);
            // The share is compared, not the bytes, so a total that grows too fast counts as a
            // fall as well: 50/100 followed by 60/200 goes from 0.5 to 0.3. The 1e-9 forgives
            // rounding. Once set, the flag stays set.
            if (fraction + 1e-9 < last) watched.progress_fell = true;
            if (fraction != last) {
                watched.trace += std::to_string(watched.end.downloaded) + "/" + std::to_string(*watched.end.total) + " ";
            }
            // Taken over even after a fall, so each share is compared with the one before it and
            // not with the highest so far.
            last = fraction;
        }
    }
    return watched;
}

// Joins the log into one text with a newline after each line, so that a test can search it with
// find and print it whole when a check fails.
std::string stream_log_text(const VideoStatus& status) {
    std::string text;
    for (const auto& line : status.log) text += line.text + "\n";
    return text;
}

// ffprobe prints one codec type per line in stream order, so a comparison with "video\naudio\n"
// checks number, kind and order at once. If it can't be run, the error text comes back instead;
// the comparison then fails and shows why.
std::string probe_streams(const fs::path& file) {
    const auto probed = testing::program_output(
        {"ffprobe", "-v", "error", "-show_entries", "stream=codec_type", "-of", "csv=p=0", file.string()});
    return probed ? probed->output : probed.error();
}

// The web server and its media are shared by the whole suite, while the runtime and the output
// folder are new for each test. The access log therefore grows from test to test, and a test that
// counts requests needs a path no other test downloads from.
class StreamJob : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pages_ = test::serve_video_pages({.access_log = true}); }
    static void TearDownTestSuite() { delete pages_; }
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, which would otherwise follow a null
        // pages_ in start().
        ASSERT_TRUE(pages_);
        runtime_ = std::make_shared<engine::Runtime>(2);
    }

    // Starts a job for a path on the shared server and returns at once; the caller watches it
    // through snapshots. An error here means the job never began, so each test asserts on the
    // result before using it.
    std::expected<VideoJob, ProcError> start(const std::string& path, const std::string& selector) {
        auto asked = test::clip_request(pages_->server->http_url(path), selector, out_.path());
        asked.stream_setup = true;
        auto options = engine::DownloadOptions::defaults();
        // An agent of the test's own, so that requests sent with these options can be told from
        // others in the access log.
        options.set_user_agent("HarvelStreamTest/1.0");
        return start_video_job(asked, test::plain_tool_settings(), run_video_job,
                               {.runtime = runtime_, .stream_options = options});
    }

    // Requests of media (not of the page yt-dlp looked up) and their agents.
    static std::vector<testing::AccessEntry> media_requests(std::string_view folder, std::string_view page) {
        // Both names are looked for anywhere in the request text. The log reaches back to the
        // start of the suite, so the result holds requests of earlier tests too if they used the
        // same folder.
        std::vector<testing::AccessEntry> media;
        for (const auto& entry : pages_->server->access_log()) {
            if (entry.request.find(folder) == std::string::npos) continue;
            if (entry.request.find(page) != std::string::npos) continue;
            media.push_back(entry);
        }
        return media;
    }

    // Static, because gtest builds a new fixture object for each test while the server has to
    // outlive them all. TearDownTestSuite deletes it.
    static inline test::ServedPages* pages_ = nullptr;
    std::shared_ptr<engine::Runtime> runtime_;
    testing::TempFolder out_;
};

// The selector asks for the best format with video plus the best one with audio alone, so two
// streams have to be fetched and then merged into one file.
TEST_F(StreamJob, ADashPairIsFetchedByThePiecesAndMergedByYtDlp) {
    auto job = start("/dash/manifest.mpd", "bv*+ba");
    ASSERT_TRUE(job) << job.error().text();
    const auto watched = watch_stream_job(*job);
    ASSERT_TRUE(std::holds_alternative<VideoDone>(watched.end.state)) << stream_log_text(watched.end);
    EXPECT_EQ(probe_streams(std::get<VideoDone>(watched.end.state).file), "video\naudio\n");
    EXPECT_FALSE(watched.progress_fell) << watched.trace;
    // No reason means the job never handed the download back to yt-dlp. Without this check, a file
    // that yt-dlp fetched by itself could pass the ones above.
    EXPECT_FALSE(watched.end.tool_reason);
    EXPECT_NE(stream_log_text(watched.end).find("pieces joined into"), std::string::npos)
        << stream_log_text(watched.end);
    // Each piece is fetched once, with the agent of yt-dlp's stream headers:
    // yt-dlp fetched none of them again.
    const auto media = media_requests("/dash/", "manifest.mpd");
    // With no entries the loop below would check nothing, and media.front() would be undefined.
    ASSERT_FALSE(media.empty());
    std::set<std::string> seen;
    for (const auto& entry : media) {
        // insert reports false in second when the same request text is already in the set, which
        // is how a repeated fetch shows.
        EXPECT_TRUE(seen.insert(entry.request).second) << "fetched twice: " << entry.request;
        EXPECT_EQ(entry.user_agent, media.front().user_agent) << entry.request;
    }
}

TEST_F(StreamJob, APlainFileIsFetchedByTheEngine) {
    auto job = start("/clip.mp4", "b");
    ASSERT_TRUE(job) << job.error().text();
    const auto watched = watch_stream_job(*job);
    ASSERT_TRUE(std::holds_alternative<VideoDone>(watched.end.state)) << stream_log_text(watched.end);
    const fs::path file = std::get<VideoDone>(watched.end.state).file;
    EXPECT_EQ(probe_streams(file), "video\naudio\n");
    // The byte count can be compared with the file on disk because a single ready file is fetched
    // here; a merged pair would be written anew, with a size of its own.
    EXPECT_EQ(watched.end.downloaded, fs::file_size(file));
    EXPECT_FALSE(watched.progress_fell) << watched.trace;
    // yt-dlp's look-up read the file once, the engine fetched it once, and
    // yt-dlp's finishing run fetched nothing.
    const std::string log = stream_log_text(watched.end);
    EXPECT_NE(log.find("yt-dlp's address for format 0: from 127.0.0.1"), std::string::npos) << log;
    EXPECT_NE(log.find("Complete: "), std::string::npos) << log;
    // An empty second argument would be found at position 0 of each request and drop them all, so
    // a byte that no request holds is passed to exclude nothing. Exactly two requests also rules
    // out an engine fetch split over several ranges.
    EXPECT_EQ(media_requests("/clip.mp4", "\x01").size(), 2u);
}

// Like the DASH test, but with the pieces named by playlists that have to be read first.
TEST_F(StreamJob, AnHlsPairIsReadFromItsPlaylistsAndFetchedByThePieces) {
    auto job = start("/hls/master.m3u8", "bv*+ba");
    ASSERT_TRUE(job) << job.error().text();
    const auto watched = watch_stream_job(*job);
    ASSERT_TRUE(std::holds_alternative<VideoDone>(watched.end.state)) << stream_log_text(watched.end);
    EXPECT_EQ(probe_streams(std::get<VideoDone>(watched.end.state).file), "video\naudio\n");
    EXPECT_FALSE(watched.end.tool_reason) << stream_log_text(watched.end);
    EXPECT_FALSE(watched.progress_fell) << watched.trace;
    std::set<std::string> seen;
    // Playlists are left out of the count, since reading one twice is no fault; a media piece
    // asked for twice is.
    for (const auto& entry : media_requests("/hls/", ".m3u8")) {
        EXPECT_TRUE(seen.insert(entry.request).second) << "fetched twice: " << entry.request;
    }
    // Proves that pieces were requested from this server at all; an empty log would pass the loop
    // above.
    EXPECT_FALSE(seen.empty());
}

// Waits for the job's reason to go back to yt-dlp, then cancels it.
std::optional<ToolDownloadReason> reason_then_cancel(const VideoJob& job) {
    // The wait ends on a reason, on the deadline or when the job ends by itself, so a job that
    // fails early doesn't cost the full two minutes.
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (!job.tool_reason() && std::chrono::steady_clock::now() < deadline &&
           std::holds_alternative<VideoRunning>(job.snapshot().state)) {
        std::this_thread::sleep_for(50ms);
    }
    // Cancelled even when a reason was found, because yt-dlp would otherwise go on with a download
    // the test has no use for. The reason is read again afterwards, so one set between the last
    // poll and the cancel still counts; nullopt means none was ever given.
    job.cancel();
    return job.tool_reason();
}

TEST_F(StreamJob, ListsTheProgramCannotTakeGoBackToYtDlpWithTheirReason) {
    // omit_endlist leaves out the #EXT-X-ENDLIST tag, and a list without it is one that may still
    // grow. The same command makes the live folder that the second list is written to.
    test::run_shell("cd '" + pages_->media.path().string() +
                    "' && mkdir -p live && ffmpeg -nostdin -loglevel error -f lavfi "
                    "-i testsrc=size=160x120:rate=15:duration=2 -c:v libx264 -preset ultrafast -f hls -hls_time 1 "
                    "-hls_flags omit_endlist live/list.m3u8");
    // This list does end with #EXT-X-ENDLIST, so it can't be turned down as live. What remains is
    // its SAMPLE-AES key, a method that encrypts samples inside the media and not the whole
    // segment.
    pages_->media.write("live/sample.m3u8",
                        "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n"
                        "#EXT-X-KEY:METHOD=SAMPLE-AES,URI=\"key.bin\",IV=0x1\n"
                        "#EXTINF:1.0,\nlist0.ts\n#EXTINF:1.0,\nlist1.ts\n#EXT-X-ENDLIST\n");
    const std::pair<std::string, std::string> cases[] = {
        {"/live/list.m3u8", "a live stream still being recorded"},
        {"/live/sample.m3u8", "a protected stream"},
    };
    // Each text is checked twice: as the job's reason, and in the log line that tells the user
    // about it. The two have to stay the same words.
    for (const auto& [path, text] : cases) {
        auto job = start(path, "b");
        ASSERT_TRUE(job) << job.error().text();
        const auto reason = reason_then_cancel(*job);
        ASSERT_TRUE(reason) << path << "\n" << stream_log_text(job->snapshot());
        EXPECT_EQ(reason->text(), text);
        EXPECT_NE(stream_log_text(job->snapshot()).find("yt-dlp downloads this video itself: " + text),
                  std::string::npos);
    }
}

// Each answer slowed, so a cancel meets the pieces mid-way.
TEST(StreamJobCancel, ACancelDuringPiecesShowsRunningAtSpeedZeroUntilTheTransferStops) {
    // A server of its own, because the rate limit would slow each test of the shared one. The
    // unique_ptr takes over the raw pointer that serve_video_pages returns.
    std::unique_ptr<test::ServedPages> pages(test::serve_video_pages({.limit_rate = 20'000}));
    ASSERT_TRUE(pages);
    testing::TempFolder out;
    auto asked = test::clip_request(pages->server->http_url("/dash/manifest.mpd"), "bv*+ba", out.path());
    asked.stream_setup = true;
    auto job = start_video_job(asked, test::plain_tool_settings(), run_video_job,
                               {.runtime = std::make_shared<engine::Runtime>(2),
                                .stream_options = engine::DownloadOptions::defaults()});
    ASSERT_TRUE(job) << job.error().text();
    // One deadline for both loops below: time spent waiting for the first bytes is taken from the
    // time left for the cancel to finish.
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    VideoStatus now = job->snapshot();
    // Waits for stream details and for at least one byte. A cancel before that would meet yt-dlp's
    // look-up and say nothing about pieces under way.
    while ((!now.streams || now.downloaded == 0) && std::holds_alternative<VideoRunning>(now.state) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
        now = job->snapshot();
    }
    ASSERT_TRUE(now.streams) << stream_log_text(now);
    job->cancel();
    now = job->snapshot();
    // The first snapshot here was taken after cancel() returned, so the speed has to be zero from
    // then on, even while the transfer is still winding down. If the job stops at once the loop is
    // skipped, and the end state alone is checked.
    while (std::holds_alternative<VideoRunning>(now.state) && std::chrono::steady_clock::now() < deadline) {
        EXPECT_EQ(now.speed, 0);
        std::this_thread::sleep_for(5ms);
        now = job->snapshot();
    }
    EXPECT_TRUE(std::holds_alternative<VideoCancelled>(now.state)) << stream_log_text(now);
    // yt-dlp never ran to finish the file.
    EXPECT_FALSE(fs::exists(out.path() / "clip.mp4"));
}

// Every look-up of the page gets the media under a new token; the engine's
// transfer under the first token is cut after 1 MiB and that token is then
// refused, so the download finishes only through yt-dlp's fresh address.
TEST(StreamJobTokens, AnExpiredAddressIsAskedOfYtDlpOnceAndTheStreamCompletes) {
    testing::TempFolder media;
    // Random noise in each frame and the highest quality keep the encoder from shrinking the
    // picture, so three seconds are enough for a file of over 2 MiB.
    test::run_shell("cd '" + media.path().string() +
                    "' && ffmpeg -nostdin -loglevel error -f lavfi -i testsrc=size=640x480:rate=30:duration=3 "
                    "-vf noise=alls=100:allf=t "
                    "-c:v mpeg4 -q:v 1 clip.mp4");
    const std::string bytes = testing::read_file(media.path() / "clip.mp4");
    // The cut comes after 1 MiB, so the file has to be clearly larger, or the first address could
    // deliver all of it.
    ASSERT_GT(bytes.size(), 2u << 20);
    auto server = testing::HttpServer::start();
    ASSERT_TRUE(server) << server.error().message();
    // All tokens serve the same bytes, so a download begun under one can go on under another.
    // Eight addresses leave room for more look-ups than the test expects; a surplus then shows in
    // the count at the end and not as a missing file.
    for (int token = 0; token < 8; ++token) {
        const std::string path = "/media/" + std::to_string(token) + "/clip.mp4";
        (*server)->put(path, testing::Body::bytes(bytes));
        (*server)->set_route(path, {.content_type = "video/mp4"});
    }
    (*server)->set_route("/watch.mp4", {.redirect = testing::Redirect{.target = "/media/0/clip.mp4"}});
    // Atomic, because the server calls the hook while the test thread is busy watching the job.
    std::atomic<int> looked{0};
    (*server)->set_request_hook([&](const testing::RequestContext& request, testing::RouteOptions& options) {
        if (request.head.path() == "/watch.mp4") {
            // The old value is used before the increment: the first look-up is sent to /media/0/,
            // the next to /media/1/, and so on.
            options.redirect = testing::Redirect{.target = "/media/" + std::to_string(looked++) + "/clip.mp4"};
            return;
        }
        // Any later token is served whole, so the download can finish there.
        if (request.head.path() != "/media/0/clip.mp4") return;
        // Whole answers end after 1 MiB (the look-up reads less); asking
        // for the rest is refused.
        const auto range = request.head.header("Range");
        // A request without a Range, or one from byte 0, takes the other branch and is cut. One
        // that goes on where the cut fell, such as bytes=1048576-, gets the 403.
        if (range && !range->starts_with("bytes=0-")) {
            options.status = 403;
        } else {
            options.cut = testing::Cut{.after = 1 << 20, .kind = testing::CutKind::Fin};
        }
    });
    testing::TempFolder out;
    auto asked = test::clip_request((*server)->url("/watch.mp4"), "b", out.path());
    asked.stream_setup = true;
    auto options = engine::DownloadOptions::defaults();
    // With a single connection the engine reads in order: the first MiB, then the rest. Further
    // connections would start at later offsets and be refused before the cut is reached.
    options.connections = 1;
    auto job = start_video_job(asked, test::plain_tool_settings(), run_video_job,
                               {.runtime = std::make_shared<engine::Runtime>(2), .stream_options = options});
    ASSERT_TRUE(job) << job.error().text();
    const auto watched = watch_stream_job(*job);
    const std::string log = stream_log_text(watched.end);
    ASSERT_TRUE(std::holds_alternative<VideoDone>(watched.end.state)) << log;
    // Compared byte for byte, which shows that the part from the first address and the part from
    // the new one join without a gap or an overlap.
    EXPECT_EQ(testing::read_file(std::get<VideoDone>(watched.end.state).file), bytes);
    std::size_t asks = 0;
    // The condition stores each match in at, and the increment moves one past it so that the next
    // search can't find the same line again.
    for (std::size_t at = 0; (at = log.find("Asking yt-dlp for a new address for format", at)) != std::string::npos;
         ++at) {
        ++asks;
    }
    EXPECT_EQ(asks, 1u) << log;
}

// Sizes as the pieces report them: finished pieces decide once three are in.
TEST(StreamSizes, PiecesEstimateFollowsTheFinishedPieces) {
    // The first four numbers are the finished pieces, the bytes in them, the pieces in all and the
    // bytes received so far, unfinished pieces included. own is the size known beforehand, if
    // there is one.
    struct Case {
        std::uint64_t finished, finished_bytes, count, received;
        std::optional<std::uint64_t> own, expected;
    };
    // Row one: 400,000 / 4 * 100 = 10,000,000, whatever has arrived of a fifth piece. Row two:
    // with all pieces in, their sum beats a wrong own size. Rows three and four: two pieces are
    // too few to overrule an own size, but without one they give 200,000 / 2 * 10 = 1,000,000.
    // With no piece finished the own size counts, raised to 9,000 when more than its 8,000 has
    // arrived; with neither there is no estimate, nor for an empty list.
    const Case cases[] = {
        {4, 400'000, 100, 450'000, std::nullopt, 10'000'000},
        {100, 123'456, 100, 123'456, 1, 123'456},
        {2, 200'000, 10, 200'000, 5'000'000, 5'000'000},
        {2, 200'000, 10, 200'000, std::nullopt, 1'000'000},
        {0, 0, 10, 5'000, std::nullopt, std::nullopt},
        {0, 0, 10, 9'000, 8'000, 9'000},
        {0, 0, 0, 0, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pieces_size_estimate(c.finished, c.finished_bytes, c.count, c.received, c.own), c.expected)
            << c.finished << " of " << c.count;
    }
}

// A size given here is marked exact. A test that wants a guess has to clear size_exact afterwards,
// and one that wants pieces has to replace the transport.
Stream plain_stream(std::string format_id, const fs::path& file, const engine::Url& address,
                    std::optional<std::uint64_t> size) {
    return Stream{.size = size,
                  .size_exact = size.has_value(),
                  .format_id = std::move(format_id),
                  .file = file,
                  .address = address,
                  .headers = {},
                  .transport = HttpTransport{}};
}

struct Recorded {
    std::vector<std::string> lines;
    std::vector<std::pair<std::uint64_t, std::optional<std::uint64_t>>> reports;
    std::vector<bool> estimated;  // each report's: its total is a guess
    std::atomic<bool> cancel = false;
    // With this set and cancel_after left at 0, the very first report cancels, even one of zero
    // bytes.
    bool cancel_on_report = false;
    std::uint64_t cancel_after = 0;  // with cancel_on_report: once this much is reported
    // The callbacks hold a pointer to this object, so it has to stay in place until
    // download_streams has returned.
    StreamReporter reporter() {
        return {.progress =
                    [this](std::uint64_t downloaded, bool known, std::uint64_t total, double,
                           StreamsProgress progress) {
                        // When the total isn't known, the number passed with it is ignored and
                        // nullopt is kept, so a test can't mistake it for a real total.
                        reports.emplace_back(downloaded, known ? std::optional(total) : std::nullopt);
                        estimated.push_back(progress.total_estimated);
                        // Just raises the flag; the download learns of it when it next calls
                        // cancelled. The report that triggered it is already stored by then, and
                        // more may follow.
                        if (cancel_on_report && downloaded >= cancel_after) cancel = true;
                    },
                .say = [this](std::string line) { lines.push_back(std::move(line)); },
                .cancelled = [this] { return cancel.load(); }};
    }
};

// Each test gets its own server, folder and stream control, so routes, leftovers and recorded
// requests don't carry over.
class StreamLoop : public ::testing::Test {
protected:
    void SetUp() override {
        auto server = testing::HttpServer::start();
        ASSERT_TRUE(server) << server.error().message();
        server_ = std::move(*server);
        body_ = std::string(300'000, 'v');
        // Every seventh byte gets a letter that depends on its position: a at 0, h at 7, o at 14.
        // The pattern repeats after 182 bytes, so data written at a wrong offset would generally
        // differ from body_.
        for (std::size_t i = 0; i < body_.size(); i += 7) body_[i] = static_cast<char>('a' + i % 26);
        server_->put("/second.mp4", testing::Body::bytes(body_));
        page_ = *engine::Url::parse(server_->url("/page"));
        second_ = *engine::Url::parse(server_->url("/second.mp4"));
        options_ = engine::DownloadOptions::defaults();
        // By default no new address can be had. A stream in these tests has to finish with the
        // address it starts with, or fail.
        refetch_ = std::make_shared<const FormatRefetch>(
            [](const std::string&) -> std::expected<nlohmann::json, std::string> { return std::unexpected("none"); });
    }

    // Also checks after each run, whatever its outcome, that control_ is no longer busy. A test
    // may call this twice, and the second run uses the same control.
    StreamsOutcome run(const std::vector<Stream>& streams, Recorded& recorded) {
        const auto outcome = download_streams(streams, runtime_, options_, page_, refetch_, control_,
                                              recorded.reporter());
        EXPECT_FALSE(control_.busy());
        return outcome;
    }

    StreamControl control_{std::nullopt};

    engine::Runtime runtime_{2};
    std::unique_ptr<testing::HttpServer> server_;
    std::string body_;
    engine::Url page_ = *engine::Url::parse("http://127.0.0.1/");
    // Copies page_, so it has to be declared after it. Both are mere starting values until SetUp
    // puts in addresses on the test's server.
    engine::Url second_ = page_;
    engine::DownloadOptions options_;
    std::shared_ptr<const FormatRefetch> refetch_;
    testing::TempFolder folder_;
};

TEST_F(StreamLoop, ACompleteFirstFileIsSkippedAndCountedFromTheFirstReport) {
    // A file under its final name, with no part file or sidecar beside it, counts as complete. Its
    // address is second_ as well, so a fetch by mistake would replace the 1,000 bytes with
    // 300,000.
    folder_.write("clip.f1.mp4", std::string(1000, 'x'));
    const fs::path second = folder_.path() / "clip.f2.mp4";
    Recorded recorded;
    const auto outcome = run({plain_stream("1", folder_.path() / "clip.f1.mp4", second_, std::nullopt),
                              plain_stream("2", second, second_, std::nullopt)},
                             recorded);
    ASSERT_TRUE(std::holds_alternative<StreamsOutcome::Finished>(outcome.kind));
    EXPECT_EQ(testing::read_file(second), body_);
    ASSERT_FALSE(recorded.reports.empty());
    EXPECT_GE(recorded.reports.front().first, 1000u);
    // 1,000 bytes on disk plus 300,000 fetched: the total covers all streams, including the one
    // that was skipped.
    EXPECT_EQ(recorded.reports.back().second, 1000u + body_.size());
    for (const auto& line : recorded.lines) EXPECT_EQ(line.find("Format 1"), std::string::npos) << line;
}

TEST_F(StreamLoop, ADamagedSidecarIsDroppedWithThePartFileAndTheStreamStartsAgain) {
    const fs::path file = folder_.path() / "clip.f2.mp4";
    // The test plants both leftovers by file name, since write takes a path inside the folder. The
    // sidecar can't be read, so nothing tells which bytes of the part file are good, and neither
    // may be kept.
    folder_.write(engine::state_path(file).filename().string(), "not a sidecar");
    folder_.write(engine::part_path(file).filename().string(), "stale bytes");
    Recorded recorded;
    const auto outcome = run({plain_stream("2", file, second_, body_.size())}, recorded);
    ASSERT_TRUE(std::holds_alternative<StreamsOutcome::Finished>(outcome.kind));
    EXPECT_EQ(testing::read_file(file), body_);
    ASSERT_FALSE(recorded.lines.empty());
    // The text in the brackets is the cause and is left open; just the wording around it is fixed.
    EXPECT_TRUE(std::ranges::any_of(recorded.lines, [](const std::string& line) {
        return line.starts_with("Format 2: its saved progress can't be continued (") &&
               line.ends_with("); starting it again");
    }));
}

TEST_F(StreamLoop, AnUnknownSizeLeavesTheTotalUnknownUntilTheServerTellsIt) {
    const fs::path file = folder_.path() / "clip.f2.mp4";
    Recorded recorded;
    const auto outcome = run({plain_stream("2", file, second_, std::nullopt)}, recorded);
    ASSERT_TRUE(std::holds_alternative<StreamsOutcome::Finished>(outcome.kind));
    ASSERT_FALSE(recorded.reports.empty());
    // Just the last report is checked, because a quick answer may bring the total before the first
    // one.
    EXPECT_EQ(recorded.reports.back().second, body_.size());
}

TEST_F(StreamLoop, AGuessedSizeIsMarkedAsOneUntilTheServerTellsTheRealTotal) {
    // The answer waits, so that the first reports know only the guess.
    server_->set_route("/second.mp4", {.stall_head = std::chrono::milliseconds(600)});
    const fs::path file = folder_.path() / "clip.f2.mp4";
    // Over a hundred times the real 300,000 bytes, so the total has to drop once the server
    // answers; a guess may not act as a lower limit.
    Stream guessed = plain_stream("2", file, second_, 32'000'000);
    guessed.size_exact = false;  // a bit rate times a length
    Recorded recorded;
    const auto outcome = run({guessed}, recorded);
    ASSERT_TRUE(std::holds_alternative<StreamsOutcome::Finished>(outcome.kind));
    // Two reports at least, or front and back would be the same one and the change from guess to
    // real total unproven.
    ASSERT_GE(recorded.reports.size(), 2u);
    EXPECT_EQ(recorded.reports.front().second, 32'000'000u);
    EXPECT_TRUE(recorded.estimated.front());
    EXPECT_EQ(recorded.reports.back().second, body_.size());
    EXPECT_FALSE(recorded.estimated.back());
}

TEST_F(StreamLoop, AMissingAddressFailsWithTheEnginesText) {
    Recorded recorded;
    // Nothing was put at this path, and refetch_ offers no other address, so the stream has to
    // fail. The text must still carry the server's status and not just say that no new address was
    // found.
    const auto outcome = run({plain_stream("2", folder_.path() / "clip.f2.mp4",
                                           *engine::Url::parse(server_->url("/missing")), std::nullopt)},
                             recorded);
    ASSERT_TRUE(std::holds_alternative<StreamsOutcome::Failed>(outcome.kind));
    EXPECT_NE(std::get<StreamsOutcome::Failed>(outcome.kind).text.find("404"), std::string::npos)
        << std::get<StreamsOutcome::Failed>(outcome.kind).text;
}

TEST_F(StreamLoop, ACancelDuringPiecesStopsThemAtTheNextPoll) {
    std::vector<pieces::Piece> slow;
    for (int i = 0; i < 4; ++i) {
        const std::string path = "/piece" + std::to_string(i);
        server_->put(path, testing::Body::generated(i, 400'000));
        // 400,000 bytes at 50,000 a second take 8 s for each piece, so the cancel raised by the
        // first report falls inside a transfer.
        server_->set_route(path, {.rate = 50'000});
        slow.push_back({.url = *engine::Url::parse(server_->url(path)), .range = std::nullopt, .key = std::nullopt});
    }
    Stream stream = plain_stream("7", folder_.path() / "clip.f7.mp4", second_, std::nullopt);
    // The media now comes from the four listed pieces; the plain address given above just fills
    // the field.
    stream.transport = DashTransport{slow};
    Recorded recorded;
    recorded.cancel_on_report = true;
    const auto started = std::chrono::steady_clock::now();
    const auto outcome = run({stream}, recorded);
    EXPECT_TRUE(std::holds_alternative<StreamsOutcome::Cancelled>(outcome.kind));
    // Far less than the 32 s the pieces would take.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
    // A file under the final name would be taken as complete by the next run, so a cancelled
    // stream may not leave one.
    EXPECT_FALSE(fs::exists(stream.file));
}

TEST_F(StreamLoop, PiecesRefetchAsksYtDlpAgainAndReadsTheFreshList) {
    server_->put("/fresh.m3u8", testing::Body::bytes("#EXTM3U\n#EXTINF:2,\nx.ts\n#EXTINF:2,\ny.ts\n#EXT-X-ENDLIST\n"));
    server_->put("/live.m3u8", testing::Body::bytes("#EXTM3U\n#EXTINF:2,\nx.ts\n"));
    struct Case {
        nlohmann::json format;
        std::string expected;  // the error, or "" for two pieces
    };
    // The first list is whole. The second lacks #EXT-X-ENDLIST and is refused as live. The third
    // has an address but is marked has_drm, which counts the same as the fourth, which has none.
    const Case cases[] = {
        {{{"format_id", "5"}, {"protocol", "m3u8_native"}, {"url", server_->url("/fresh.m3u8")}}, ""},
        {{{"format_id", "5"}, {"protocol", "m3u8_native"}, {"url", server_->url("/live.m3u8")}},
         "a live stream still being recorded"},
        {{{"format_id", "5"}, {"protocol", "m3u8_native"}, {"url", server_->url("/fresh.m3u8")}, {"has_drm", true}},
         "yt-dlp gave no address for format 5"},
        {{{"format_id", "5"}, {"protocol", "m3u8_native"}}, "yt-dlp gave no address for format 5"},
    };
    for (const auto& c : cases) {
        int asked = 0;
        auto refetch = std::make_shared<const FormatRefetch>(
            [&](const std::string& id) -> std::expected<nlohmann::json, std::string> {
                ++asked;
                EXPECT_EQ(id, "5");
                return c.format;
            });
        PiecesRefetch pieces(runtime_, options_, "5", refetch);
        const auto fresh = pieces.refresh();
        // One refresh asks once, also when the answer turns out to be of no use.
        EXPECT_EQ(asked, 1);
        if (c.expected.empty()) {
            ASSERT_TRUE(fresh) << fresh.error();
            ASSERT_EQ(fresh->size(), 2u);
            // The list says just x.ts, which is resolved against the list's own address. The piece
            // itself isn't on the server, as refresh reads the list and no media.
            EXPECT_EQ(fresh->front().url.text(), server_->url("/x.ts"));
        } else {
            ASSERT_FALSE(fresh) << c.format.dump();
            EXPECT_EQ(fresh.error(), c.expected) << c.format.dump();
        }
    }
    PiecesRefetch failing(runtime_, options_, "5", refetch_);
    // The refetch's own error comes through unchanged.
    EXPECT_EQ(failing.refresh().error(), "none");
}

TEST_F(StreamLoop, AStoppedStreamResumesFromItsSidecarWithARange) {
    server_->set_route("/second.mp4", {.rate = 100'000});
    const fs::path file = folder_.path() / "clip.f2.mp4";
    // With one connection the first run reads from byte 0 on, so a range that starts later can be
    // told to come from the second run.
    options_.connections = 1;
    Recorded stopped;
    stopped.cancel_on_report = true;
    // At 100,000 bytes a second the file takes about 3 s; a cancel after 20,000 bytes leaves a
    // true part behind, with most of the file still to come.
    stopped.cancel_after = 20'000;
    const auto first = run({plain_stream("2", file, second_, body_.size())}, stopped);
    ASSERT_TRUE(std::holds_alternative<StreamsOutcome::Cancelled>(first.kind));
    // The sidecar has to survive the cancel, since the next run learns from it what is already on
    // disk.
    ASSERT_TRUE(fs::exists(engine::state_path(file)));
    server_->set_route("/second.mp4", {.rate = 0});
    Recorded again;
    const auto second = run({plain_stream("2", file, second_, body_.size())}, again);
    ASSERT_TRUE(std::holds_alternative<StreamsOutcome::Finished>(second.kind));
    EXPECT_EQ(testing::read_file(file), body_);
    // Once the file is complete the sidecar has to go.
    EXPECT_FALSE(fs::exists(engine::state_path(file)));
    const auto requests = server_->requests();
    // The server's record covers both runs. A matching file alone would also result from a fresh
    // start, so a range beyond byte 0 is the proof of a resume.
    EXPECT_TRUE(std::ranges::any_of(requests, [](const testing::RequestRecord& record) {
        const auto range = record.head.header("Range");
        return range && !range->starts_with("bytes=0-");
    }));
    for (const auto& line : again.lines) EXPECT_EQ(line.find("can't be continued"), std::string::npos) << line;
}

TEST_F(StreamLoop, ACancelBeforeAStreamEndsCancelled) {
    Recorded recorded;
    // Raised before the run begins, unlike in the tests that cancel from a report: the loop has to
    // look at the flag even when nothing has been reported yet.
    recorded.cancel = true;
    const auto outcome = run({plain_stream("2", folder_.path() / "clip.f2.mp4", second_, std::nullopt)}, recorded);
    EXPECT_TRUE(std::holds_alternative<StreamsOutcome::Cancelled>(outcome.kind));
}

}  // namespace
}  // namespace harvel::tools
