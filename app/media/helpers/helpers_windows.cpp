/*
 * Opens the two helpers windows and steps the first start's offer from frame to frame. The step
 * runs in two stages: one call marks the question as asked and posts the disk look, and later
 * calls poll its slot until it answers.
 */
#include "app/media/helpers/helpers_windows.h"

#include <asio/post.hpp>

#include "engine/async/blocking_pool.h"

namespace harvel::app::media {

bool first_start_step(HelpersWindows& windows, model::Settings& settings,
                      const std::optional<std::filesystem::path>& tools, const WakeFunction& wake) {
    if (windows.first_look) {
        const std::optional<bool> missing = windows.first_look->take();
        if (!missing) return false;
        windows.first_look.reset();
        // Uses the folder the look was made in, not this call's argument, so the offer matches
        // what was found missing.
        if (*missing) open_offer(windows, windows.first_tools);
        return false;
    }
    // Whether helpers are missing is asked of the disk below: taken as
    // missing here, so the setting is decided now.
    const FirstStartOffer decision = first_start_offer(settings.language_asked, settings.helpers_asked, true);
    if (!decision.mark_asked) return false;
    settings.helpers_asked = true;
    // Still true without a folder, because the setting has changed and needs saving.
    if (!tools) return true;
    auto slot = ResultSlot<bool>::make_empty();
    windows.first_look = slot;
    windows.first_tools = tools;
    asio::post(engine::blocking_pool(),
               [slot, tools, wake] { slot->fill_and_wake(video_helpers_missing(tools), wake); });
    return true;
}

void open_offer(HelpersWindows& windows, const std::optional<std::filesystem::path>& tools) {
    windows.offer = HelpersOffer{.tools = tools, .run = std::nullopt};
}

void open_helpers_page(HelpersWindows& windows, const std::optional<std::filesystem::path>& tools, WakeFunction wake) {
    HelpersPage page;
    page.tools = tools;
    page.wake = std::move(wake);
    // Needs tools and wake set first, as the posted read copies both. Moving the page afterwards
    // is harmless: the read holds the shared slot, not the page.
    start_helpers_refresh(page);
    windows.page = std::move(page);
}

}  // namespace harvel::app::media
