/*
 * Runs the add-torrent window's life around its drawing: opening it, feeding it answers, checking
 * for files already there, and closing it with or without a choice. One window is open at a time,
 * and links that come meanwhile wait in a queue. Clipboard, lookup and disk answers are polled for
 * without blocking, and a wake asks for the frame that looks again. Closing wakes the window when
 * links wait, and open_next_waiting_torrent then opens the next one after a gap.
 */
#include "app/dialogs/add_torrent_outcomes.h"

#include <algorithm>

#include <asio/post.hpp>

#include "app/core/app.h"
#include "app/torrents/torrent_control.h"
#include "app/watch/clipboard_service.h"
#include "engine/async/blocking_pool.h"
#include "engine/naming/unicode_text.h"
#include "i18n/tr.h"
#include "logging/logger.h"
#include "model/categories/absolute_folder.h"
#include "model/categories/category_folders.h"
#include "model/settings/merge.h"
#include "torrent/intake/torrent_targets.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;

const model::Category torrents_category{model::CategoryKind::Torrents};

std::string torrents_folder_text(const App& app) {
    return model::category_folder(torrents_category, app.downloads_folder, app.settings.category_dirs).string();
}

// The request's own address, fetched with what came with it.
std::optional<TorrentAddressSource> torrent_request_fetch(const App& app, const std::string& link,
                                                  const std::optional<ipc::IpcRequest>& request) {
    if (!request) return std::nullopt;
    auto address = engine::Url::parse(link);
    // Magnet links and anything else that isn't http or https have nothing to fetch and give no
    // source.
    if (!address || (address->scheme() != "http" && address->scheme() != "https")) return std::nullopt;
    auto [options, headers] = app.download_options(*address, std::nullopt, *request, true);
    return TorrentAddressSource{std::move(options), std::move(headers), std::move(*address)};
}

}  // namespace

void open_add_torrent(App& app, std::optional<std::string> link, std::optional<ipc::IpcRequest> request,
                      std::optional<std::uint64_t> asked_row) {
    if (app.torrent_dialog) {
        // With the window open, a call without a link changes nothing, and a link already shown or
        // already waiting isn't queued twice.
        if (!link || *link == app.torrent_dialog->entry ||
            std::ranges::any_of(app.waiting_torrents, [&](const WaitingTorrent& w) { return w.link == *link; })) {
            return;
        }
        app.waiting_torrents.push_back({std::move(*link), std::move(request), asked_row});
        logging::logger("harvel::app")
            ->info("the add-torrent window is open; {} torrent(s) wait", app.waiting_torrents.size());
        return;
    }
    AddTorrentDialog dialog;
    dialog.torrents_folder = torrents_folder_text(app);
    dialog.folder = dialog.torrents_folder;
    dialog.listed = app.listed_keys();
    // The row that holds the link while it is asked about is not the list's yet.
    if (const model::Item* asked = asked_row ? app.find_item(*asked_row) : nullptr; asked && asked->torrent) {
        dialog.listed.erase(asked->torrent->hash);
    }
    dialog.asked_row = asked_row;
    dialog.wake = app.window_wake();
    // Reset at each opening, so that the next waiting torrent gets its gap again.
    app.torrent_dialog_gap = false;
    if (!link) {
        // Without a link the window opens at once, and the clipboard's text follows through
        // take_add_torrent_answers.
        dialog.clipboard_request = clipboard::ask();
        app.torrent_dialog = std::move(dialog);
        return;
    }
    dialog.request = torrent_request_fetch(app, *link, request);
    dialog.entry = std::move(*link);
    // The dialog is moved to its place before the lookup starts, because start_lookup must work on
    // the stored object and not on the local one.
    app.torrent_dialog = std::move(dialog);
    start_lookup(*app.torrent_dialog, app.clock->now(), add_torrent_spawn(app));
}

LookupSpawn add_torrent_spawn(App& app) {
    // Holds app by reference, so the returned function mustn't outlive it.
    return [&app](LookupStart start) {
        // When current_settings is set, the address's options and headers are built anew from the
        // settings of this moment and an empty request, and replace those it came with.
        if (auto* address = std::get_if<TorrentAddressSource>(&start.source); address && start.current_settings) {
            auto [options, headers] = app.download_options(address->address, std::nullopt, ipc::IpcRequest{}, true);
            address->options = std::move(options);
            address->headers = std::move(headers);
        }
        TorrentControl* control = app.torrent_control();
        if (!control) {
            // Fills the slot with an error, so that the waiting dialog gets an answer even though
            // no lookup starts.
            start.slot->fill_and_wake(i18n::tr("the torrent session could not start"), app.window_wake());
            return;
        }
        start_add_torrent_lookup(app.runtime(), {.source = std::move(start.source),
                                                 .handles = control->handles(),
                                                 .listed = app.listed_keys(),
                                                 .slot = std::move(start.slot),
                                                 .unreadable_message = i18n::tr("Enter a magnet link or choose a .torrent file"),
                                                 .wake = app.window_wake(),
                                                 .limit = add_torrent_lookup_limit,
                                                 .progress = std::move(start.progress),
                                                 .stop = std::move(start.stop)});
    };
}

