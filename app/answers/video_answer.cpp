// Which side answers a video request: a window-less program and pages that
// are not plain web addresses go to the window, the rest to the look-ups.

#include <string_view>

#include "app/answers/video_side.h"
#include "app/core/app.h"

namespace harvel::app {
namespace {

constexpr std::string_view use_window = "use-window";

bool is_web_page(std::string_view address) {
    return address.starts_with("http://") || address.starts_with("https://");
}

class NoVideoSide final : public VideoSide {
public:
    std::optional<std::string> page_for_window(const ipc::IpcRequest&) override { return std::nullopt; }
    bool ytdlp_found() override { return false; }
    ipc::VideoLookupAnswer start(App&, const ipc::IpcRequest&, Clock::Instant) override {
        return ipc::VideoLookupAnswer::with_state("busy");
    }
    ipc::VideoLookupAnswer poll(std::string_view, Clock::Instant) override {
        return ipc::VideoLookupAnswer::with_state("gone");
    }
    std::optional<VideoAdd> pick(App&, const ipc::VideoPick&, bool, Clock::Instant) override { return std::nullopt; }
};

ipc::VideoLookupAnswer lookup_answer(App& app, const ipc::IpcRequest& request, VideoSide& videos,
                                     Clock::Instant now) {
    if (!is_web_page(request.video_lookup->address) || videos.page_for_window(request)) {
        return ipc::VideoLookupAnswer::with_state(std::string(use_window));
    }
    if (!videos.ytdlp_found()) return ipc::VideoLookupAnswer::failed("no-ytdlp");
    return videos.start(app, request, now);
}

ipc::VideoLookupAnswer pick_answer(App& app, const ipc::IpcRequest& request, VideoSide& videos, Clock::Instant now) {
    const auto added = videos.pick(app, *request.video_pick, request.private_window, now);
    if (!added) return ipc::VideoLookupAnswer::with_state(std::string(use_window));
    if (*added == VideoAdd::CompleteAsked || *added == VideoAdd::DuplicateAsked) {
        return ipc::VideoLookupAnswer::with_state("sent");
    }
    return ipc::VideoLookupAnswer::with_state(app.settings.only_add_to_queue ? "queued" : "started");
}

}  // namespace

std::shared_ptr<VideoSide> no_video_side() { return std::make_shared<NoVideoSide>(); }

VideoAdd video_add_of(const VideoAdded& added) {
    switch (added.kind) {
        case VideoAdded::Kind::OpenedOld: return VideoAdd::CompleteAsked;
        case VideoAdded::Kind::Asked: return VideoAdd::DuplicateAsked;
        case VideoAdded::Kind::Added:
        case VideoAdded::Kind::Replaced: break;
    }
    return VideoAdd::Added;
}

ipc::VideoLookupAnswer video_answer(App& app, const ipc::IpcRequest& request, VideoSide& videos) {
    if (app.windowless || !app.has_window) return ipc::VideoLookupAnswer::with_state(std::string(use_window));
    const auto now = app.clock->now();
    if (request.video_lookup) return lookup_answer(app, request, videos, now);
    if (request.video_poll) return videos.poll(*request.video_poll, now);
    return pick_answer(app, request, videos, now);
}

}  // namespace harvel::app
