#pragma once
// The window's side of a drag out of "Download complete": the press's
// window (else our window titled "Download complete") gives up its grab,
// and the drag starts on its own thread with the download's id, the
// App's results map and its wake. An error is logged as "drag out: ...".

#include "app/core/app.h"
#include "app/queues/queue_records.h"
#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::ui::dialogs {

void begin_drag_out(app::App& app, DialogOwner& owner, const app::CompleteDialog& dialog);

}  // namespace harvel::ui::dialogs
