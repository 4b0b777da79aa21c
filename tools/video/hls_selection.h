#pragma once
// Which streams of an HLS master a format selector names, when the program
// reads the master itself and no yt-dlp decides: the selector's
// alternatives ("/") in order, each a "+" of parts, each part a format id
// of `variant_format_ids` or one of yt-dlp's best-of words (b, bv, bv*, ba,
// ba*) with height filters. The first alternative whose every part names a
// stream wins; a selector with nothing this reading knows names none, and
// the job then goes to yt-dlp. "b" on a master whose sound comes apart (no
// stream has both) is its best picture with its best sound.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "tools/hls/master_playlist.h"

namespace harvel::tools {

// `streams` in `hls::compare_streams`' order (worst first) and `ids` as
// `variant_format_ids` gave them for it. The indexes of the chosen streams,
// each once, in the selector's order.
std::optional<std::vector<std::size_t>> select_hls_streams(const std::vector<hls::HlsStream>& streams,
                                                           const std::vector<std::string>& ids,
                                                           std::string_view selector);

}  // namespace harvel::tools
