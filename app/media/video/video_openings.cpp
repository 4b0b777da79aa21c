/*
 * Opens, replaces and ends the one video dialog held in app.video_dialog. Both ways of opening
 * start the yt-dlp update check and then fill a fresh dialog from the settings.
 * finish_video_dialog takes the outcome of the dialog's frame, stores the choices worth keeping
 * while the dialog still exists, drops it, and only then passes the video or playlist on to the
 * list.
 */
#include "app/media/video/video_openings.h"

#include "app/core/app.h"
#include "app/media/playlist/playlist_adds.h"
#include "app/tasks/ytdlp_update_check.h"
#include "model/categories/absolute_folder.h"
#include "model/categories/category_folders.h"
#include "model/categories/category_tables.h"
#include "model/settings/merge.h"
#include "tools/tools_folder.h"
#include "tools/videojob/job_arguments.h"

namespace harvel::app::media {

namespace {

std::filesystem::path video_category_folder(const App& app, model::CategoryKind kind) {
    return model::category_folder(model::Category{kind}, app.downloads_folder, app.settings.category_dirs);
}

void video_ytdlp_update(const App& app) {
    // Without a tools folder no check is started, and the dialog opens all the same.
    if (auto folder = tools::tools_folder()) start_ytdlp_update_check(app.runtime(), std::move(*folder));
}

// The chapters box stored when it changed; Save to remembered for the
// category the download went to, when the setting asks for it.
void keep_video_dialog_choices(App& app, const VideoDialog& dialog) {
    // Comparing first keeps list_changed down when the box was left as it was. This step stands
    // before the change_folder_on_last test because the chapters choice is kept whatever that
    // setting says.
    if (app.settings.video_chapters != dialog.embed_chapters) {
        app.settings.video_chapters = dialog.embed_chapters;
        tools::set_embed_chapters(dialog.embed_chapters);
        app.list_changed = true;
    }
    if (!app.settings.change_folder_on_last) return;
    if (model::remember_category_folder(app.settings, dialog_category(dialog), model::absolute_folder(dialog.folder),
                                        app.downloads_folder)) {
        app.list_changed = true;
    }
}

}  // namespace

VideoDialog new_video_dialog(const App& app, std::optional<std::string> page, ipc::IpcRequest request) {
    const auto video = video_category_folder(app, model::CategoryKind::Video);
    // The request goes only with a page; for the user's empty dialog it is ignored.
    VideoDialog dialog = page ? VideoDialog::for_page(video, *page, std::move(request)) : VideoDialog::make_new(video);
    dialog.with_subs(app.settings.video_subs);
    dialog.embed_chapters = app.settings.video_chapters;
    const model::Category music{model::CategoryKind::Music};
    // dialog_category needs an audio folder before it picks Music, so with Music deleted no folder
    // is passed and sound is filed under Video.
    dialog.with_audio_folder(model::builtin_deleted(music)
                                 ? std::nullopt
                                 : std::optional(video_category_folder(app, model::CategoryKind::Music)));
    return dialog;
}

// An open dialog is left untouched: the call returns false before any update check or new state.
bool open_video_dialog(App& app) {
    if (app.video_dialog) return false;
    video_ytdlp_update(app);
    app.video_dialog = new_video_dialog(app, std::nullopt, {});
    return true;
}

void open_video_page(App& app, std::string page, ipc::IpcRequest request) {
    video_ytdlp_update(app);
    // The open dialog goes without keep_video_dialog_choices, so its chapters box and folder are
    // not stored.
    app.video_dialog.reset();
    app.video_dialog = new_video_dialog(app, std::move(page), std::move(request));
}

void open_video_helpers(App& app) {
    if (!app.video_dialog) return;
    app.video_dialog->helpers_opened = true;
    open_helpers_page(app.helpers, tools::tools_folder(), app.window_wake());
}

void show_video_sample(App& app, VideoSample sample, std::optional<std::string_view> argument) {
    // A sample never overwrites a dialog the user already has open.
    if (!open_video_dialog(app)) return;
    open_video_sample(*app.video_dialog, sample, argument);
    if (sample == VideoSample::helpers) open_video_helpers(app);
}

void finish_video_dialog(App& app, VideoOutcome outcome) {
    // An outcome that comes when no dialog is open is dropped, with any download it carries.
    if (std::holds_alternative<KeepDialog>(outcome) || !app.video_dialog) return;
    if (std::holds_alternative<CloseDialog>(outcome)) {
        app.video_dialog.reset();
        return;
    }
    // Must run before the reset, since it reads the chapters box, folder and category from the
    // dialog.
    keep_video_dialog_choices(app, *app.video_dialog);
    app.video_dialog.reset();
    // Their duplicate check and free names need every row of the list.
    if (auto* video = std::get_if<VideoRequest>(&outcome)) {
        app.apply_pending_add(HeldVideo{std::make_shared<VideoRequest>(std::move(*video)), false});
    } else if (auto* playlist = std::get_if<PlaylistDownload>(&outcome)) {
        // The closure owns the playlist and is mutable so that it can move it out again, which
        // makes it good for one call only.
        app.add_after_arrival([playlist = std::move(*playlist)](App& later) mutable {
            add_playlist_download(later, std::move(playlist));
        });
    }
}

}  // namespace harvel::app::media
