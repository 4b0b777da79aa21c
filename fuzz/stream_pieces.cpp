// A media playlist and a format's fragment list from any server, read into
// pieces: every address must be absolute and keep the base's scheme rules,
// and the two readers must answer without trapping whatever the bytes.

#include "fuzz/fuzz_input.h"

#include "tools/pieces/fragments.h"
#include "tools/hls/media_playlist.h"
#include "tools/hls/playlist_text.h"

using namespace harvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const engine::Url base = *engine::Url::parse("https://cdn.example/show/index.m3u8?t=1");
    const std::string_view text = fuzz::text_of(data, size);
    if (const auto pieces = tools::hls::read_media_pieces(text, base, "q=1", "k=2")) {
        if (pieces->empty()) __builtin_trap();
        for (const auto& piece : *pieces) {
            if (piece.url.host().empty()) __builtin_trap();
            if (piece.key && piece.key->url.host().empty()) __builtin_trap();
        }
    }
    for (std::string_view line : fuzz::split(text, "\n")) {
        if (const auto range = tools::hls::parse_byte_range(line, 7); range && line.find('@') == line.npos &&
                                                                         range->offset != 7)
            __builtin_trap();
        (void)tools::hls::parse_attribute_list(line);
    }
    if (const auto pieces = tools::pieces::read_format_fragments(text)) {
        if (pieces->empty()) __builtin_trap();
        for (const auto& piece : *pieces)
            if (piece.key || piece.url.host().empty()) __builtin_trap();
    }
    return 0;
}
