#pragma once
// The facts a failed look-up's advice goes by (ytdlp_messages.h), found on
// the look-up's own thread.

#include "app/media/texts/ytdlp_messages.h"

namespace harvel::app::media {

// Blocks: reads the disk and may run the system's yt-dlp for its version.
LookupFacts lookup_facts();

}  // namespace harvel::app::media
