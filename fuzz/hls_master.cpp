// An HLS master playlist from any server, read against a fixed address;
// each line is also resolved as a reference against it, and the whole read
// as a media list too. What the reader
// answers must hold what it promises: streams on the master's origin,
// within the bound, a title, a height for every picture; and the video
// information made of it one format a stream, each with its own id.

#include "fuzz/fuzz_input.h"
#include <cmath>
#include <set>

#include "tools/hls/master_playlist.h"
#include "tools/hls/media_info.h"
#include "tools/hls/media_playlist.h"
#include "tools/hls/playlist_url.h"

using namespace harvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const engine::WhatwgUrl base = *engine::parse_whatwg_url("https://cdn.example/show/master.m3u8");
    const std::string_view text = fuzz::text_of(data, size);
    for (std::string_view line : fuzz::split(text, "\n"))
        if (const auto url = tools::hls::resolve_exact_url(base, line);
            url && url->scheme != "http" && url->scheme != "https")
            __builtin_trap();
    if (const auto duration = tools::hls::hls_media_duration(text);
        duration && !(*duration >= 1 && std::isfinite(*duration) && *duration == std::trunc(*duration)))
        __builtin_trap();
    const auto master = tools::hls::read_hls_master(text, base);
    if (!master) return 0;
    if (master->title.empty() || master->streams.empty() || master->streams.size() > tools::hls::max_streams)
        __builtin_trap();
    const auto origin = tools::hls::url_origin(base);
    for (const auto& stream : master->streams) {
        if (tools::hls::url_origin(stream.url) != origin) __builtin_trap();
        if (stream.has_video() && !stream.height) __builtin_trap();
        // What the reader resolved reads again to itself.
        const auto again = engine::parse_whatwg_url(stream.url.href());
        if (!again || again->href() != stream.url.href()) __builtin_trap();
    }
    // The accepted master made video information: one format a stream, no id twice.
    const auto details = tools::hls::read_hls_media_info(*master, "#EXTINF:10,\na.ts\n#EXT-X-ENDLIST\n");
    if (!details) return 0;
    if (details->formats.size() != master->streams.size() || details->duration != 10.0) __builtin_trap();
    std::set<std::string> ids;
    for (const auto& format : details->formats)
        if (!ids.insert(format.format_id).second) __builtin_trap();
    return 0;
}
