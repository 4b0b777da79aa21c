#include "app/watch/look_context.h"

namespace harvel::app {

SetOnceCell<WakeFunction>& look_wake_cell() {
    static SetOnceCell<WakeFunction> cell;
    return cell;
}

SetOnceCell<WakeFunction>& clipboard_wake_cell() {
    static SetOnceCell<WakeFunction> cell;
    return cell;
}

void wake_through(const SetOnceCell<WakeFunction>& cell) {
    if (const auto wake = cell.get()) wake->wake();
}

}  // namespace harvel::app
