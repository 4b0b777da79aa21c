#pragma once
// One entry per queue, in queue order: "Start {queue}" or "Stop {queue}",
// enabled when the queue is stopped (start) or running (stop). The
// Downloads menu's two queue submenus and the toolbar's queue drop-down
// show the same entries.

#include <span>

#include "model/records/queue.h"
#include "ui/main/app_menus/menu_entry.h"

namespace harvel::ui::app_menus {

MenuEntries queue_start_stop_entries(std::span<const model::Queue> queues, bool start);

}  // namespace harvel::ui::app_menus
