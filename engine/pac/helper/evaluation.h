#pragma once
// What the native hooks and the interrupt check of one evaluation share;
// reached from the context through its private pointer.

#include "engine/pac/helper/parent_link.h"
#include "engine/pac/helper/watchdog.h"

namespace harvel::engine::detail {

struct Evaluation {
    DeadlineCell& deadline;
    ParentLink& parent;
    bool interrupted = false;  // the interrupt check ended the script
};

}  // namespace harvel::engine::detail
