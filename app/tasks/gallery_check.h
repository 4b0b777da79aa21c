#pragma once
// Whether gallery-dl reads a page, asked for the gallery dialog on a
// thread of its own (at most 30 seconds), so the window keeps drawing.

#include <memory>
#include <optional>
#include <string>

#include "app/tasks/result_slot.h"
#include "tools/installed.h"
#include "tools/proc/apply_network.h"

namespace harvel::app {

struct GalleryCheckAnswer {
    std::optional<std::string> error;  // the tool's failure, as displayed
    bool supported = false;
    // gallery-dl reads the page only through its generic extractor.
    bool generic = false;
};

using GalleryCheckSlot = std::shared_ptr<ResultSlot<GalleryCheckAnswer>>;

// The answer lands in `slot`, then a frame is asked for.
void start_gallery_check(tools::Installed program, std::string page, tools::ToolNetworkSettings network,
                         GalleryCheckSlot slot, WakeFunction wake);

}  // namespace harvel::app
