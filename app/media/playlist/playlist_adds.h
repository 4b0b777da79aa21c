#pragma once
// A playlist's chosen videos made download rows: one per video in the
// playlist's folder, each under a name no other row and no file there
// has, grouped, then started through the first queue or filed for later.

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "app/media/playlist/playlist_dialog.h"

namespace harvel::app {
class App;
}

namespace harvel::app::media {

inline constexpr std::string_view playlist_source = "from a playlist (yt-dlp)";

// The new rows' ids in the playlist's order. Writes "playlist: {n}
// downloads added in {ms} ms" to the error stream.
std::vector<std::uint64_t> add_playlist_download(App& app, PlaylistDownload download);

}  // namespace harvel::app::media
