// Row 39 of the dialogs' fixed order: the batch window, its closing and
// its result added as downloads.

#include "app/batch/batch_outcome.h"
#include "app/core/app.h"
#include "ui/batch/batch_window.h"
#include "ui/dialogs/order/pending_steps.h"

namespace harvel::ui::dialogs {

void show_batch(app::App& app, DialogOwner& owner) {
    if (!app.batch) return;
    auto step = batch::batch_window(owner, *app.batch);
    if (kind_of(step) == StepKind::open) return;
    app.batch.reset();
    if (auto* done = std::get_if<Done<app::BatchResult>>(&step)) app::add_batch_downloads(app, done->value);
}

}  // namespace harvel::ui::dialogs
