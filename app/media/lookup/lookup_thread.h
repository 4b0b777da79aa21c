#pragma once
// The video dialog's look-up on a thread of its own ("video-lookup"): it
// runs the page look-up, leaves the outcome in the dialog's slot under the
// slot's lock and asks for a frame once the lock is let go. A thread that
// cannot start fills the slot at once, with the system's reason.

#include <filesystem>
#include <memory>
#include <string>

#include "app/launch/spawn.h"
#include "app/media/lookup/page_lookup.h"
#include "app/tasks/result_slot.h"
#include "app/wake/wake.h"

namespace harvel::app::media {

using LookupSlot = ResultSlot<LookupOutcome>;

struct DialogLookup {
    std::filesystem::path ytdlp;
    std::string page;
    tools::PageContext context;
};

// `runtime` outlives every look-up (the program's own, kept until its end).
void start_dialog_lookup(DialogLookup lookup, engine::Runtime& runtime,
                         std::shared_ptr<LookupSlot> slot, WakeFunction wake,
                         const launch::ThreadStart& start = launch::start_detached_thread);

}  // namespace harvel::app::media
