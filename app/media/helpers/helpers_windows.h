#pragma once
// The two helpers windows as the application core keeps them: the offer
// (opened once, at the first start after the language question, or by the
// "helpers" show word) and the Helpers window (opened by the video and
// gallery dialogs' "Helpers..." button, or the "video-helpers" word).

#include <filesystem>
#include <memory>
#include <optional>

#include "app/media/helpers/helpers_offer.h"
#include "app/media/helpers/helpers_page.h"
#include "app/tasks/result_slot.h"
#include "model/settings/settings.h"

namespace harvel::app::media {

struct HelpersWindows {
    std::optional<HelpersOffer> offer;
    std::optional<HelpersPage> page;
    // The first start's look for missing helpers, on the blocking pool.
    std::shared_ptr<ResultSlot<bool>> first_look;
    std::optional<std::filesystem::path> first_tools;

    // The offer is open or about to be: later first-start offers wait.
    bool offer_pending() const { return offer.has_value() || first_look != nullptr; }
};

// Each frame: at the first start after the language question sets
// `helpers_asked` (true: the settings are to be saved now) and looks for
// yt-dlp and ffmpeg off the window thread; once the look answers that one
// is missing, opens the offer. Without a tools folder only the setting.
bool first_start_step(HelpersWindows& windows, model::Settings& settings,
                      const std::optional<std::filesystem::path>& tools, const WakeFunction& wake);

void open_offer(HelpersWindows& windows, const std::optional<std::filesystem::path>& tools);
// The rows are read off the window thread; `wake` is called when that or
// a later job ends.
void open_helpers_page(HelpersWindows& windows, const std::optional<std::filesystem::path>& tools, WakeFunction wake);

}  // namespace harvel::app::media
