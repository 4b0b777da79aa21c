// A playlist's videos added as rows in one call into a list of 20,000 rows:
// 2,000 videos titled alike, then twice as many, so the figures show
// whether the free-name choice grows with the number of alike names.

#include <cstdio>
#include <string>

#include "app/media/playlist/playlist_adds.h"
#include "bench/support/list_adds_run.h"

namespace {

using namespace harvel;

constexpr std::size_t playlist_bench_rows = 20'000;
constexpr std::size_t playlist_bench_videos = 2'000;

double playlist_add_seconds(engine::Runtime& runtime, const std::filesystem::path& folder, std::size_t videos) {
    auto made = bench::windowless_app_with_rows(runtime, folder, playlist_bench_rows);
    app::media::PlaylistDownload download;
    download.folder = folder / "Course";
    download.extension = "mp4";
    download.selector = "b";
    for (std::size_t n = 0; n < videos; ++n) {
        download.videos.push_back(
            {*engine::Url::parse("https://videos.example/watch/" + std::to_string(n)), "The same talk"});
    }
    std::size_t added = 0;
    const double seconds = bench::seconds_of(
        [&] { added = app::media::add_playlist_download(*made.app, std::move(download)).size(); });
    if (added != videos) std::fprintf(stderr, "not every video became a row\n");
    return seconds;
}

}  // namespace

int main() {
    return bench::run_twice_as_many("playlist-bench", "playlist videos", playlist_bench_videos, playlist_bench_rows,
                                    playlist_add_seconds);
}
