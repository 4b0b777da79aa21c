#pragma once
// The video dialog as the application core opens it and takes its end:
// from the user's action (only when none is open), for a page that came
// with a request or was typed into Add URL (an open one replaced), and the
// downloads it hands over, with the chapters setting and the folder it
// leaves behind.

#include <optional>
#include <string>

#include "app/media/video/video_outcome.h"
#include "ipc/request.h"

namespace harvel::app {
class App;
}

namespace harvel::app::media {

// The state for a page and its request, or the user's empty dialog.
VideoDialog new_video_dialog(const App& app, std::optional<std::string> page, ipc::IpcRequest request);
// Starts the background yt-dlp update first. True when it opened.
bool open_video_dialog(App& app);
void open_video_page(App& app, std::string page, ipc::IpcRequest request);

// Keep changes nothing; Close drops the dialog; a download drops it once
// its rows are added.
void finish_video_dialog(App& app, VideoOutcome outcome);

}  // namespace harvel::app::media
