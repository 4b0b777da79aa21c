#pragma once
// The window side's answers to requests that came with a reply slot: which
// answer a request gets (paired device, video, pairing, the switch, then
// queries and actions), built on the window thread and sent through the
// slot without waiting; a slot whose asker has gone takes the text nowhere.
// What must outlive one request (the free-space cache, the video side, the
// paired device's add) lives in the desk beside the App.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "app/answers/free_space_cache.h"
#include "app/answers/video_side.h"
#include "app/core/app.h"
#include "ipc/answers/answers.h"

namespace harvel::app {

// Adds a paired device's download (`url` or `torrent_bytes` set).
using PairedAdd = std::function<std::variant<ipc::AddAnswer, ipc::ErrorAnswer>(App&, const ipc::IpcRequest&)>;

struct AnswerDesk {
    explicit AnswerDesk(asio::any_io_executor runtime) : free_space(std::move(runtime)) {}

    FreeSpaceCache free_space;
    std::shared_ptr<VideoSide> videos = no_video_side();
    // In place of `App::add_remote_download`, for tests that script it.
    PairedAdd add_from_paired_device{};
};

// The answer text; none when nothing here can answer it.
std::optional<std::string> answer_text(App& app, const ipc::IpcRequest& request, AnswerDesk& desk);

// Answers a request with a reply slot; one without is left alone.
void answer_request(App& app, ipc::QueuedRequest& queued, AnswerDesk& desk);

// The tick's request seam: requests with a reply slot answered here, the
// others handed to `others` (when given).
RequestHandler answering(std::shared_ptr<AnswerDesk> desk, RequestHandler others = {});

}  // namespace harvel::app