void take_add_torrent_answers(App& app) {
    if (!app.torrent_dialog) return;
    AddTorrentDialog& dialog = *app.torrent_dialog;
    // The clipboard goes first because its text can start a lookup; while there is no answer yet,
    // the next call asks again.
    if (dialog.clipboard_request) {
        if (auto answer = clipboard::take_answer(*dialog.clipboard_request)) {
            take_clipboard_text(dialog, *answer, app.clock->now(), add_torrent_spawn(app));
        }
    }
    take_lookup_answer(dialog);
}

void close_add_torrent(App& app, bool keeps_file) {
    if (app.torrent_dialog) {
        stop_lookup(*app.torrent_dialog);
        app.drop_asked_row(app.torrent_dialog->asked_row, keeps_file);
    }
    app.torrent_dialog.reset();
    app.existing_files = {};
    if (!app.waiting_torrents.empty()) app.window_wake()();
}

// Called repeatedly until a pending choice is settled. 2 means nothing to go ahead with, either
// not yet or because the user declined; another value is the pending choice, free to proceed. With
// pending 1 and three files found, the question shows the first and counts 2 others; answer 1
// returns 1, and a different answer returns 2.
std::uint8_t check_existing_files(App& app, AddTorrentDialog& dialog) {
    ExistingFilesCheck& check = dialog.files_check;
    if (check.pending == 2 || !dialog.info) return 2;
    // answer is a copy, so a check.pending passed in survives the clear.
    const auto finish = [&check](std::uint8_t answer) {
        check.clear();
        return answer;
    };
    // An unset found means the disk check hasn't started. The job takes its own copies of the
    // torrent info and folder, since the dialog may be gone by the time it runs.
    if (!check.found) {
        check.found = ResultSlot<std::vector<fs::path>>::make_empty();
        check.folder = model::absolute_folder(std::string(engine::trim_white_space(dialog.folder)));
        asio::post(engine::blocking_pool(), [found = check.found, info = *dialog.info, folder = check.folder,
                                             wake = dialog.wake] {
            found->fill_and_wake(torrent::torrent_file_targets(info, folder), wake);
        });
        return 2;
    }
    if (!check.asked) {
        const auto there = check.found->peek();
        if (!there) return 2;
        if (there->empty()) return finish(check.pending);
        app.existing_files = {.question = ExistingFilesQuestion{.path = there->front().string(),
                                                                .others = there->size() - 1},
                              .answer = std::nullopt};
        check.asked = true;
        return 2;
    }
    if (app.existing_files.question || !app.existing_files.answer) return 2;
    // Taken out as it is read, so one answer can't settle a later question.
    const std::uint8_t answer = *std::exchange(app.existing_files.answer, std::nullopt);
    return finish(answer == 1 ? check.pending : std::uint8_t{2});
}

void apply_add_torrent_choice(App& app, AddTorrentOutcome outcome) {
    // Row ids start at 1: 0 is no held row.
    const std::uint64_t asked = app.torrent_dialog ? app.torrent_dialog->asked_row.value_or(0) : 0;
    // The held row's .torrent is the one the window adds: it stays kept.
    const model::Item* asked_row = asked != 0 ? app.find_item(asked) : nullptr;
    // asked_row isn't used after this call: dropping the held row may take the item away, so the
    // id is looked up again below.
    close_add_torrent(app, asked_row && asked_row->torrent && asked_row->torrent->hash == outcome.torrent.info_hash);
    if (app.settings.change_folder_on_last &&
        model::remember_category_folder(app.settings, torrents_category, outcome.folder, app.downloads_folder)) {
        app.list_changed = true;
    }
    // The row that held the link, started from the list meanwhile, is the
    // torrent's one row: the window adds no second.
    if (const model::Item* held = asked != 0 ? app.find_item(asked) : nullptr;
        held && held->torrent && held->torrent->hash == outcome.torrent.info_hash) {
        selection::select_only(app.selection, held->id);
        return;
    }
    app.add_torrent_choice(std::move(outcome));
}

void open_next_waiting_torrent(App& app) {
    if (app.torrent_dialog) return;
    if (app.waiting_torrents.empty()) return;
    // The first call after a window closed finds the flag false, sets it, wakes and returns; the
    // next finds it true and opens the window, which sets it back to false.
    if (!std::exchange(app.torrent_dialog_gap, true)) {
        app.window_wake()();  // the frame after this one opens it
        return;
    }
    // Moved out before pop_front, which destroys the queue's own entry.
    WaitingTorrent next = std::move(app.waiting_torrents.front());
    app.waiting_torrents.pop_front();
    open_add_torrent(app, std::move(next.link), std::move(next.request), next.asked_row);
}

}  // namespace harvel::app
