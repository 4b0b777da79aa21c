// Row 13 of the dialogs' fixed order: the grabber's window while the App
// holds a grabber; closing forgets it, Queue and Start hand its choice to
// the App, which makes the rows.

#include <chrono>

#include "app/core/app.h"
#include "ui/dialogs/order/pending_steps.h"
#include "ui/grabber/grabber_window.h"

namespace harvel::ui::dialogs {

void show_grabber(app::App& app, DialogOwner& owner) {
    if (!app.grabber) return;
    // Statuses fill in without input while a link is being looked up.
    if (app.grabber->frame_update()) app.ctx->request_repaint_after(std::chrono::milliseconds(250));
    auto step = grabber::grabber_window(owner, *app.grabber);
    if (kind_of(step) == StepKind::open) return;
    const auto* done = std::get_if<Done<app::App::GrabberEnd>>(&step);
    app.close_grabber(done ? done->value : app::App::GrabberEnd::Cancel);
}

}  // namespace harvel::ui::dialogs
