// video_job_demo URL FOLDER SELECTOR [CONNECTIONS]: one video job through
// the driver, with Debian's yt-dlp and ffmpeg from PATH, each snapshot
// printed, then the end: the job's log, then "Done: FILE" and one line per
// sidecar, or "Failed: TEXT". With CONNECTIONS the program fetches the
// streams itself (a stream setup), over that many connections a stream (or
// pieces at once), and yt-dlp only finishes the file.
#include <chrono>
#include <cstdio>
#include <thread>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include "engine/async/runtime.h"
#include "tools/videojob/video_driver.h"

namespace {

std::optional<std::filesystem::path> on_path(const char* name) {
    const char* path = std::getenv("PATH");
    if (!path) return std::nullopt;
    for (std::string_view rest = path; !rest.empty();) {
        const std::size_t colon = rest.find(':');
        const std::filesystem::path candidate = std::filesystem::path(std::string(rest.substr(0, colon))) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

// The connections a stream gets with a stream setup: 1 to 128.
std::optional<std::uint32_t> connections_of(const char* text) {
    char* end = nullptr;
    const unsigned long count = std::strtoul(text, &end, 10);
    if (end == text || *end != '\0' || count < 1 || count > 128) return std::nullopt;
    return static_cast<std::uint32_t>(count);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace harvel::tools;
    const std::optional<std::uint32_t> connections = argc == 5 ? connections_of(argv[4]) : std::nullopt;
    if ((argc != 4 && argc != 5) || (argc == 5 && !connections)) {
        std::fprintf(stderr, "usage: video_job_demo URL FOLDER SELECTOR [CONNECTIONS]\n");
        return 2;
    }
    const auto ytdlp = on_path("yt-dlp");
    if (!ytdlp) {
        std::fprintf(stderr, "yt-dlp is not on PATH\n");
        return 2;
    }
    VideoJobRequest request{.ytdlp = *ytdlp,
                            .page = argv[1],
                            .selector = argv[3],
                            .folder = argv[2],
                            .name = "clip",
                            .speed_limit = std::nullopt,
                            .ffmpeg = on_path("ffmpeg"),
                            .expected_size = std::nullopt,
                            .page_context = {},
                            .subs = {.langs = {"en"}},
                            .stream_setup = connections.has_value()};
    ToolSettings settings;
    settings.network.binding = harvel::engine::AdapterBinding::none();
    VideoJobExtras extras;
    if (connections) {
        auto options = harvel::engine::DownloadOptions::defaults();
        options.connections = *connections;
        extras.runtime = std::make_shared<harvel::engine::Runtime>(2);
        extras.stream_options = options;
    }
    auto job = start_video_job(request, settings, run_video_job, std::move(extras));
    if (!job) {
        std::printf("Failed: %s\n", job.error().text().c_str());
        return 1;
    }
    while (true) {
        const VideoStatus now = job->snapshot();
        if (!std::holds_alternative<VideoRunning>(now.state)) {
            for (const auto& line : now.log) std::printf("log: %s\n", line.text.c_str());
            if (const auto* done = std::get_if<VideoDone>(&now.state)) {
                std::printf("Done: %s\n", done->file.c_str());
                for (const auto& sidecar : now.sidecars) std::printf("sidecar: %s\n", sidecar.c_str());
                return 0;
            }
            if (const auto* failed = std::get_if<VideoFailed>(&now.state)) std::printf("Failed: %s\n", failed->text.c_str());
            return 1;
        }
        const auto* merging = std::get_if<Merging>(&now.merge_progress);
        std::printf("%llu/%s%s\n", static_cast<unsigned long long>(now.downloaded),
                    now.total ? std::to_string(*now.total).c_str() : "?", merging ? " merging" : "");
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}
