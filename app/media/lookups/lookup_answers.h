#pragma once
// A look-up's state as the browser's panel reads it: running with its
// token, ready with the title and the first 64 choices, no choices, a
// playlist, or the failure with its advice.

#include <optional>
#include <string>
#include <string_view>

#include "app/media/lookups/lookup_state.h"
#include "ipc/answers/answers.h"
#include "ipc/request.h"

namespace harvel::app::media {

ipc::VideoChoice channel_choice(const tools::QualityChoice& choice);

// The browser's own title when yt-dlp named the video after its file,
// else the video's; at most 300 characters.
std::string answer_title(const ipc::IpcRequest& request, const tools::VideoDetails& video, std::string_view page);

// `request` is the look-up's own; its cookies decide the advice.
ipc::VideoLookupAnswer state_answer(const LookupValue& value, const std::string& token,
                                    const ipc::IpcRequest& request, std::string_view page);

}  // namespace harvel::app::media
