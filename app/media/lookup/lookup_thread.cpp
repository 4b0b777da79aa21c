/*
 * Runs a look-up on a thread of its own and delivers one outcome to the shared slot, from that
 * thread or, if it cannot start, from the caller's.
 */
#include "app/media/lookup/lookup_thread.h"

#include <utility>

#include "logging/logger.h"

namespace harvel::app::media {

void start_dialog_lookup(DialogLookup lookup, engine::Runtime& runtime,
                         std::shared_ptr<LookupSlot> slot, WakeFunction wake,
                         const launch::ThreadStart& start) {
    // `slot` and `wake` are copied, not moved, because the failure path below still needs them.
    auto started = start("video-lookup", [lookup = std::move(lookup), &runtime, slot, wake] {
        slot->fill_and_wake(run_dialog_lookup(lookup.ytdlp, lookup.page, lookup.context, runtime),
                            wake);
    });
    if (started) return;
    logging::logger("harvel::launch")
        ->warn("video-lookup: no thread to run it on: {}", started.error());
    slot->fill_and_wake(LookupFailed{started.error()}, wake);
}

}  // namespace harvel::app::media
