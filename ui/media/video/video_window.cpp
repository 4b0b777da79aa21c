/*
 * Runs the dialog one frame at a time. Answers that arrived in the meantime (clipboard text,
 * background work, the playlist's question) go into the VideoDialog first, so that the page is
 * drawn from current state. The page's outcome then passes through a folder check that can last
 * several frames, and only after it does a download outcome reach the app. Until then the dialog
 * is kept open. What has to last between frames lives in the VideoDialog, which the app holds.
 */
#include "ui/media/video/video_window.h"

#include <variant>

#include "app/core/app.h"
#include "app/media/video/video_background.h"
#include "app/media/video/video_openings.h"
#include "app/media/video/video_page_facts.h"
#include "app/watch/clipboard_service.h"
#include "model/categories/absolute_folder.h"
#include "ui/dialogs/file_info/target_folder_check.h"
#include "ui/dialogs/frame/frame_steps.h"
#include "ui/media/playlist/playlist_page.h"
#include "ui/memory/state/store_rules.h"
#include "ui/memory/widget_ui.h"
#include "ui/theme/dark_mode.h"

namespace harvel::ui::media {
namespace {

using app::media::PageOutcome;
using app::media::VideoDialog;

constexpr std::string_view video_window_id = "video-page";
constexpr std::string_view video_window_title = "Download video from a page";
// At rest in folder_check.pending, and also what check_target_folder returns while there's nothing
// to act on yet.
constexpr std::uint8_t folder_idle = 2;

void take_video_clipboard(VideoDialog& dialog) {
    if (!dialog.clipboard_ticket) return;
    if (auto answer = app::clipboard::take_answer(*dialog.clipboard_ticket)) dialog.take_clipboard_text(std::move(*answer));
}

// Has to run before the page is drawn: page_outcome is what spends dialog.deferred. The frame
// asked for keeps the answer from waiting for further input.
void take_playlist_confirmation(dialogs::DialogOwner& owner, VideoDialog& dialog) {
    if (!dialog.playlist) return;
    const auto action = playlist_confirmation_answer(*dialog.playlist, owner);
    if (!action) return;
    dialog.deferred =
        *action == app::media::PlaylistAction::start_now ? app::media::Deferred::now : app::media::Deferred::later;
    owner.ui.request_frame_after(0);
}

// 1 once the folder is there after Download, 2 for Cancel, else 0.
std::uint8_t video_folder_step(dialogs::DialogOwner& owner, VideoDialog& dialog, PageOutcome page,
                               const app::WakeFunction& wake) {
    // Cancel goes first and clears a check under way, so it can't finish later and start the
    // download.
    if (page == PageOutcome::cancel) {
        dialog.folder_check.clear();
        return 2;
    }
    // Starts a check only from rest; Download pressed again during one changes nothing. From here
    // on the check is asked in each frame until it answers.
    if (page == PageOutcome::download && dialog.folder_check.pending == folder_idle) dialog.folder_check.pending = 1;
    if (dialog.folder_check.pending == folder_idle) return 0;
    const std::uint8_t checked = dialogs::check_target_folder(owner, dialog.folder_check,
                                                              model::absolute_folder(dialog.folder), wake,
                                                              video_window_title);
    return checked == folder_idle ? 0 : 1;
}

}  // namespace

VideoWindowAnswer video_dialog_window(dialogs::DialogOwner& owner, VideoDialog& dialog, const VideoPageWork& work) {
    take_video_clipboard(dialog);
    app::media::take_background(dialog, work.wake);
    take_playlist_confirmation(owner, dialog);

    const dialogs::DialogRequest request{.id = video_window_id,
                                         .title = video_window_title,
                                         .base_size = {video_page_width, video_page_height},
                                         .minimize_button = true,
                                         .on_top = std::nullopt,
                                         .take_focus = false,
                                         .fill = theme::active_palette().window,
                                         .guide = app::help::video_topic};
    // Stays at no outcome if the frame doesn't run the page's body.
    VideoPageAnswer page;
    const dialogs::StepKind kind =
        dialogs::show_dialog_frame(owner, request, [&](memory::WidgetUi& ui, memory::Point origin) {
            page = video_page(ui, dialog, origin, work);
            return dialogs::StepKind::open;
        });
    // Closing the window wins over whatever the page answered in this frame.
    if (kind == dialogs::StepKind::closed) page.outcome = PageOutcome::cancel;
    if (page.outcome != PageOutcome::none) {
        dialogs::mark_dialog_opening(owner.ui.store(), memory::root_id(video_window_id),
                                     memory::dialog_state_id(video_window_id));
    }
    dialog.follow_audio_folder();

    VideoWindowAnswer answer{app::media::KeepDialog{}, page.helpers};
    switch (video_folder_step(owner, dialog, page.outcome, work.wake)) {
        case 1: answer.outcome = app::media::download_outcome(dialog); break;
        case 2: answer.outcome = app::media::CloseDialog{}; break;
        default: break;
    }
    return answer;
}

void show_video_page(app::App& app, dialogs::DialogOwner& owner) {
    if (!app.video_dialog) return;
    VideoDialog& dialog = *app.video_dialog;
    // The flag with no helpers page left means that window was closed; the dialog hears of it
    // before it's drawn.
    if (dialog.helpers_opened && !app.helpers.page) app::media::helpers_window_closed(dialog);
    const VideoPageWork work{.lookups = app.engine_runtime.get(), .installs = app.runtime(), .wake = app.window_wake()};
    VideoWindowAnswer answer = video_dialog_window(owner, dialog, work);
    if (answer.helpers) app::media::open_video_helpers(app);
    app::media::finish_video_dialog(app, std::move(answer.outcome));
}

}  // namespace harvel::ui::media
