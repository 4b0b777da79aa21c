#pragma once
// The running tool of a job, shared between the job's thread and the
// handle that may cancel it from another thread. Whoever kills it takes it
// out first, so the thread waiting for its exit finds the slot empty and
// reports no failure.

#include <mutex>
#include <optional>

#include "tools/proc/tool_child.h"

namespace harvel::tools {

struct ChildSlot {
    std::mutex mutex;
    std::optional<ToolChild> child;
};

// Takes the process out of the slot, then kills and releases it.
void kill_job_child(ChildSlot& slot);

}  // namespace harvel::tools
