#include "app/options/sub_window_slot.h"

namespace harvel::app::options {

void settle_sub_window(OptionsState& state, OptionsSubWindow window, SubWindowAnswer answer) {
    switch (answer) {
        case SubWindowAnswer::keep_open:
            // A page that opened another one meanwhile wins.
            if (!state.sub_window) state.sub_window = std::move(window);
            break;
        case SubWindowAnswer::ok: apply_sub_window(state.working, window); break;
        case SubWindowAnswer::cancel: break;
    }
}

}  // namespace harvel::app::options
