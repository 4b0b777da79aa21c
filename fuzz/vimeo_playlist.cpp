// A Vimeo CDN playlist document from any server, converted against a fixed
// address. An answer must keep the converter's promise: every fragment
// after the init one is an https address on the playlist's own origin.

#include "fuzz/fuzz_input.h"
#include "tools/hls/playlist_url.h"
#include "tools/vimeo/vimeo_playlist.h"

using namespace harvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const engine::WhatwgUrl playlist =
        *engine::parse_whatwg_url("https://skyfire.vimeocdn.com/1/2/sep/video/playlist.json");
    const auto info = tools::vimeo::vimeo_playlist_info(fuzz::text_of(data, size), playlist);
    if (!info) return 0;
    const auto origin = tools::hls::url_origin(playlist);
    for (const auto& format : (*info)["formats"]) {
        const auto& fragments = format["fragments"];
        for (std::size_t i = 1; i < fragments.size(); ++i) {
            const auto url = engine::parse_whatwg_url(fragments[i]["url"].get<std::string>());
            if (!url || url->scheme != "https" || tools::hls::url_origin(*url) != origin || !url->username.empty())
                __builtin_trap();
        }
    }
    return 0;
}
