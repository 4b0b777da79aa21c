#pragma once
// What the video answers ask of the video look-ups and of the App's video
// add, which come with the media dialogs: the answer step only picks which
// of them answers and relays their records. Until they exist, no_video_side
// finds no yt-dlp, knows no token and turns no pick into a download.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/adds/video_request.h"
#include "app/core/clock.h"
#include "ipc/answers/answers.h"
#include "ipc/request.h"

namespace harvel::app {

class App;

// What adding a picked download did, in the App's video add's order.
enum class VideoAdd : std::uint8_t {
    Added,          // a new download
    Restarted,      // the listed one started again
    CompleteAsked,  // the window shows the complete dialog or resumes the listed one
    DuplicateAsked  // the window shows the duplicate dialog
};

class VideoSide {
public:
    virtual ~VideoSide() = default;
    // The page the application takes to its own video window instead of
    // looking it up; none for every other page.
    // `request` holds the `video_lookup` and the browser's context.
    virtual std::optional<std::string> page_for_window(const ipc::IpcRequest& request) = 0;
    // A yt-dlp program is there to run.
    virtual bool ytdlp_found() = 0;
    // A reused look-up's state, "busy", or a new look-up's pending answer.
    virtual ipc::VideoLookupAnswer start(App& app, const ipc::IpcRequest& request, Clock::Instant now) = 0;
    virtual ipc::VideoLookupAnswer poll(std::string_view token, Clock::Instant now) = 0;
    // None when the pick cannot be turned into a download; `private_window`
    // is the picking request's.
    virtual std::optional<VideoAdd> pick(App& app, const ipc::VideoPick& pick, bool private_window,
                                         Clock::Instant now) = 0;
};

std::shared_ptr<VideoSide> no_video_side();

// What the App's video add did, as a pick's answer tells it: a row made
// (a new one or in place of an old one), the old one opened, or the
// question put up.
VideoAdd video_add_of(const VideoAdded& added);

// The answer to a request holding `video_lookup`, `video_poll` or
// `video_pick` (looked at in that order).
ipc::VideoLookupAnswer video_answer(App& app, const ipc::IpcRequest& request, VideoSide& videos);

}  // namespace harvel::app
