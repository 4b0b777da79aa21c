#pragma once
// The video dialog's page, 500 × 422 points: the address row with
// "Look up", the tool offer, the status and message lines, the formats
// table (or the playlist page in its place), "Save to" with "...", the
// file name (or the playlist's quality), Subtitles with "Put them into the
// video", "Embed chapters", and "Helpers...", "Download Now", "Later",
// "Cancel". Window thread only: the look-up and the installs it starts run
// elsewhere.

#include <asio/any_io_executor.hpp>

#include "app/media/video/video_dialog.h"
#include "app/wake/wake.h"
#include "ui/memory/interaction/area.h"

namespace harvel::engine {
class Runtime;
}

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::media {

inline constexpr float video_page_width = 500;
inline constexpr float video_page_height = 422;

// What the page starts its work with.
struct VideoPageWork {
    engine::Runtime* lookups = nullptr;  // none: no look-up starts
    asio::any_io_executor installs;
    app::WakeFunction wake;
};

struct VideoPageAnswer {
    app::media::PageOutcome outcome = app::media::PageOutcome::none;
    bool helpers = false;  // "Helpers..." was clicked
};

// The page at `origin`, the body's top-left corner (mirrored as a whole
// under a right-to-left layout).
VideoPageAnswer video_page(memory::WidgetUi& ui, app::media::VideoDialog& dialog, memory::Point origin,
                           const VideoPageWork& work);

}  // namespace harvel::ui::media
