#pragma once
// What the native hooks and the interrupt check of one evaluation share;
// reached from the context through its private pointer.

#include "engine/pac/detail/watchdog.h"
#include "engine/pac/pac_environment.h"

namespace harvel::engine::detail {

struct Evaluation {
    DeadlineCell& deadline;
    const PacEnvironment& environment;
    bool interrupted = false;  // the interrupt check ended the script
};

}  // namespace harvel::engine::detail
