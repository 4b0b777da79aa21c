// A playlist's videos added as rows in one call into a list of 20,000 rows:
// 2,000 videos titled alike, then twice as many, so the figures show
// whether the free-name choice grows with the number of alike names.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/core/app.h"
#include "app/media/playlist/playlist_adds.h"
#include "engine/async/runtime.h"

namespace {

using namespace harvel;

constexpr std::size_t playlist_bench_rows = 20'000;
constexpr std::size_t playlist_bench_videos = 2'000;

double playlist_add_seconds(engine::Runtime& runtime, const std::filesystem::path& folder, std::size_t videos) {
    auto [sender, receiver] = ipc::make_request_channel();
    app::AppLinks links{runtime.executor(), std::make_shared<app::HeadlessContext>(), std::move(receiver)};
    links.has_window = false;
    links.list_path = folder / "downloads.json";
    auto app = app::App::create(std::move(links), {});
    app->windowless = true;
    for (std::size_t n = 0; n < playlist_bench_rows; ++n) {
        const std::string name = "part-" + std::to_string(n) + ".bin";
        app->items.push_back(model::Item::create(
            app->next_id++, *engine::Url::parse("http://127.0.0.1:9/files/" + name), folder / name, {}));
    }
    app::media::PlaylistDownload download;
    download.folder = folder / "Course";
    download.extension = "mp4";
    download.selector = "b";
    for (std::size_t n = 0; n < videos; ++n) {
        download.videos.push_back(
            {*engine::Url::parse("https://videos.example/watch/" + std::to_string(n)), "The same talk"});
    }
    const auto start = std::chrono::steady_clock::now();
    const auto ids = app::media::add_playlist_download(*app, std::move(download));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (ids.size() != videos) std::fprintf(stderr, "not every video became a row\n");
    return seconds;
}

}  // namespace

int main() {
    char pattern[] = "/tmp/harvel-playlist-bench-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) return 1;
    const std::filesystem::path folder(made);
    engine::Runtime runtime(2);
    const double once = playlist_add_seconds(runtime, folder, playlist_bench_videos);
    const double twice = playlist_add_seconds(runtime, folder, 2 * playlist_bench_videos);
    std::printf("%zu playlist videos into %zu rows: %.3f s\n", playlist_bench_videos, playlist_bench_rows, once);
    std::printf("%zu playlist videos into %zu rows: %.3f s (%.2f times)\n", 2 * playlist_bench_videos,
                playlist_bench_rows, twice, twice / once);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
