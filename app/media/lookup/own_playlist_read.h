#pragma once
// The video dialog's read of an HLS playlist given by its own address, by
// the program's reader as the download reads it again: a master's streams
// as its qualities, sized "about" from their bit rates, or a media
// playlist as the one video it is. No yt-dlp runs for either.

#include <optional>
#include <string_view>

#include "engine/async/runtime.h"
#include "tools/proc/page_cookies.h"
#include "tools/video/video_details.h"

namespace harvel::app::media {

// None when the address is no playlist the reader takes. From a thread
// that is none of `runtime`'s.
std::optional<tools::VideoDetails> read_own_playlist(std::string_view address, const tools::PageContext& context,
                                                     engine::Runtime& runtime);

}  // namespace harvel::app::media
