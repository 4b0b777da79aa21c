/*
 * Draws one of four sample dialogs by its kind and turns that dialog's own result into the plain
 * Open, Closed or Done that the rig's loop understands. It runs once per frame, so the sample
 * records are function-local statics that keep their state between frames. Actions and accepted
 * speeds are printed to stdout for a test to read. The kinds known to show_completion and
 * completion_id must match, since the rig finds the window by that id.
 */
#include "ui/dialogs/tests/rig/completion_rig.h"

#include <chrono>
#include <cstdio>

#include "ui/dialogs/complete/complete_window.h"
#include "ui/dialogs/complete/group_done_window.h"
#include "ui/dialogs/speed_settings/speed_settings_window.h"
#include "ui/dialogs/turn_off/turn_off_window.h"

namespace harvel::ui::dialogs::rig {
namespace {

// Zero means that no button or key was used, which is the case in most frames, so it prints
// nothing. The flush is needed because stdout into a pipe is buffered and a waiting reader would
// not see the line.
void print_action(int action) {
    if (action == 0) return;
    std::printf("action %d\n", action);
    std::fflush(stdout);
}

app::CompleteDialog& complete_record() {
    static app::CompleteDialog dialog{.id = 7,
                                      .url = "http://127.0.0.1:8080/files/report-2026.pdf",
                                      .dest = "/root/Downloads/report-2026.pdf",
                                      .size = 1'048'576,
                                      .moved_away = false,
                                      .choices = {},
                                      .open_job = nullptr,
                                      .drag_ended = std::nullopt,
                          .drag_out_asked = false};
    return dialog;
}

app::GroupCompleteDialog& group_record() {
    static app::GroupCompleteDialog dialog = [] {
        app::GroupCompleteDialog made;
        made.group = 3;
        made.finished = {1};
        made.total = 2'500'000;
        made.folder = "/root/Downloads/photos";
        made.first_path = "/root/Downloads/photos/a.jpg";
        // The failed ids run from 2 to 6, after the finished download 1, and each gets its row at
        // the same index.
        for (int i = 0; i < 5; ++i) {
            made.failed.push_back(static_cast<std::uint64_t>(i + 2));
            made.failed_rows.push_back({"missing-" + std::to_string(i) + ".jpg", "HTTP 404 Not Found"});
        }
        return made;
    }();
    return dialog;
}

}  // namespace

std::optional<DialogStep<>> show_completion(std::string_view kind, DialogOwner& owner) {
    if (kind == "complete") {
        const CompleteFrame frame = complete_window(owner, complete_record(), std::chrono::steady_clock::now());
        print_action(static_cast<int>(frame.action));
        if (frame.closed_by_window) return Closed{};
        // The open action is printed but leaves the dialog up; other actions besides none end it
        // as Done.
        const bool closes = frame.action != app::CompleteAction::none && frame.action != app::CompleteAction::open;
        return closes ? DialogStep<>{Done<std::monostate>{}} : DialogStep<>{Open{}};
    }
    if (kind == "group-done") {
        const GroupDoneFrame frame = group_done_window(owner, group_record());
        print_action(static_cast<int>(frame.action));
        if (frame.closed_by_window) return Closed{};
        return frame.action == app::GroupAction::none ? DialogStep<>{Open{}} : DialogStep<>{Done<std::monostate>{}};
    }
    if (kind == "turn-off") {
        // Static, so the end is fixed at 27 seconds after the first draw. Built anew in each
        // frame, it would move ahead with the clock and the countdown would not run out.
        static const app::TurnOffCountdown countdown{std::chrono::steady_clock::now() + std::chrono::seconds(27), false,
                                                     model::TurnOff::ShutDown};
        return turn_off_window(owner, countdown, std::chrono::steady_clock::now());
    }
    if (kind == "speed-settings") {
        static app::SpeedSettingsDialog dialog = app::SpeedSettingsDialog::create(model::Settings{});
        const auto step = speed_settings_window(owner, dialog);
        if (const auto* done = std::get_if<Done<app::SpeedSettings>>(&step)) {
            std::printf("speed %llu %llu\n", static_cast<unsigned long long>(done->value.per_file_kb),
                        static_cast<unsigned long long>(done->value.global_kb));
            std::fflush(stdout);
            return Done<std::monostate>{};
        }
        // Done has returned above, so only Closed and Open are left to translate.
        return kind_of(step) == StepKind::closed ? DialogStep<>{Closed{}} : DialogStep<>{Open{}};
    }
    // No value tells the caller to try its other kinds; it is not an answer from a dialog.
    return std::nullopt;
}

std::optional<std::string_view> completion_id(std::string_view kind) {
    // The numbers are the sample records' own: id 7 here and group 3 below. If one changes, its id
    // must follow, or the rig finds no window and reports it as hidden.
    if (kind == "complete") return "complete-7";
    if (kind == "group-done") return "group-done-3";
    if (kind == "turn-off") return "turn-off";
    if (kind == "speed-settings") return "speed-settings";
    return std::nullopt;
}

}  // namespace harvel::ui::dialogs::rig
