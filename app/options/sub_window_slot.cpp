#include "app/options/sub_window_slot.h"

namespace harvel::app::options {
namespace {

void stop_sign_in(const OptionsSubWindow& window) {
    if (const auto* editor = std::get_if<AccountEditor>(&window)) editor->sign_in.set_stop();
}

}  // namespace

void settle_sub_window(OptionsState& state, OptionsSubWindow window, SubWindowAnswer answer) {
    switch (answer) {
        case SubWindowAnswer::keep_open:
            // A page that opened another one meanwhile wins.
            if (!state.sub_window) state.sub_window = std::move(window);
            else stop_sign_in(window);
            break;
        case SubWindowAnswer::ok: apply_sub_window(state.working, window); break;
        case SubWindowAnswer::cancel: stop_sign_in(window); break;
    }
}

void stop_sub_window_sign_in(const OptionsState& state) {
    if (state.sub_window) stop_sign_in(*state.sub_window);
}

}  // namespace harvel::app::options
