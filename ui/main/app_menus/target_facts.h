#pragma once
// What the menus ask of the rows they act on: whether one row or several,
// whether some run, can start, can move, can be extracted, and so on.
// One pass over the target rows; every menu reads the same facts.

#include <span>

#include "model/records/item.h"

namespace harvel::ui::app_menus {

struct TargetFacts {
    bool single = false;           // exactly one target row
    bool single_complete = false;  // ... and it is Complete
    bool single_idle = false;      // ... and it does not run
    bool single_plain = false;     // ... idle, with neither a torrent nor a video
    bool single_torrent = false;   // ... with a torrent
    bool single_gallery = false;   // ... a gallery, a folder of files gallery-dl names
    bool running = false;          // some target row runs
    bool idle = false;             // some target row does not run
    bool startable = false;        // some idle row is Queued, Stopped, Error, or a finished gallery
    bool movable = false;          // some idle row is Complete or has downloaded nothing
    bool extractable = false;      // some finished plain row names an archive
    bool all_complete = false;     // every target row is Complete (none: false)
};

bool row_runs(const model::Item& row);

TargetFacts target_facts(std::span<const model::Item* const> targets);

}  // namespace harvel::ui::app_menus
