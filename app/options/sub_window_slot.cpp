#include "app/options/sub_window_slot.h"

#include "remote/lib/remote_control.h"

namespace harvel::app::options {
namespace {

// The pairing code a window showed: no device may use it once it is gone.
void end_pairing(const OptionsState& state, const OptionsSubWindow& window) {
    if (std::holds_alternative<PairWindow>(window) && state.remote) state.remote->cancel_pairing();
}

// A window that goes without OK stops what it started.
void let_window_go(const OptionsState& state, const OptionsSubWindow& window) {
    if (const auto* editor = std::get_if<AccountEditor>(&window)) editor->sign_in.set_stop();
    end_pairing(state, window);
}

}  // namespace

void settle_sub_window(OptionsState& state, OptionsSubWindow window, SubWindowAnswer answer) {
    switch (answer) {
        case SubWindowAnswer::keep_open:
            // A page that opened another one meanwhile wins.
            if (!state.sub_window) state.sub_window = std::move(window);
            // A pairing window replaced by a new one shows its fresh code.
            else if (!std::holds_alternative<PairWindow>(window) ||
                     !std::holds_alternative<PairWindow>(*state.sub_window))
                let_window_go(state, window);
            break;
        case SubWindowAnswer::ok:
            apply_sub_window(state.working, window);
            end_pairing(state, window);
            break;
        case SubWindowAnswer::cancel: let_window_go(state, window); break;
    }
}

void stop_sub_window_sign_in(const OptionsState& state) {
    if (state.sub_window) let_window_go(state, *state.sub_window);
}

}  // namespace harvel::app::options
