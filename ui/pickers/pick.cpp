/*
 * Carries a dialog request from the window to a thread of its own and brings the answer back.
 * Filing puts a job in a shared queue and registers the end-of-frame hook, which takes the jobs
 * that may start and gives each a thread. That thread writes its result into a slot it shares with
 * the polling side. The slot's presence in the store marks the id as taken until a final answer is
 * collected. The queue and each slot have their own mutex, held only for short hand-overs.
 */
#include "ui/pickers/pick.h"

#include <cstdlib>
#include <system_error>

#include "i18n/ui_locale.h"
#include "logging/logger.h"
#include "platform/file_dialogs/file_dialog.h"
#include "ui/memory/state/store_rules.h"
#include "ui/pickers/save_as.h"

namespace harvel::ui::pickers {

namespace {

constexpr const char* hook_name = "qrv-system-dialogs";

memory::UiId pending_id() { return memory::root_id("pending-system-dialogs"); }

auto log() { return logging::logger("harvel::ui"); }

// Said once a run: without it every Browse button would stay silently dead.
void note_no_service() {
    static std::once_flag once;
    std::call_once(once, [] { log()->warn("file dialogs: no desktop portal file chooser and no zenity"); });
}

// The starting folder, when its test of the disk lets it through.
void apply_gate(PickRequest& request) {
    // With an error code the disk tests return false instead of throwing, so a folder that cannot
    // be examined counts as missing.
    std::error_code error;
    switch (request.gate) {
    case FolderGate::none:
        return;
    case FolderGate::folder_exists:
        if (request.dialog.folder && !std::filesystem::is_directory(*request.dialog.folder, error)) {
            request.dialog.folder.reset();
        }
        return;
    case FolderGate::file_exists:
        // The file is what gets tested here, while the folder is what gets dropped when it is
        // missing.
        if (!std::filesystem::exists(request.gate_file, error)) request.dialog.folder.reset();
        return;
    }
}

PickState shown_answer(PickRequest& request) {
    if (request.test_move_to) {
        // A set variable is the answer itself: no dialog opens, and the gate and the save-as step
        // are passed over.
        if (const char* folder = std::getenv("QRV_TEST_MOVE_TO")) return std::filesystem::path(folder);
    }
    apply_gate(request);
    if (request.dialog.title) request.dialog.title = i18n::drop_isolates_for_ltr(*request.dialog.title);
    const platform::DialogAnswer answer = platform::show_file_dialog(request.dialog);
    switch (answer.kind) {
    case platform::DialogAnswer::Kind::no_service:
        note_no_service();
        return PickCancelled{};
    case platform::DialogAnswer::Kind::cancelled:
        // A failed portal reaches the asker as a plain cancel, so the log is the only place that
        // tells the two apart.
        if (!answer.problem.empty()) log()->warn("file dialogs: the desktop portal failed: {}", answer.problem);
        return PickCancelled{};
    case platform::DialogAnswer::Kind::chosen:
        break;
    }
    if (!request.save_as) return answer.path;
    const SaveAsAnswer adjusted = adjust_save_as(answer.path, request.save_as->default_name);
    // Stored before the caller puts the path into the slot, so whoever collects the path finds the
    // flag that belongs to it.
    if (request.save_as->confirmed) request.save_as->confirmed->store(adjusted.confirmed);
    return adjusted.path;
}

}  // namespace

memory::UiId pick_slot_id(std::string_view id) { return memory::pair_id("pick", id); }

namespace winui {

void pick(memory::WidgetUi& ui, std::string_view id, PickRequest request) {
    memory::UiStore& store = ui.store();
    const memory::UiId key = pick_slot_id(id);
    // An existing slot means that the id still has a dialog queued, open or uncollected.
    if (store.get_shared<PickSlot>(key)) return;
    auto slot = store.get_or_create_shared<PickSlot>(key);
    auto pending = store.get_or_create_shared<PendingDialogs>(pending_id());
    app::FrameContext& context = ui.host().frame_context();
    {
        const std::lock_guard lock(pending->mutex);
        pending->jobs.push_back(DialogJob{.request = std::move(request), .slot = std::move(slot),
                                          .wake = context.cross_thread_wake()});
    }
    ui.host().keep_at_frame_end(hook_name, [](const host::FrameEnd& end) { start_pending_dialogs(end); });
    context.request_repaint();
}

std::optional<std::filesystem::path> pick_answer(memory::WidgetUi& ui, std::string_view id) {
    memory::UiStore& store = ui.store();
    const memory::UiId key = pick_slot_id(id);
    const auto slot = store.get_shared<PickSlot>(key);
    if (!slot) return std::nullopt;
    PickState state;
    {
        const std::lock_guard lock(slot->mutex);
        // Taking the state leaves PickPending behind, which changes nothing while the dialog is
        // still open.
        state = std::exchange(slot->state, PickPending{});
    }
    if (std::holds_alternative<PickPending>(state)) return std::nullopt;
    // Reached only with a final answer, a path or a cancel; removing the slot lets pick accept the
    // id again.
    store.remove<std::shared_ptr<PickSlot>>(key);
    if (auto* path = std::get_if<std::filesystem::path>(&state)) return std::move(*path);
    return std::nullopt;
}

std::vector<DialogJob> take_startable_dialogs(const host::FrameEnd& end) {
    if (!end.main_window) return {};
    memory::UiStore& store = memory::ui_store();
    const auto pending = store.get_shared<PendingDialogs>(pending_id());
    if (!pending) return {};
    const std::lock_guard lock(pending->mutex);
    if (pending->jobs.empty()) return {};
    if (!memory::system_dialogs_may_start(store, end.frame_number)) {
        // The jobs stay queued, and the new frame gives the hook another end of frame to try at.
        // The test for an empty queue comes first, so frames are asked for only while something
        // waits.
        end.frame_context.request_repaint();
        return {};
    }
    // Emptying the queue under the lock means that no job is handed out twice.
    return std::exchange(pending->jobs, {});
}

void start_pending_dialogs(const host::FrameEnd& end, const app::launch::ThreadStart& start) {
    for (DialogJob& job : take_startable_dialogs(end)) {
        // A job whose thread cannot start answers cancelled at once.
        auto slot = job.slot;
        auto wake = job.wake;
        // The move empties job, so the failure path below reaches the slot through the copy made
        // beforehand.
        const auto started = start("", [job = std::move(job)]() mutable { file_dialog_job(std::move(job)); });
        if (started) continue;
        log()->warn("file dialogs: no thread to show the dialog on: {}", started.error());
        {
            const std::lock_guard lock(slot->mutex);
            slot->state = PickCancelled{};
        }
        // The next frame lets the asker poll and find the cancel.
        end.frame_context.request_repaint();
    }
}

void file_dialog_job(DialogJob job) {
    // The dialog runs before the lock is taken, so a window polling the slot does not wait for the
    // user's choice.
    PickState answer = shown_answer(job.request);
    {
        const std::lock_guard lock(job.slot->mutex);
        job.slot->state = std::move(answer);
    }
    // Waking comes after the answer is stored and the lock released, so the frame it brings can
    // collect the answer.
    if (job.wake) job.wake();
}

}  // namespace winui

}  // namespace harvel::ui::pickers
