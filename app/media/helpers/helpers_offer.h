#pragma once
// The first start's offer "Get ready for video downloads": whether it
// opens, its run of the missing helpers, and what a frame shows of that run
// (the status line, its colour, the bar, the advice under it). Pure but for
// `video_helpers_missing`, which reads the tools' files, and the start of a
// run, which only spawns its job.

#include <asio/any_io_executor.hpp>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/tasks/helpers_install.h"
#include "app/wake/wake.h"
#include "tools/release_download.h"

namespace harvel::app::media {

// The offer's run: the job's status and byte counters, shared with it.
struct HelpersOfferRun {
    std::shared_ptr<HelpersRun> run;
    tools::TransferProgress progress;
};

struct HelpersOffer {
    std::optional<std::filesystem::path> tools;  // none without a data folder
    std::optional<HelpersOfferRun> run;
};

// At the first start after the language question: `mark_asked` sets
// helpers_asked (saved at once), `open` opens the offer.
struct FirstStartOffer {
    bool mark_asked = false;
    bool open = false;
    bool operator==(const FirstStartOffer&) const = default;
};
FirstStartOffer first_start_offer(bool language_asked, bool helpers_asked, bool helpers_missing);

// Blocks on the disk: yt-dlp or ffmpeg cannot be found. False without a
// tools folder.
bool video_helpers_missing(const std::optional<std::filesystem::path>& tools);

enum class StatusTone { Text, Error, Success };

struct OfferStatus {
    std::string text;
    StatusTone tone = StatusTone::Text;
    float fraction = 0.0f;  // the bar
    bool operator==(const OfferStatus&) const = default;
};

// The failure, the finished list, the current tool (downloading, then
// checking once its file is whole), else "Starting...".
OfferStatus offer_status(const HelpersStatus& status, std::optional<float> downloaded);

// The line under the bar: what closing does, the failure's advice, or
// where to get the helpers later.
std::string offer_advice(const std::optional<HelpersStatus>& status);

// "Yes" and "Try again": a new run of what is missing now, replacing the
// earlier one. Nothing without a tools folder.
void start_offer_run(HelpersOffer& offer, const asio::any_io_executor& runtime, WakeFunction wake);

}  // namespace harvel::app::media
