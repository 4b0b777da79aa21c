/*
 * Carries out what the user decided in the add-address window and in the questions that can follow
 * it. An accepted address is routed to the torrent, video, gallery or plain download path.
 * Additions that clash with an existing row wait in `pending_duplicates` and are asked about one
 * at a time through `duplicate_question`. The handlers of answers move the question's state out of
 * the App and clear it before acting, and they look rows and queues up afresh, since both may have
 * changed while the question was up.
 */
#include "app/dialogs/add_url_outcomes.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/core/app.h"
#include "app/media/video/video_openings.h"
#include "app/media/gallery/gallery_adds.h"
#include "app/watch/clipboard_service.h"
#include "engine/state/sidecar_paths.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "model/rows/torrent_links.h"
#include "model/settings/merge.h"
#include "tools/gallery/gallery_pages.h"
#include "tools/video/video_pages.h"

namespace harvel::app {

void open_add_url(App& app) {
    app.add_url = AddUrlDialog::create(app.settings.url_history, clipboard::ask());
}

void close_add_url(App& app) { app.add_url.reset(); }

// The first matching kind decides, with a plain download as the last resort. `accepted` is taken
// by value, so it stays whole when the window's state is dropped before the routing.
void accept_address(App& app, AcceptedAddress accepted) {
    // The history is written to the list file as it stands: no password.
    model::remember_in_history(app.settings.url_history,
                               accepted.url ? accepted.url->without_password().text() : accepted.text);
    app.list_changed = true;
    app.add_url.reset();
    // Text that did not parse as an address is offered as a torrent too. Past this block
    // `accepted.url` is sure to be set, which the later branches rely on.
    if (!accepted.url || model::is_torrent_link(*accepted.url, std::nullopt, std::nullopt)) {
        app.offer_torrent(std::move(accepted.text));
        return;
    }
    if (tools::looks_like_video_page(*accepted.url)) {
        media::open_video_page(app, accepted.url->text(), {});
        return;
    }
    if (tools::looks_like_gallery_page(*accepted.url)) {
        media::open_gallery_dialog(app, accepted.url->text());
        return;
    }
    app.apply_pending_add(HeldLink{std::move(*accepted.url), std::move(accepted.login)});
}

// Goes on until a question is up or the queue is empty. If the first entry's row has been deleted
// and the second's still exists, the first is added without asking and the second is asked about.
void next_duplicate_question(App& app) {
    while (!app.duplicate_question && !app.pending_duplicates.empty()) {
        DuplicateQuestion question = std::move(app.pending_duplicates.front());
        // Taken off before it is acted on, so the entry is no longer in the queue when
        // apply_pending_add runs.
        app.pending_duplicates.pop_front();
        if (app.find_item(question.existing)) {
            app.duplicate_question = std::move(question);
        } else {
            app.apply_pending_add(std::move(question.held));
        }
    }
}

namespace {

// The held addition again, as new: a request skips the duplicate test for
// this one call, a link goes straight to the file information window.
void add_held_as_new(App& app, PendingAdd held) {
    if (auto* request = std::get_if<std::unique_ptr<ipc::IpcRequest>>(&held)) {
        app.skip_duplicate_check = true;
        app.apply_request(std::move(**request));
        // The flag belongs to the App, not to the request: left on, it would let later additions
        // past the duplicate test as well.
        app.skip_duplicate_check = false;
        return;
    }
    if (auto* video = std::get_if<HeldVideo>(&held)) {
        app.skip_duplicate_check = true;
        app.add_video_download(std::move(*video->request), video->from_outside);
        app.skip_duplicate_check = false;
        return;
    }
    // The last kind left. A new alternative in PendingAdd needs its own branch above, or std::get
    // throws here.
    auto& link = std::get<HeldLink>(held);
    app.open_file_info(std::move(link.address), std::move(link.login), {});
}

}  // namespace

void apply_duplicate_choice(App& app, std::optional<std::uint64_t> choice) {
    if (!app.duplicate_question) return;
    DuplicateQuestion question = std::move(*app.duplicate_question);
    // Cleared before the choice is carried out, which leaves room for another question to be put
    // up.
    app.duplicate_question.reset();
    // No choice means the held addition is dropped and the existing row stays.
    if (!choice) return;
    // The row went away while the question was up, so nothing is left to replace or open and the
    // addition takes the usual way in.
    if (!app.find_item(question.existing)) {
        app.apply_pending_add(std::move(question.held));
        return;
    }
    // 3 opens the existing download and drops the held one; 2 discards the existing one first and
    // then shares the path of the remaining choices, which add the held one as new.
    switch (*choice) {
        case 3: app.open_download(question.existing); return;
        case 2: app.discard_download(question.existing, true); [[fallthrough]];
        default: add_held_as_new(app, std::move(question.held)); return;
    }
}

void open_queue_pick(App& app, std::vector<std::uint64_t> ids, bool ask) {
    if (ids.empty()) return;
    app.list_changed = true;
    // Only one pick can be up. When another is already open, the ids go to the first queue without
    // a question, just as when `ask` is false.
    if (ask && !app.queue_pick) {
        QueuePick pick{std::move(ids), {}, 0, false};
        for (const auto& queue : app.queues) pick.queue_names.push_back(queue.name);
        app.queue_pick = std::move(pick);
        return;
    }
    if (app.queues.empty()) return;
    auto& first = app.queues.front().items;
    first.insert(first.end(), ids.begin(), ids.end());
}

// The choice is an index into the names copied when the pick opened, so the queue is found by
// name. With A and B offered and A deleted meanwhile, choice 1 still finds B, although B is now at
// index 0.
void apply_queue_pick(App& app, std::optional<QueueChoice> choice) {
    if (!app.queue_pick) return;
    QueuePick pick = std::move(*app.queue_pick);
    app.queue_pick.reset();
    if (!choice || choice->chosen >= pick.queue_names.size()) return;
    const std::string& name = pick.queue_names[choice->chosen];
    const auto queue = std::find_if(app.queues.begin(), app.queues.end(),
                                    [&](const model::Queue& q) { return q.name == name; });
    if (queue == app.queues.end()) {
        app.push_notice(i18n::tr("Download later"),
                        i18n::format_named(i18n::tr("The queue \"{queue}\" no longer exists; the downloads stay in the list."),
                                           {{"queue", name}}));
        return;
    }
    for (const std::uint64_t id : pick.ids) {
        // An id that already waits in this queue keeps its place and is not entered twice.
        if (std::find(queue->items.begin(), queue->items.end(), id) == queue->items.end()) queue->items.push_back(id);
    }
    app.list_changed = true;
    // The picked rows start within the queue's limit; the queue's older
    // rows stay as they were.
    if (choice->start_now) app.start_in_turn(pick.ids);
}

std::string cancel_waiting_text(std::size_t waiting) {
    return i18n::format_named(i18n::tr_n(waiting, "There is {n} more download waiting. Cancel it too?",
                                         "There are {n} more downloads waiting. Cancel them too?"),
                              {{"n", i18n::format_integer(waiting)}});
}

// While the dialog is still open the question stays; any other answer ends it, and only `chosen`
// goes on to reset the row.
void apply_redownload_answer(App& app, DialogAnswer answer) {
    if (answer == DialogAnswer::open || !app.redownload_question) return;
    // Read before the reset, which destroys the question that holds it.
    const std::uint64_t id = app.redownload_question->subject;
    app.redownload_question.reset();
    if (answer != DialogAnswer::chosen) return;
    model::Item* item = app.find_item(id);
    // The row is looked up now because it may have gone or changed since the question was put. One
    // that has a job, a torrent or a video is left alone, files included.
    if (!item || item->job || item->torrent || item->video) return;
    // Started before the old part file is gone, the new one could go with it.
    app.reset_to_start(*item);
    app.delete_download_files({item->dest, item->file_name, false}, id);
}

}  // namespace harvel::app
