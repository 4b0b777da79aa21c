/*
 * Makes the value a finished look-up leaves, through look_up_outcome for the thread and
 * apply_manifest_result for the manifest read, with ready_lookup behind both when there is a
 * video.
 */
#include "app/media/lookups/lookup_state.h"

#include <utility>

#include "app/media/texts/js_runtime_notice.h"

namespace harvel::app::media {

LookupReady ready_lookup(tools::VideoDetails video, bool ffmpeg) {
    LookupReady ready;
    // Choices and notice are read from `video` before it is moved away below.
    ready.choices = tools::video_choices(video, ffmpeg);
    ready.notice = js_runtime_notice(video);
    ready.video = std::move(video);
    return ready;
}

LookupValue look_up_outcome(BrowserLookupOutcome outcome, bool ffmpeg) {
    if (auto* found = std::get_if<FoundVideoInfo>(&outcome)) return ready_lookup(std::move(found->video), ffmpeg);
    if (std::holds_alternative<tools::PlaylistSummary>(outcome)) return LookupList{};
    auto& failed = std::get<LookupFailed>(outcome);
    return LookupError{std::move(failed.error), failed.facts};
}

bool SharedLookupState::settle(LookupValue value) {
    const std::lock_guard lock(mutex_);
    if (!still_waiting()) return false;
    value_ = std::move(value);
    return true;
}

// Takes no lock and makes no check: the caller must hold lookup_lock() and have seen
// still_waiting() under it, or a settled answer would be replaced. Calling settle from here would
// lock the same mutex twice.
void SharedLookupState::apply_manifest_result(tools::VideoDetails details, bool flag) {
    value_ = ready_lookup(std::move(details), flag);
}

}  // namespace harvel::app::media
