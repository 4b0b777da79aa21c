/*
 * Moves the offer from asking, through background preparation, to an open window. offer_step is
 * meant to be called repeatedly: while the watch has no answer it returns and leaves the slot
 * ready for the next call.
 */
#include "app/extension/offer_step.h"

#include <utility>

#include "app/extension/offer.h"

namespace harvel::app::extension {

void ExtensionSetup::refresh() {
    if (!watch) return;
    if (auto latest = watch->latest()) reading = std::move(*latest);
}

void offer_step(OfferSlot& slot, const model::Settings& settings, const OfferGate& gate, const WatchStart& watch) {
    if (slot.requested) {
        // Setting asked keeps the ordinary offer from following a requested one.
        slot.asked = true;
        slot.open.reset();
        slot.forced = std::exchange(slot.requested, std::nullopt);
        slot.preparing = watch();
    }
    if (!slot.asked) {
        if (!settings.language_asked || gate.helpers_prompt_open) return;
        // Set before the checks below, so a refusal holds for the rest of the run.
        slot.asked = true;
        // What needs no disk is settled here; the rest once it is read.
        if (gate.offscreen || !should_offer(settings, false, false)) return;
        slot.preparing = watch();
    }
    if (!slot.preparing) return;
    const std::optional<OfferStart> first = slot.preparing->first();
    const std::optional<OfferReading> reading = slot.preparing->latest();
    if (!first || !reading) return;
    // Taken out of the slot before the decision, so a refusal releases the watch and later calls
    // stop at the check above.
    std::shared_ptr<OfferWatch> prepared = std::move(slot.preparing);
    const std::optional<bool> forced = std::exchange(slot.forced, std::nullopt);
    // A copy in a temporary folder is not set up for the browsers at all.
    if (!forced && (first->temp_folder || !should_offer(settings, first->portable, reading->extension_seen))) return;
    slot.open = ExtensionSetup{.browsers = offered_browsers(first->browsers),
                               .guide = first->guide,
                               .reading = *reading,
                               .safari_open = forced.value_or(false),
                               .watch = std::move(prepared)};
}

bool apply_setup_outcome(OfferSlot& slot, model::Settings& settings, SetupOutcome outcome) {
    if (outcome == SetupOutcome::stay_open) return false;
    slot.open.reset();
    // A plain close leaves the settings untouched, so nothing needs saving.
    if (outcome != SetupOutcome::never_again) return false;
    settings.extension_never_ask = true;
    return true;
}

}  // namespace harvel::app::extension
