#pragma once
// One browser look-up's answer as it is shared between the registry, its
// tokens, the look-up's thread and the manifest read: still running, a
// video with its choices, a playlist, or a failure's text. It changes at
// most once, from running to one of the others, under its own lock; the
// first writer wins and later ones are dropped.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/media/lookup/page_lookup.h"
#include "app/tasks/page_manifest_job.h"
#include "ipc/answers/answers.h"
#include "tools/video/choices.h"
#include "tools/video/video_details.h"

namespace harvel::app::media {

struct LookupRunning {};
struct LookupReady {
    tools::VideoDetails video;
    std::vector<tools::QualityChoice> choices;
    std::optional<ipc::VideoNotice> notice;  // the JavaScript-runtime advice
};
struct LookupList {};
struct LookupError {
    std::string text;
    LookupFacts facts = {};
};
using LookupValue = std::variant<LookupRunning, LookupReady, LookupList, LookupError>;

// The video's choices (with ffmpeg's or without) and its advice. Reads the
// shipped guide pages for the advice: off the window thread only.
LookupReady ready_lookup(tools::VideoDetails video, bool ffmpeg);

// What a finished look-up stores: a video with its choices, a playlist,
// or the failure's text.
LookupValue look_up_outcome(BrowserLookupOutcome outcome, bool ffmpeg);

class SharedLookupState final : public ManifestLookup {
public:
    // Replaces a running state; false (and nothing changed) otherwise.
    bool settle(LookupValue value);

    // `read` sees the state under the lock.
    template <typename Read>
    auto read(Read read) const {
        const std::lock_guard lock(mutex_);
        return read(value_);
    }

    std::mutex& lookup_lock() override { return mutex_; }
    bool still_waiting() const override { return std::holds_alternative<LookupRunning>(value_); }
    void apply_manifest_result(tools::VideoDetails details, bool flag) override;

private:
    mutable std::mutex mutex_;
    LookupValue value_;
};

}  // namespace harvel::app::media
