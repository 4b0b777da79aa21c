/*
 * Empties the slot and kills its child under one hold of the lock; an empty slot is left alone.
 */
#include "tools/proc/child_slot.h"

namespace harvel::tools {

void kill_job_child(ChildSlot& slot) {
    std::lock_guard lock(slot.mutex);
    if (!slot.child) return;
    std::optional<ToolChild> child = std::move(slot.child);
    slot.child.reset();
    child->kill();
}

}  // namespace harvel::tools
