/*
 * Keeps one process-wide flag in an atomic that starts false; the setter swaps and compares in one
 * step, so one thread reports each change.
 */
#include "ui/theme/desktop_letters.h"

#include <atomic>

namespace harvel::ui::theme {
namespace {

std::atomic<bool>& letters_always() {
    static std::atomic<bool> always{false};
    return always;
}

}  // namespace

bool desktop_letters_always() { return letters_always().load(std::memory_order_relaxed); }

bool set_desktop_letters_always(bool always) {
    return letters_always().exchange(always, std::memory_order_relaxed) != always;
}

}  // namespace harvel::ui::theme
