#pragma once
// What the downloader's tests share: a runtime, a loopback server holding
// an ffmpeg-made AES-128 stream, a recording address refresher, and runs of
// `download_pieces` that the test can watch and cancel.

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/async/runtime.h"
#include "testing/http_server.h"
#include "testing/temp_folder.h"
#include "tools/hls/media_playlist.h"
#include "tools/pieces/pieces_download.h"

namespace harvel::tools::pieces::rig {

// 30 segments of one second under one key, made once per test program.
struct KeyedStream {
    std::filesystem::path folder;       // index.m3u8, key.bin, index0.ts ...
    std::vector<std::string> segments;  // file names in playlist order
    std::string playlist;
    std::string clear;  // openssl's decryption of every segment, concatenated
    std::string error;  // why the stream could not be made
};
const KeyedStream& keyed_stream();

// Serves the stream's files under /hls/.
void serve_stream(testing::HttpServer& server, const KeyedStream& stream);

// Counts its calls; answers the pieces `answer` gives for the call number
// (from 1).
class RecordingRefresher : public AddressRefresher {
public:
    using Answer = std::function<std::expected<std::vector<Piece>, std::string>(int call)>;
    explicit RecordingRefresher(Answer answer) : answer_(std::move(answer)) {}
    std::expected<std::vector<Piece>, std::string> refresh() override;
    int calls() const;

private:
    Answer answer_;
    mutable std::mutex mutex_;
    int calls_ = 0;
};

engine::DownloadOptions quick_options(std::uint32_t connections, std::uint32_t retries = 2);

// One download running on `runtime`.
class PiecesRun {
public:
    PiecesRun(engine::Runtime& runtime, PiecesRequest request, std::shared_ptr<AddressRefresher> refresher = nullptr,
        std::shared_ptr<engine::Limiter> limiter = nullptr);

    PiecesOutcome outcome();
    // Waits (up to 30 s) until a log line contains `text`; all lines seen so
    // far stay in `lines`.
    bool wait_for_line(std::string_view text);
    std::vector<std::string> lines();
    void cancel() { token.cancel(); }

    engine::CancellationToken token;
    std::shared_ptr<PiecesProgress> progress = std::make_shared<PiecesProgress>();

private:
    std::future<PiecesOutcome> future_;
    std::vector<std::string> lines_;
};

std::string message_of(const PiecesOutcome& outcome);
bool is_done(const PiecesOutcome& outcome);
bool is_cancelled(const PiecesOutcome& outcome);

std::vector<Piece> stream_pieces(const testing::HttpServer& server, const KeyedStream& stream,
                                 std::string_view segment_query = {});
std::size_t requests_to(const testing::HttpServer& server, std::string_view path);

}  // namespace harvel::tools::pieces::rig
