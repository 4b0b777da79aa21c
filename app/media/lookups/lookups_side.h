#pragma once
// The browser's video panel as the App's answers reach it: a Drive file
// page goes to the window, the tools are those last found off the window
// thread, and a pick becomes a video row through the App's video add.

#include <functional>
#include <memory>

#include "app/answers/video_side.h"
#include "app/media/lookups/video_lookups.h"
#include "app/media/video/video_dialog.h"

namespace harvel::app::media {

// `find` runs on the blocking pool, first at once and again with each
// look-up, so that a look-up uses the last answer without waiting.
std::shared_ptr<VideoSide> video_lookups_side(LookupWork work, std::function<ToolsCache()> find = find_tools);

}  // namespace harvel::app::media
