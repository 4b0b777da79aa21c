/*
 * Reads a playlist address into video details without yt-dlp. The address is first tried as a
 * master playlist, and only when that gives nothing is its text fetched and read as a single media
 * playlist. Each step blocks the calling thread on the runtime.
 */
#include "app/media/lookup/own_playlist_read.h"

#include <string>

#include "model/network/shared_network.h"
#include "tools/hls/media_playlist.h"
#include "tools/hls/playlist_url.h"
#include "tools/manifest/manifest_probe.h"
#include "tools/manifest/playlist_fetch.h"

namespace harvel::app::media {
namespace {

// A media playlist is one stream, fetched whole whatever the choice: its
// length is known, its size only once fetched.
std::optional<tools::VideoDetails> media_playlist_video(const tools::manifest::FetchedText& fetched) {
    // This tag belongs to master playlists, whose entries are streams and not segments. Such a
    // text got here because the master read gave nothing, so it is refused.
    if (fetched.text.find("#EXT-X-STREAM-INF") != std::string::npos) return std::nullopt;
    const auto duration = tools::hls::hls_media_duration(fetched.text);
    const auto address = engine::parse_whatwg_url(fetched.final_address);
    if (!duration || !address) return std::nullopt;
    tools::VideoDetails video;
    video.duration = *duration;
    // The title comes from the address the fetch ended at, after any redirects, with "video" when
    // that yields none.
    video.title = tools::hls::url_title(*address).value_or("video");
    tools::VideoFormat& format = video.formats.emplace_back();
    format.format_id = "hls";
    format.ext = "mp4";
    format.is_hls = true;
    return video;
}

}  // namespace

std::optional<tools::VideoDetails> read_own_playlist(std::string_view address, const tools::PageContext& context,
                                                     engine::Runtime& runtime) {
    if (!tools::manifest::manifest_address(address)) return std::nullopt;
    const engine::DownloadOptions options = model::net_config_snapshot();
    // Master first: a result here already lists the qualities, and the second fetch is skipped.
    if (auto master = runtime.block_on(tools::manifest::probe_manifest(std::string(address), context, options)))
        return master;
    const auto fetched = runtime.block_on(tools::manifest::fetch_playlist(std::string(address), context, options));
    if (!fetched) return std::nullopt;
    return media_playlist_video(*fetched);
}

}  // namespace harvel::app::media
