/*
 * Keeps a count that readers compare but never reset, beside a flag that is cleared by the take
 * that reads it; release and acquire make the changes before a bump visible with its count.
 */
#include "app/core/row_changes.h"

#include <atomic>

namespace harvel::app {
namespace {

std::atomic<std::uint64_t> changes{0};
std::atomic<bool> attention_asked{false};

}  // namespace

void bump_row_changes(bool attention) {
    changes.fetch_add(1, std::memory_order_release);
    if (attention) attention_asked.store(true, std::memory_order_release);
}

RowChanges take_row_changes() {
    return {changes.load(std::memory_order_acquire), attention_asked.exchange(false, std::memory_order_acq_rel)};
}

}  // namespace harvel::app
