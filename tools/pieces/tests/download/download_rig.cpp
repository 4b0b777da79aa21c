/*
 * Builds the encrypted stream the tests download and wraps a download so that a test can follow it
 * from its own thread. ffmpeg writes the stream and openssl decrypts it independently, which gives
 * the tests clear bytes to compare with that don't come from the downloader. `keyed_stream` makes
 * it once, `serve_stream` puts its files on a server and `stream_pieces` parses its playlist
 * against that server. A `PiecesRun` starts its download on construction, gathers log lines as the
 * test asks for them and hands over the outcome once.
 */
#include "download_rig.h"

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>

#include <fstream>
#include <sstream>
#include <thread>

#include "testing/program_output.h"

namespace harvel::tools::pieces::rig {

namespace fs = std::filesystem;

namespace {

// Returns an empty string on success and otherwise the reason. The folder is static because its
// files are read again whenever a server is filled, long after this returns.
std::string made_stream(KeyedStream& stream) {
    static testing::TempFolder folder;
    stream.folder = folder.path();
    const fs::path key = folder.path() / "key.bin";
    // openssl gets the same key in hex below, so the two must be changed together.
    testing::write_file(key, std::string("\x5e\x21\x9a\x03\xc7\x44\x18\xee\x90\x0b\x6d\x72\xa1\x35\xfc\x08", 16));
    // The first line is the key's address as the playlist will give it, relative so that it
    // resolves beside the playlist. The second is the path where ffmpeg reads the key.
    testing::write_file(folder.path() / "keyinfo", "key.bin\n" + key.string() + "\n");
    // At 25 frames a second, `-g 25` puts a keyframe at each second. ffmpeg cuts segments at
    // keyframes, so `-hls_time 1` can hold and 30 seconds give 30 segments.
    const auto made = testing::program_output(
        {"ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=30",
         "-c:v", "libx264", "-preset", "ultrafast", "-g", "25", "-f", "hls", "-hls_time", "1", "-hls_playlist_type",
         "vod", "-hls_key_info_file", (folder.path() / "keyinfo").string(), (folder.path() / "index.m3u8").string()});
    if (!made) return made.error();
    if (made->exit_code != 0) return "ffmpeg: " + made->output;
    stream.playlist = testing::read_file(folder.path() / "index.m3u8");
    std::istringstream lines(stream.playlist);
    std::string iv;
    for (std::string line; std::getline(lines, line);) {
        // Skips the five characters of `IV=0x` and takes 32 hex digits, which are 16 bytes. The
        // last IV found serves for all segments below, so the playlist must keep to one.
        if (const auto at = line.find("IV=0x"); at != std::string::npos) iv = line.substr(at + 5, 32);
        if (!line.empty() && line[0] != '#') stream.segments.push_back(line);
    }
    for (const std::string& segment : stream.segments) {
        // Each segment is decrypted alone because each ends in its own CBC padding; joined first,
        // the inner padding would stay in the output. The IV and the path go in as `$0` and `$1`,
        // so the shell doesn't parse them.
        const auto clear = testing::program_output(
            {"sh", "-c", "openssl enc -d -aes-128-cbc -K 5e219a03c74418ee900b6d72a135fc08 -iv \"$0\" -in \"$1\"", iv,
             (folder.path() / segment).string()});
        if (!clear || clear->exit_code != 0) return "openssl failed on " + segment;
        stream.clear += clear->output;
    }
    return {};
}

}  // namespace

const KeyedStream& keyed_stream() {
    // Initialised once, even with several threads asking. A failure is kept as well, so a test has
    // to look at `error` before it uses the rest.
    static KeyedStream stream = [] {
        KeyedStream made;
        made.error = made_stream(made);
        return made;
    }();
    return stream;
}

void serve_stream(testing::HttpServer& server, const KeyedStream& stream) {
    for (const auto& entry : fs::directory_iterator(stream.folder))
        server.put("/hls/" + entry.path().filename().string(), testing::Body::bytes(testing::read_file(entry.path())));
}

std::expected<std::vector<Piece>, std::string> RecordingRefresher::refresh() {
    // The number is copied under the lock and `answer_` runs outside it, so an answer may itself
    // call `calls()` without a deadlock.
    int call = 0;
    {
        std::lock_guard lock(mutex_);
        call = ++calls_;
    }
    return answer_(call);
}

int RecordingRefresher::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

engine::DownloadOptions quick_options(std::uint32_t connections, std::uint32_t retries) {
    engine::DownloadOptions options = engine::DownloadOptions::defaults();
    options.connections = connections;
    options.retries = retries;
    options.retry_delay = std::chrono::milliseconds(10);
    return options;
}

PiecesRun::PiecesRun(engine::Runtime& runtime, PiecesRequest request, std::shared_ptr<AddressRefresher> refresher,
         std::shared_ptr<engine::Limiter> limiter) {
    // By default a refresh fails, so a test that passes no refresher gets no new addresses.
    if (!refresher)
        refresher = std::make_shared<RecordingRefresher>(
            [](int) -> std::expected<std::vector<Piece>, std::string> { return std::unexpected("no new list"); });
    if (!limiter) limiter = std::make_shared<engine::Limiter>();
    future_ = asio::co_spawn(runtime.context(),
                             download_pieces(std::move(request), limiter, token, progress, refresher),
                             asio::use_future);
}

PiecesOutcome PiecesRun::outcome() {
    // A future gives its value once, so call this once for each run. The log is drained afterwards
    // to catch the lines written up to the end.
    PiecesOutcome outcome = future_.get();
    for (auto& line : progress->take_log()) lines_.push_back(std::move(line));
    return outcome;
}

bool PiecesRun::wait_for_line(std::string_view text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        // Lines taken from the progress are gone from it, so they are kept in `lines_`. The search
        // covers all of these, and a line drained by an earlier call still matches. Nothing locks
        // `lines_`: use a run from one thread.
        for (auto& line : progress->take_log()) lines_.push_back(std::move(line));
        for (const auto& line : lines_)
            if (line.find(text) != std::string::npos) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::vector<std::string> PiecesRun::lines() {
    for (auto& line : progress->take_log()) lines_.push_back(std::move(line));
    return lines_;
}

std::string message_of(const PiecesOutcome& outcome) {
    if (const auto* failed = std::get_if<PiecesOutcome::Failed>(&outcome.kind)) return failed->message;
    return is_done(outcome) ? "(done)" : "(cancelled)";
}

bool is_done(const PiecesOutcome& outcome) { return std::holds_alternative<PiecesOutcome::Done>(outcome.kind); }
bool is_cancelled(const PiecesOutcome& outcome) {
    return std::holds_alternative<PiecesOutcome::Cancelled>(outcome.kind);
}

std::vector<Piece> stream_pieces(const testing::HttpServer& server, const KeyedStream& stream,
                                 std::string_view segment_query) {
    const auto base = engine::Url::parse(server.url("/hls/index.m3u8"));
    auto pieces = hls::read_media_pieces(stream.playlist, *base, segment_query);
    // A playlist that can't be parsed gives an empty list, not an error.
    return pieces.value_or(std::vector<Piece>{});
}

std::size_t requests_to(const testing::HttpServer& server, std::string_view path) {
    std::size_t count = 0;
    for (const auto& record : server.requests())
        if (record.head.path() == path) ++count;
    return count;
}

}  // namespace harvel::tools::pieces::rig
