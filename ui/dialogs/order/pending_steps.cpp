#include "ui/dialogs/order/pending_steps.h"

#include "app/core/app.h"
#include "app/dialogs/add_url_outcomes.h"
#include "app/dialogs/batch_clipboard_answer.h"
#include "app/dialogs/dialog_outcomes.h"
#include "ui/dialogs/add_url/add_url_dialog.h"
#include "ui/dialogs/help/shortcuts_window.h"
#include "ui/dialogs/notice/notice_dialogs.h"

namespace harvel::ui::dialogs {
namespace {

app::DialogAnswer answer_of(const DialogStep<>& step) {
    switch (kind_of(step)) {
        case StepKind::open: return app::DialogAnswer::open;
        case StepKind::done: return app::DialogAnswer::chosen;
        case StepKind::closed: return app::DialogAnswer::closed;
    }
    return app::DialogAnswer::open;
}

constexpr std::array<PendingRow, pending_step_count> rows{{
    {1, "first-run video tools question", nullptr},
    {2, "helpers", nullptr},
    {3, "existing-files", nullptr},
    {4, "browser-extension banner, once per run", nullptr},
    {5, "extension-banner, safari-steps", nullptr},
    {6, "about", nullptr},
    {7, "updates", nullptr},
    {8, "shortcuts", &show_shortcuts},
    {9, "tell-a-friend", nullptr},
    {10, "duplicate, pending_duplicates", nullptr},
    {11, "queue-pick", nullptr},
    {12, "link grabber look-ups", nullptr},
    {13, "grabber", nullptr},
    {14, "cnl-site", nullptr},
    {15, "needs-7zip", nullptr},
    {16, "archive-password", nullptr},
    {17, "category-edit", nullptr},
    {18, "delete-category", nullptr},
    {19, "confirm-Redownload", &show_redownload_question},
    {20, "confirm-Delete queue", nullptr},
    {21, "add-url", &show_add_url},
    {22, "confirm-delete", nullptr},
    {23, "limit-notice", &show_limit_notice},
    {24, "turn-off", nullptr},
    {25, "property_results", nullptr},
    {26, "torrent files requests", nullptr},
    {27, "checksum_results", nullptr},
    {28, "find", nullptr},
    {29, "notice", &show_message},
    {30, "torrent association, keeping torrents shared", nullptr},
    {31, "torrent-settings", nullptr},
    {32, "rss", nullptr},
    {33, "add-trackers", nullptr},
    {34, "torrent-files-", nullptr},
    {35, "add-torrent, waiting torrents", nullptr},
    {36, "gallery-page", nullptr},
    {37, "video-page", nullptr},
    {38, "clipboard batch answer", &take_clipboard_batch},
    {39, "batch", nullptr},
    {40, "options", nullptr},
    {41, "scheduler", nullptr},
    {42, "speed-settings", nullptr},
    {43, "file-info, pending_file_infos", nullptr},
    {44, "restart_after_stop", nullptr},
    {45, "progress_windows", nullptr},
    {46, "complete_dialogs", nullptr},
    {47, "group_complete_dialogs", nullptr},
}};

}  // namespace

const std::array<PendingRow, pending_step_count>& pending_rows() { return rows; }

void apply_pending(app::App& app, DialogOwner& owner, const PendingHandIns& hand_ins) {
    for (const PendingRow& row : rows) {
        if (row.run) row.run(app, owner);
        if (row.step == progress_windows_step && hand_ins.progress_windows) hand_ins.progress_windows(app, owner);
    }
}

void show_limit_notice(app::App& app, DialogOwner& owner) {
    if (!app.limit_notice) return;
    app::apply_limit_notice_answer(app, answer_of(limit_notice_window(owner, limit_lines_of(*app.limit_notice))));
}

void show_redownload_question(app::App& app, DialogOwner& owner) {
    if (!app.redownload_question) return;
    const ConfirmQuestion question{app.redownload_question->text, "Redownload"};
    app::apply_redownload_answer(app, answer_of(confirm_window(owner, question)));
}

void show_add_url(app::App& app, DialogOwner& owner) {
    if (!app.add_url) return;
    auto step = add_url_window(owner, *app.add_url, app.settings);
    if (auto* done = std::get_if<Done<app::AcceptedAddress>>(&step)) {
        app::accept_address(app, std::move(done->value));
    } else if (kind_of(step) == StepKind::closed) {
        app::close_add_url(app);
    }
}
void show_shortcuts(app::App& app, DialogOwner& owner) {
    if (!app.shortcuts_open) return;
    app::apply_shortcuts_answer(app, answer_of(shortcuts_window(owner)));
}

void take_clipboard_batch(app::App& app, DialogOwner&) { app::take_batch_clipboard_answer(app); }

void show_message(app::App& app, DialogOwner& owner) {
    if (!app.message) return;
    const DialogStep<> step =
        notice_window(owner, "notice", app.message->title, app.message->text.value_or(std::string()));
    app::apply_notice_answer(app, answer_of(step));
}

}  // namespace harvel::ui::dialogs
