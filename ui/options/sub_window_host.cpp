/*
 * Runs the windows that open above the Options window, one step per frame. The current small
 * window is a variant in the state: run_sub_window moves it out, draws it through a visitor that
 * picks the body by type, and hands it back to settle_sub_window with the outcome. On the way a
 * body's PairAnswer becomes a dialog step and then a SubWindowAnswer. The category editor and the
 * restore question have a path of their own, driven by their fields in the state.
 */
#include "ui/options/sub_window_host.h"

#include "app/extension/setup.h"
#include "app/made/process_values.h"
#include "app/options/category_answers.h"
#include "app/options/sub_window_slot.h"
#include "model/categories/category_edit.h"
#include "ui/dialogs/categories/category_windows.h"
#include "ui/memory/state/named_forms.h"
#include "ui/options/account_editor.h"
#include "ui/options/dns_window.h"
#include "ui/options/integration_test_window.h"
#include "ui/options/pairing_window.h"
#include "ui/options/panels_editor.h"
#include "ui/options/sub_window_bodies.h"
#include "ui/theme/dark_mode.h"

namespace harvel::ui::options {
namespace {

namespace opt = app::options;

// A visitor built for a single frame, holding references it does not own. It is filled by position
// in run_sub_window, so the order of the fields must match the braces there; swapping width and
// height would still compile. std::visit needs a call that accepts each alternative, so a new kind
// of window needs an overload here.
struct Body {
    memory::WidgetUi& ui;
    float width;
    float height;
    const model::Settings& working;
    TestPlace place;
    // Set by the integration test's body and read once the dialog has been drawn.
    bool& set_up_asked;
    const app::WakeFunction& wake;
    memory::Point origin;
    remote::RemoteControl* remote;
    PairAnswer operator()(opt::LoginEdit& edit) const { return login_body(ui, width, edit, origin); }
    PairAnswer operator()(opt::ExceptionEdit& edit) const {
        return exception_body(ui, width, edit, working, origin);
    }
    PairAnswer operator()(opt::AddressesEdit& edit) const { return addresses_body(ui, width, edit, origin); }
    PairAnswer operator()(opt::KeysEdit& edit) const { return keys_body(ui, width, edit, origin); }
    PairAnswer operator()(opt::ProgressEdit& edit) const { return progress_body(ui, width, edit, origin); }
    PairAnswer operator()(opt::PanelsEdit& edit) const { return panels_editor(ui, width, edit, origin); }
    PairAnswer operator()(opt::TestEdit& edit) const {
        const TestAnswer answer = integration_test(ui, width, edit.rows, height, place, set_up_asked, origin);
        // This window has no OK outcome: closing it counts as cancel, and any other answer leaves
        // it open.
        return answer == TestAnswer::closed ? PairAnswer::cancel : PairAnswer::nothing;
    }
    PairAnswer operator()(opt::DnsWindowState& edit) const { return dns_editor(ui, width, edit, wake, origin); }
    PairAnswer operator()(opt::AccountEditor& editor) const {
        return account_editor(ui, width, editor, wake, origin);
    }
    // The host runs it only with a remote.
    PairAnswer operator()(opt::PairWindow&) const { return pairing_window(ui, height, *remote, origin); }
};

// F1 in a window of Options: the guide of what it sets up.
std::string_view sub_window_topic(const opt::OptionsSubWindow& window) {
    if (std::holds_alternative<opt::TestEdit>(window)) return "browser-help.md#options";
    if (std::holds_alternative<opt::AccountEditor>(window)) return app::help::accounts_topic;
    if (std::holds_alternative<opt::PairWindow>(window)) return app::help::pairing_topic;
    return app::help::options_topic;
}

// The rows read again once a set-up attempt ended since they were read.
void refresh_test_rows(dialogs::DialogOwner& owner, opt::OptionsState& state, opt::OptionsSubWindow& window) {
    // For any other kind of window get_if gives null and nothing is read again.
    auto* test = std::get_if<opt::TestEdit>(&window);
    if (!test) return;
    opt::refresh_test_rows(*test, state.working, app::extension::setup_generation().load(),
                           app::wake_calling(owner.ui.host().frame_context().cross_thread_wake()));
}

}  // namespace

// The sub-window is absent from the state between the move in run_sub_window and
// settle_sub_window, so a call made in between would miss it.
bool child_window_open(const opt::OptionsState& state) {
    return state.sub_window.has_value() || state.category_editor.has_value() || state.restore_question;
}

void run_sub_window(dialogs::DialogOwner& owner, opt::OptionsState& state) {
    if (!state.sub_window) return;
    // Moving out the value leaves the optional engaged, with a moved-from window inside, so the
    // reset is needed to empty it. From here on the local variable owns the edit.
    opt::OptionsSubWindow window = std::move(*state.sub_window);
    state.sub_window.reset();
    // Without a remote there is nothing to pair with: a window never drawn
    // would still hold the Options window's keys.
    if (std::holds_alternative<opt::PairWindow>(window) && !state.remote) return;
    refresh_test_rows(owner, state, window);
    opt::SubWindowFrame frame = opt::sub_window_frame(window);
    // The extra height is stored under the window's id and added to the frame's own height.
    if (frame.grows) frame.height += memory::ui_state::get_grow(frame.id);
    // Replaces any height set above. The remote can be dereferenced because the early return has
    // ruled out a pairing window without one.
    if (std::holds_alternative<opt::PairWindow>(window)) frame.height = pairing_window_height(*state.remote);
    // The height must be final by now, since the same value goes to the dialog here and to the
    // body below.
    const dialogs::DialogRequest request{.id = frame.id,
                                         .title = frame.title,
                                         .base_size = {frame.width, frame.height},
                                         .minimize_button = false,
                                         // Above the Options window, which
                                         // is itself a dialog of the main one.
                                         .on_top = true,
                                         .take_focus = true,
                                         .fill = theme::active_palette().window,
                                         .guide = sub_window_topic(window)};
    const TestPlace place{.portable = state.portable, .temp_folder = app::runs_from_temp_folder()};
    bool set_up_asked = false;
    // The step carries only a monostate, because the edited data stays in `window`; what matters
    // is whether the step is done, closed or open.
    const auto step = dialogs::show_dialog<std::monostate>(
        owner, request, [&](memory::WidgetUi& ui, memory::Point origin) -> dialogs::DialogStep<> {
            switch (std::visit(Body{ui, frame.width, frame.height, state.working, place, set_up_asked, state.wake,
                                    origin, state.remote.get()},
                               window)) {
                case PairAnswer::ok: return dialogs::Done<std::monostate>{};
                case PairAnswer::cancel: return dialogs::Closed{};
                case PairAnswer::nothing: break;
            }
            return dialogs::Open{};
        });
    // One set-up at a time; it goes on when the window closes, and the rows
    // follow once it ends.
    if (set_up_asked) app::extension::start_setup(owner.ui.host().frame_context().cross_thread_wake());
    // Starts as keep_open, so a step that is neither done nor closed leaves the window up.
    opt::SubWindowAnswer answer = opt::SubWindowAnswer::keep_open;
    if (dialogs::kind_of(step) == dialogs::StepKind::done) answer = opt::SubWindowAnswer::ok;
    if (dialogs::kind_of(step) == dialogs::StepKind::closed) answer = opt::SubWindowAnswer::cancel;
    // Needed for all three outcomes, keep_open included: the window was moved out of the state,
    // and without this call the edit would be lost at the end of the frame.
    opt::settle_sub_window(state, std::move(window), answer);
}

void run_category_windows(dialogs::DialogOwner& owner, opt::OptionsState& state) {
    // Unlike the small windows, the editor stays in the state while it is drawn, so an open step
    // needs nothing put back.
    if (state.category_editor) {
        const std::vector<std::string> labels = model::category_names();
        const auto step = dialogs::category_editor_window(owner, *state.category_editor, labels);
        if (dialogs::kind_of(step) != dialogs::StepKind::open) {
            // Resetting the editor first does no harm to the result, because `done` points into
            // `step`. A cancelled editor is simply dropped.
            state.category_editor.reset();
            if (const auto* done = std::get_if<dialogs::Done<model::AcceptedCategory>>(&step))
                opt::accept_category_edit(state, done->value);
        }
    }
    if (state.restore_question) {
        const auto step = dialogs::restore_categories_question(owner);
        if (dialogs::kind_of(step) != dialogs::StepKind::open) {
            // Either answer takes the question down; only a confirmed one restores the categories.
            state.restore_question = false;
            if (dialogs::kind_of(step) == dialogs::StepKind::done) opt::restore_categories(state);
        }
    }
}

}  // namespace harvel::ui::options
