#pragma once
// An HLS master playlist read by the program itself, without yt-dlp. Only
// what the program can download alone is taken: the streams on the
// playlist's own origin, unprotected, with no alternative video and no
// codec it cannot play. Anything else answers nothing, silently: the
// look-up then goes on as if the address were any other page.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/whatwg/whatwg_url.h"

namespace harvel::tools::hls {

inline constexpr std::size_t max_streams = 200;

struct HlsStream {
    std::optional<double> fps;
    std::optional<double> tbr;  // kbit/s; a variant's is always above 0
    std::string format_id;
    engine::WhatwgUrl url;      // http or https, on the master's origin
    std::optional<std::string> vcodec;  // "none" for an audio rendition
    std::optional<std::string> acodec;  // "none" when the sound comes apart
    std::optional<std::uint32_t> width;
    std::optional<std::uint32_t> height;

    bool has_video() const { return !vcodec || *vcodec != "none"; }
    bool has_audio() const { return !acodec || *acodec != "none"; }
};

struct HlsMaster {
    std::string title;
    // The audio renditions with a URI, in file order, then the variants.
    std::vector<HlsStream> streams;
    // Distinct languages of the subtitle renditions, "und" for none given.
    std::vector<std::string> subtitle_langs;
};

// `text` as read from `base`, the address it finally came from.
std::optional<HlsMaster> read_hls_master(std::string_view text, const engine::WhatwgUrl& base);

}  // namespace harvel::tools::hls
