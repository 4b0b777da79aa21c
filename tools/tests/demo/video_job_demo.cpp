// video_job_demo URL FOLDER SELECTOR: one video job through the driver,
// with Debian's yt-dlp and ffmpeg from PATH, each snapshot printed, then
// the end: "Done: FILE" and one line per sidecar, or "Failed: TEXT".
#include <chrono>
#include <cstdio>
#include <thread>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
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

}  // namespace

int main(int argc, char** argv) {
    using namespace harvel::tools;
    if (argc != 4) {
        std::fprintf(stderr, "usage: video_job_demo URL FOLDER SELECTOR\n");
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
                            .stream_setup = false};
    ToolSettings settings;
    settings.network.binding = harvel::engine::AdapterBinding::none();
    auto job = start_video_job(request, settings, run_video_job);
    if (!job) {
        std::printf("Failed: %s\n", job.error().text().c_str());
        return 1;
    }
    while (true) {
        const VideoStatus now = job->snapshot();
        if (!std::holds_alternative<VideoRunning>(now.state)) {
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
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}
