#pragma once
// The once-per-run offer of "Add Harvel to your browser" as the App keeps
// it: asked at the first frame after the language question with the video
// tools prompt closed, prepared off the window thread, opened when
// `should_offer` holds for what was read (never for a copy in a temporary
// folder, which the browsers are not set up for), and its outcome applied
// ("Don't ask again" sets `extension_never_ask`, to be saved).

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/extension/offer_watch.h"
#include "model/settings/settings.h"

namespace harvel::app::extension {

// The open window's state.
struct ExtensionSetup {
    std::vector<platform::BrowserEntry> browsers;  // in the offered order, never empty
    std::string guide;                              // what "Show me how" opens
    OfferReading reading;
    bool safari_open = false;
    std::shared_ptr<OfferWatch> watch;  // keeps `reading` fresh; none for a state made by hand

    // The watch's newest reading, when it has one.
    void refresh();
};

enum class SetupOutcome : std::uint8_t { stay_open, close, never_again };

struct OfferSlot {
    bool asked = false;                     // once per run
    std::shared_ptr<OfferWatch> preparing;  // until its first look is done
    std::optional<ExtensionSetup> open;
    // Asked by a `show` word (true: with the Safari steps): the window opens
    // afresh once read, whatever the settings say.
    std::optional<bool> requested;
    std::optional<bool> forced;  // the request being prepared
};

// What the offer's start goes by beyond the settings.
struct OfferGate {
    bool helpers_prompt_open = false;  // the video tools prompt
    bool offscreen = false;            // an off-screen run offers nothing
};

using WatchStart = std::function<std::shared_ptr<OfferWatch>()>;

// Step 4 of the frame's dialogs: asks once, then opens the window when the
// prepared reading says so (or lets the preparation go).
void offer_step(OfferSlot& slot, const model::Settings& settings, const OfferGate& gate, const WatchStart& watch);

// Step 5's answer: true when the settings changed (to be saved).
bool apply_setup_outcome(OfferSlot& slot, model::Settings& settings, SetupOutcome outcome);

}  // namespace harvel::app::extension
