// The Options window's row of the dialogs' fixed order: what the App
// copies in first, the window, then its answer applied.

#include "app/core/app.h"
#include "app/options/options_apply.h"
#include "ui/dialogs/order/pending_steps.h"
#include "ui/options/options_window.h"

namespace harvel::ui::dialogs {

void show_options(app::App& app, DialogOwner& owner) {
    if (!app.options) return;
    app::options::before_options_frame(app);
    app::options::apply_options_answer(app, options::options_window(owner, *app.options));
}

}  // namespace harvel::ui::dialogs
