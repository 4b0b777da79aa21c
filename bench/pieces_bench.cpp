// A clear HLS stream of 2,000 segments (1 GiB by default) from nginx on
// loopback, fetched by download_pieces with 8 connections and, in the same
// run, by `ffmpeg -i PLAYLIST -c copy`: wall time and peak resident memory
// of each. The segments are one ffmpeg-made segment hard-linked 2,000
// times (with discontinuities between them), so the fixture costs one
// segment of disk. One line per run, key=value.
// Run by hand: build/bench/pieces_bench [MiB] [segments]
#include <sys/resource.h>
#include <sys/wait.h>
#include <spawn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>

#include "engine/async/runtime.h"
#include "testing/nginx_server.h"
#include "testing/program_output.h"
#include "testing/temp_folder.h"
#include "tools/hls/media_playlist.h"
#include "tools/pieces/pieces_download.h"

// Two downloads of the same nginx-served playlist run one after the other: download_pieces inside
// this process, then ffmpeg as a child. The order keeps their memory apart, because this process's
// peak is read before ffmpeg starts and ffmpeg's own comes from waiting for that one child. Both
// results go to the same temporary folder, and the first is removed before the second is written,
// so the disk holds one full copy at a time.
extern char** environ;

namespace {

using namespace harvel;
namespace fs = std::filesystem;

// download_pieces is handed a refresher for a list of newer addresses. The loopback addresses here
// stay good for the whole run, so a request for a new list gets an error.
class NoRefresh : public tools::pieces::AddressRefresher {
public:
    std::expected<std::vector<tools::pieces::Piece>, std::string> refresh() override {
        return std::unexpected("no new list");
    }
};

// One segment near `bytes` long: mpeg2 at a fixed quality on noise.
bool make_segment(const fs::path& folder, std::uint64_t bytes) {
    // The clip lasts one second, so its size in kilobits is also its bit rate. With the defaults,
    // 536,870 bytes × 8 / 1000 gives 4294, passed to ffmpeg as "4294k" for the target, minimum and
    // maximum rates.
    const std::uint64_t kbit = bytes * 8 / 1000;
    const auto made = testing::program_output(
        {"ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
         "testsrc2=size=640x360:rate=25:duration=1", "-c:v", "mpeg2video", "-b:v", std::to_string(kbit) + "k",
         "-minrate", std::to_string(kbit) + "k", "-maxrate", std::to_string(kbit) + "k", "-bufsize",
         std::to_string(kbit) + "k", "-f", "mpegts", (folder / "seg0.ts").string()});
    return made && made->exit_code == 0;
}

// The peak is in KiB, the unit Linux uses for ru_maxrss. An exit code of -1 means that ffmpeg
// could not be started.
struct Measured {
    double seconds = 0;
    long peak_kib = 0;
    int exit_code = 0;
};

Measured run_ffmpeg(const std::string& playlist, const fs::path& out) {
    std::vector<std::string> arguments{"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", playlist, "-c", "copy",
                                       out.string()};
    // These pointers lead into the strings of `arguments`, which must therefore stay alive and
    // unchanged until the spawn. The null at the end marks where the list stops.
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const auto started = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0) return {0, 0, -1};
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    // The clock is read after the wait, so the time covers ffmpeg's start, the whole copy and its
    // exit.
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    // An ffmpeg that exits with 1 gives 1; one ended by a signal gives 128, whichever signal it
    // was.
    return {took.count(), usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : 128};
}

}  // namespace

int main(int argc, char** argv) {
    const std::uint64_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1024;
    const std::uint64_t segments = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 2000;
    testing::TempFolder temp;
    const fs::path root = temp.path() / "www";
    fs::create_directories(root);
    // The size of one segment is the total divided by the count, rounded down: 1,073,741,824 /
    // 2000 = 536,870 bytes. seg0.ts must exist before the loop below links to it.
    if (!make_segment(root, mib * 1024 * 1024 / segments)) {
        std::fprintf(stderr, "ffmpeg could not make the segment\n");
        return 1;
    }
    std::string playlist = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXT-X-PLAYLIST-TYPE:VOD\n";
    for (std::uint64_t i = 0; i < segments; ++i) {
        // Segment 0 is the real file; the others are further names for it. Each repeats the same
        // timestamps, so a discontinuity tag before every segment but the first tells a player
        // that the clock starts again.
        if (i > 0) {
            fs::create_hard_link(root / "seg0.ts", root / ("seg" + std::to_string(i) + ".ts"));
            playlist += "#EXT-X-DISCONTINUITY\n";
        }
        playlist += "#EXTINF:1.000000,\nseg" + std::to_string(i) + ".ts\n";
    }
    playlist += "#EXT-X-ENDLIST\n";
    // The unnamed stream closes at the end of this statement, so the playlist is fully written
    // before nginx starts.
    std::ofstream(root / "index.m3u8") << playlist;
    auto nginx = testing::NginxServer::start(root);
    if (!nginx) {
        std::fprintf(stderr, "%s\n", nginx.error().c_str());
        return 1;
    }
    const std::string address = (*nginx)->http_url("/index.m3u8");

    engine::DownloadOptions options = engine::DownloadOptions::defaults();
    options.connections = 8;
    // The list is parsed from the text in memory, so the time below leaves out fetching the
    // playlist, which ffmpeg does for itself. The segment names are relative and need the address
    // as their base.
    auto pieces = tools::hls::read_media_pieces(playlist, *engine::Url::parse(address));
    if (!pieces) return 1;
    const fs::path ours = temp.path() / "ours.ts";
    engine::Runtime runtime(4);
    const auto started = std::chrono::steady_clock::now();
    // get() holds this thread until the coroutine has finished on the runtime's threads, and
    // rethrows an exception that left it.
    auto outcome = asio::co_spawn(
                       runtime.context(),
                       tools::pieces::download_pieces(
                           tools::pieces::PiecesRequest{options, {}, "127.0.0.1", std::move(*pieces),
                                                        tools::pieces::PiecesTarget{
                                                            tools::pieces::PiecesTarget::Stream{ours}}},
                           std::make_shared<engine::Limiter>(), engine::CancellationToken(),
                           std::make_shared<tools::pieces::PiecesProgress>(), std::make_shared<NoRefresh>()),
                       asio::use_future)
                       .get();
    const std::chrono::duration<double> ours_took = std::chrono::steady_clock::now() - started;
    // RUSAGE_SELF gives the peak of this process over its whole life so far, with nginx and the
    // ffmpeg that made the segment left out.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const bool done = std::holds_alternative<tools::pieces::PiecesOutcome::Done>(outcome.kind);
    // The size is asked for only after a finished download, since file_size throws when the file
    // is missing; remove on a missing file does not.
    const std::uint64_t bytes = done ? fs::file_size(ours) : 0;
    fs::remove(ours);

    const Measured theirs = run_ffmpeg(address, temp.path() / "theirs.ts");
    std::printf("segments=%llu bytes=%llu ours_done=%d ours_s=%.2f ours_peak_mib=%.1f ffmpeg_exit=%d ffmpeg_s=%.2f "
                "ffmpeg_peak_mib=%.1f\n",
                static_cast<unsigned long long>(segments), static_cast<unsigned long long>(bytes), done ? 1 : 0,
                ours_took.count(), static_cast<double>(usage.ru_maxrss) / 1024, theirs.exit_code, theirs.seconds,
                static_cast<double>(theirs.peak_kib) / 1024);
    // Only this program's own download decides the exit code; ffmpeg's is printed for the reader
    // to check.
    return done ? 0 : 1;
}
