#pragma once
// The video button's three asks carried to the running harvel: a look-up
// of a page's video forms, a poll for its outcome and a pick among them.
// They never start harvel; while it is not running the host answers with
// a state word of its own, and every ask is answered "ok".

#include <chrono>
#include <string_view>

#include "ipc/capture/capture_rules.h"
#include "nmhost/answer.h"
#include "nmhost/message.h"

namespace harvel::nmhost {

// A poll asks again this often while harvel says "pending", for this long.
inline constexpr std::chrono::milliseconds poll_pause{100};
inline constexpr std::chrono::milliseconds poll_limit{1500};
// Longest token passed on, in bytes after trimming.
inline constexpr std::size_t video_token_limit = 128;

enum class VideoAskKind { Lookup, Poll, Pick };

Answer answer_video_lookup(const Message& message, const ipc::CaptureRules& rules, std::string_view browser);
Answer answer_video_poll(const Message& message);
Answer answer_video_pick(const Message& message);

// harvel's answer, or the state word that stands for its absence.
ipc::VideoLookupAnswer video_ask(VideoAskKind kind, const ipc::IpcRequest& request, std::string_view token = {});

}  // namespace harvel::nmhost
