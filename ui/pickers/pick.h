#pragma once
// File and folder requests by id, without stopping any window. `pick`
// files a request under its id (one dialog per id: a second request while
// one is queued, open or unanswered is dropped) and the window's memory
// keeps it; at the end of a main-window frame, once no menu was drawn in
// that frame or the one before, every queued request starts on a thread of
// its own, which shows the desktop's dialog and leaves the answer in the
// request's slot; the asker polls `pick_answer` every frame.

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "app/launch/spawn.h"
#include "ui/host/frame/ui.h"
#include "ui/memory/widget_ui.h"
#include "ui/pickers/pick_request.h"

namespace harvel::ui::pickers {

// One request on its way to its thread.
struct DialogJob {
    PickRequest request;
    std::shared_ptr<PickSlot> slot;
    std::function<void()> wake;  // asks the window for a frame, from the job's thread
};

// The queued jobs, in filing order ("pending-system-dialogs").
struct PendingDialogs {
    std::mutex mutex;
    std::vector<DialogJob> jobs;
};

namespace winui {

void pick(memory::WidgetUi& ui, std::string_view id, PickRequest request);

// The chosen path once; none while the dialog is queued or open, once
// after a cancel (the id is free again after either), and for an id with
// no request.
std::optional<std::filesystem::path> pick_answer(memory::WidgetUi& ui, std::string_view id);

// The end-of-frame hook "qrv-system-dialogs": the jobs that may start now,
// taken off the queue in filing order (none in a frame of another window,
// or while a menu was drawn lately, when it asks for another frame).
std::vector<DialogJob> take_startable_dialogs(const host::FrameEnd& end);
void start_pending_dialogs(const host::FrameEnd& end,
                           const app::launch::ThreadStart& start = app::launch::start_detached_thread);

// One job's body, on its own thread: the dialog shown, the answer stored,
// the window woken.
void file_dialog_job(DialogJob job);

}  // namespace winui

// The store's key of an id's slot: ("pick", id).
memory::UiId pick_slot_id(std::string_view id);

}  // namespace harvel::ui::pickers
