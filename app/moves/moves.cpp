// Moving and renaming downloads: the pickers' questions and answers, the
// background move of a finished file, the rename a download carried to
// its end, and their answers applied on the window thread.

#include <algorithm>
#include <set>

#include "app/core/app.h"
#include "app/launch/spawn.h"
#include "app/moves/deferred_rename.h"
#include "app/moves/move_file.h"
#include "app/moves/move_jobs.h"
#include "app/moves/rename_blocker.h"
#include "app/torrents/torrent_control.h"
#include "engine/naming/destination.h"
#include "i18n/format_named.h"
#include "i18n/text_pieces.h"
#include "i18n/tr.h"
#include "logging/logger.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;

// Answers are only collected when `apply_finished_jobs` runs, so while anything is pending a
// repaint is asked for at this interval.
constexpr std::chrono::milliseconds jobs_repaint{200};
// How long the end of the session waits for each move or rename.
constexpr std::chrono::seconds pending_move_patience{2};
// Kept untranslated; each use passes it through `tr`.
constexpr std::string_view move_title = "Move/Rename";

// A bare "a.zip" has no parent path and gives ".", so the pickers get a folder to open in.
fs::path folder_of(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

// Compares text only: "/dl/./a" equals "/dl/a", but links are not resolved and letter case counts.
bool paths_equal(const fs::path& a, const fs::path& b) { return a.lexically_normal() == b.lexically_normal(); }

std::string moved_error_text(const std::string& error) {
    return i18n::format_named(i18n::tr("The file could not be moved: {error}"), {{"error", error}});
}

}  // namespace

void run_file_job(const char* name, std::function<MoveResult()> body, std::shared_ptr<ResultSlot<MoveResult>> slot,
                  const launch::ThreadStart& start) {
    // The job holds its own share of the slot, so the slot outlives the caller even if the list
    // entry is dropped before the answer comes.
    const auto started = start(name, [body = std::move(body), slot] { slot->fill(body()); });
    if (started) return;
    logging::logger("harvel::launch")->warn("{}: no thread to run it on: {}", name, started.error());
    // Filled on the calling thread, so the caller can queue the slot as usual and the failure
    // arrives like any other answer.
    slot->fill(std::unexpected(i18n::format_named(i18n::tr("no thread to run it on: {error}"),
                                                  {{"error", started.error()}})));
}

// The disk alone cannot tell two rows of one batch apart, since the first file may not have
// arrived yet. With "/dl/a.zip" already claimed, the next "a.zip" is asked for as "a (1).zip",
// then "a (2).zip". A name whose only dot comes first, such as ".profile", counts as all stem, so
// the number goes at its end.
fs::path unique_destination(const fs::path& folder, std::string_view name, const std::set<fs::path>& claimed) {
    const std::string whole(name);
    const auto dot = whole.rfind('.');
    const bool has_extension = dot != std::string::npos && dot != 0;
    const std::string stem = has_extension ? whole.substr(0, dot) : whole;
    const std::string extension = has_extension ? whole.substr(dot) : std::string{};
    fs::path candidate = engine::free_destination(folder, whole);
    for (int n = 1; claimed.contains(candidate); ++n) {
        candidate = engine::free_destination(folder, stem + " (" + std::to_string(n) + ")" + extension);
    }
    return candidate;
}

// The torrent folder and the written files are matched against the old `row.dest`, so that field
// must be replaced only after both.
void set_destination(model::Item& row, const fs::path& path) {
    if (path.has_filename()) {
        const std::string name = path.filename().string();
        // Once the name differs, it no longer counts as one taken from the address; a move that
        // keeps the name leaves the flag alone.
        if (name != row.file_name) row.name_from_url = false;
        row.file_name = name;
    }
    if (row.torrent && paths_equal(row.torrent->folder, row.dest)) row.torrent->folder = path;
    if (row.written_files) {
        for (auto& file : *row.written_files) {
            // With the old place "/dl/set" and the new one "/new/set", "/dl/set/a/b.bin" becomes
            // "/new/set/a/b.bin". A file that is the destination itself gives "." and takes the
            // new path whole. A file outside the old place begins with ".." and keeps its path.
            const fs::path relative = file.lexically_relative(row.dest);
            if (!relative.empty() && *relative.begin() != "..") file = relative == "." ? path : path / relative;
        }
    }
    row.dest = path;
    row.moved_away = false;
}

// A stopped download with some bytes is refused; with none there is no data to carry along, so
// changing the path is enough.
bool movable(const model::Item& row) {
    return !row.job && (row.status == model::Status::Complete || row.downloaded == 0);
}

void App::show_move_refused() {
    push_notice(i18n::tr(std::string(move_title)),
                     i18n::tr("Only a finished download, or one not started yet, can be moved. Stop it and finish it "
                              "first."));
}

void App::move_rename(std::uint64_t id) {
    const model::Item* row = find_item(id);
    if (!row) return;
    if (!movable(*row)) {
        show_move_refused();
        return;
    }
    ctx->request_picker({std::string(move_rename_picker), PickerRequest::Kind::SaveFile,
                         i18n::tr(std::string(move_title)), folder_of(row->dest), row->file_name});
    // The picker answers later and brings only a path, so the id waits here for `move_picked`.
    moves.target = id;
}

// One movable row is enough to open the picker, and the first such row decides the folder it
// starts in.
void App::move_many(const std::vector<std::uint64_t>& ids) {
    const model::Item* first = nullptr;
    for (std::uint64_t id : ids) {
        const model::Item* row = find_item(id);
        if (row && movable(*row)) {
            first = row;
            break;
        }
    }
    if (!first) {
        show_move_refused();
        return;
    }
    ctx->request_picker({std::string(move_many_picker), PickerRequest::Kind::Folder, i18n::tr(std::string(move_title)),
                         folder_of(first->dest), {}});
    // The full list is kept, unmovable rows included, so that `move_many_picked` can report those
    // it refuses.
    moves.many = ids;
}

void App::move_picked(const fs::path& path) {
    // Taking the id out empties the field, so a second answer without a new request moves nothing.
    if (auto id = std::exchange(moves.target, std::nullopt)) move_download(*id, path);
}

void App::move_many_picked(const fs::path& folder) {
    const std::vector<std::uint64_t> ids = std::exchange(moves.many, {});
    std::set<fs::path> claimed;
    bool refused = false;
    for (std::uint64_t id : ids) {
        // Rows are looked up and tested again because they may have gone or started running while
        // the picker was open.
        const model::Item* row = find_item(id);
        if (!row) continue;
        if (!movable(*row)) {
            refused = true;
            continue;
        }
        // A row already in the chosen folder is left alone, so it is not given a numbered name
        // beside itself.
        if (paths_equal(folder_of(row->dest), folder)) continue;
        const fs::path target = unique_destination(folder, row->file_name, claimed);
        claimed.insert(target);
        move_download(id, target);
    }
    list_changed = true;
    // Said once after the loop, however many rows were refused.
    if (refused) show_move_refused();
}

// A finished download needs its file moved in the background, and its row keeps the old path until
// `apply_move_answer`. A row with nothing downloaded just gets the new path at once.
void App::move_download(std::uint64_t id, fs::path new_path) {
    model::Item* row = find_item(id);
    if (!row || paths_equal(new_path, row->dest)) return;
    // The list file holds paths as UTF-8 text: such a row would fail every
    // later save, as an add of such a path would.
    if (!i18n::is_utf8(new_path.native())) {
        push_notice(i18n::tr(std::string(move_title)),
                         i18n::tr("The chosen name or folder is not valid UTF-8 text, which the download list can't "
                                  "keep. Choose another."));
        return;
    }
    if (row->status == model::Status::Complete) {
        row->log_line(i18n::tr("Moving the file..."));
        auto slot = ResultSlot<MoveResult>::make_empty();
        // The paths are captured by value, as the job runs apart from the row, which may change or
        // go meanwhile. The slot is passed as a copy, so it can still be queued below.
        run_file_job(
            "move",
            [from = row->dest, to = new_path]() -> MoveResult {
                if (auto error = move_file(from, to)) return std::unexpected(*error);
                return to;
            },
            slot);
        moves.moves.push_back({std::move(slot), id});
    } else if (row->downloaded == 0) {
        set_destination(*row, new_path);
        list_changed = true;
    }
}

// Ends a rename in either outcome. The wish is dropped even on failure, so a failed rename is not
// tried again by itself. The row may have been removed meanwhile; a failure is then still shown
// when `show` is set. `sharing_error` comes with a rename that worked, and is logged apart from
// it.
void App::finish_move(std::uint64_t id, MoveResult result, std::optional<std::string> sharing_error, bool show) {
    model::Item* row = find_item(id);
    if (!result) {
        const std::string text = moved_error_text(result.error());
        if (row) {
            row->rename_on_complete.reset();
            row->log_line(text);
        }
        if (show) push_notice(i18n::tr(std::string(move_title)), text);
    } else if (row) {
        row->rename_on_complete.reset();
        set_destination(*row, *result);
    }
    list_changed = true;
    if (sharing_error && row) {
        row->log_line(i18n::format_named(i18n::tr("Sharing stopped: {error}"), {{"error", *sharing_error}}));
    }
}

std::optional<std::string_view> App::rename_blocker(const model::Item& row) const {
    // The qualifier is needed: inside the class the plain name finds this member, not the free
    // function.
    return app::rename_blocker(row, downloads_folder, settings, items);
}

// True only when a rename was started whose answer is still to come. A blocked rename loses its
// wish and leaves the reason in the row's log.
bool App::apply_deferred_rename(std::uint64_t id) {
    model::Item* row = find_item(id);
    if (!row || !row->rename_on_complete) return false;
    if (auto reason = rename_blocker(*row)) {
        row->rename_on_complete.reset();
        row->log_line(i18n::tr(std::string(*reason)));
        list_changed = true;
        return false;
    }
    if (row->torrent) return relist_torrent_row(*row);
    // The wish stays until the rename answers (`finish_move`): a list saved
    // meanwhile keeps it, so a stop before the answer loses nothing.
    const std::string wanted = *row->rename_on_complete;
    auto slot = ResultSlot<MoveResult>::make_empty();
    run_file_job(
        "rename",
        [path = row->dest, wanted, single = owns_folder(*row),
         written = row->written_files.value_or(std::vector<fs::path>{})] {
            return rename_finished_download(path, wanted, single, written);
        },
        slot);
    moves.renames.push_back({std::move(slot), id});
    list_changed = true;
    return true;
}

// False covers three cases: without a controller the wish simply stays, with nothing to rename it
// is cleared, and with the torrent busy the id is queued for `apply_deferred_rename` to try again.
bool App::relist_torrent_row(model::Item& row) {
    TorrentControl* control = torrent_control();
    if (!control) return false;
    const bool is_folder = owns_folder(row);
    auto plan = plan_rename(row.dest, *row.rename_on_complete, is_folder);
    if (!plan) {
        // Nothing to rename: the wish is done.
        finish_move(row.id, row.dest, std::nullopt, true);
        return false;
    }
    auto slot = ResultSlot<TorrentRenamed>::make_empty();
    if (control->relist(listed_keys(), *row.torrent, row.dest, std::move(*plan), is_folder,
                        settings.torrent_keep_sharing, slot)) {
        // A task works on the torrent: asked again once it is done.
        deferred_renames.push_back(row.id);
        return false;
    }
    // Reached only when the controller took the job; queuing the slot earlier would leave an entry
    // waiting for an answer in the busy case.
    moves.torrent_renames.push_back({std::move(slot), row.id});
    list_changed = true;
    return true;
}

// A path means the rename itself worked, so an error beside it concerns only the sharing. Without
// a path the error is the rename's own, with empty text if none was given.
void App::finish_torrent_rename(std::uint64_t id, TorrentRenamed renamed, bool show) {
    if (renamed.path) {
        finish_move(id, *renamed.path, std::move(renamed.error), show);
    } else {
        finish_move(id, std::unexpected(renamed.error.value_or(std::string())), std::nullopt, show);
    }
}

// Unlike `finish_move`, this leaves `rename_on_complete` alone: a move does not settle a pending
// rename.
void App::apply_move_answer(std::uint64_t id, MoveResult result, bool show) {
    model::Item* row = find_item(id);
    if (!result) {
        if (row) row->log_line(i18n::tr("The file could not be moved"));
        if (show) push_notice(i18n::tr(std::string(move_title)), moved_error_text(result.error()));
    } else if (row) {
        set_destination(*row, *result);
        list_changed = true;
    }
}

void App::finish_pending_moves(std::optional<Instant> deadline) {
    // Worked out anew for each job, so the waits together respect the deadline. With five seconds
    // left and three jobs that never answer, they wait about 2, 2 and 1 seconds; past the deadline
    // the wait is zero. Without a deadline each job gets the full two seconds.
    const auto patience = [&]() -> std::chrono::nanoseconds {
        if (!deadline) return pending_move_patience;
        const auto left = std::max(*deadline - clock->now(), Clock::Instant::duration::zero());
        return std::min<std::chrono::nanoseconds>(pending_move_patience, left);
    };
    // The lists are emptied whether or not the jobs answer. A rename that does not answer in time
    // keeps its wish in the row, because `finish_move` never ran for it. Notices are off; failures
    // go to the row's log.
    for (RunningJob& job : std::exchange(moves.moves, {})) {
        if (auto done = job.slot->take_within(patience())) apply_move_answer(job.id, std::move(*done), false);
    }
    for (RunningJob& job : std::exchange(moves.renames, {})) {
        if (auto done = job.slot->take_within(patience())) finish_move(job.id, std::move(*done), std::nullopt, false);
    }
    for (TorrentRenameJob& job : std::exchange(moves.torrent_renames, {})) {
        if (auto done = job.slot->take_within(patience())) finish_torrent_rename(job.id, std::move(*done), false);
    }
}

void App::apply_finished_jobs() {
    // Moves are applied first, so a deferred rename started below works from the path the file has
    // now.
    std::erase_if(moves.moves, [&](RunningJob& job) {
        auto done = job.slot->take();
        if (!done) return false;
        apply_move_answer(job.id, std::move(*done), true);
        return true;
    });
    // Taken out before the loop because `apply_deferred_rename` can put an id back when its
    // torrent is still busy; that id then waits for the next pass.
    const std::vector<std::uint64_t> deferred = std::exchange(deferred_renames, {});
    for (std::uint64_t id : deferred) {
        const bool running = std::any_of(moves.renames.begin(), moves.renames.end(),
                                         [id](const RunningJob& job) { return job.id == id; }) ||
                             std::any_of(moves.torrent_renames.begin(), moves.torrent_renames.end(),
                                         [id](const TorrentRenameJob& job) { return job.id == id; });
        // An id whose rename is already running is dropped from the queue, so two jobs never work
        // on one download's file.
        if (!running) apply_deferred_rename(id);
    }
    // Comes after the deferred renames, so one whose thread could not start, and whose slot is
    // therefore already filled, is answered in this same pass.
    std::erase_if(moves.renames, [&](RunningJob& job) {
        auto done = job.slot->take();
        if (!done) return false;
        finish_move(job.id, std::move(*done), std::nullopt, true);
        // Extraction waits for the rename's answer, so that it is offered the row's final path. A
        // failed rename releases it too, with the old path.
        if (extract_queue.after_rename.erase(job.id) > 0) offer_for_extraction(job.id);
        return true;
    });
    std::erase_if(moves.torrent_renames, [&](TorrentRenameJob& job) {
        auto done = job.slot->take();
        if (!done) return false;
        finish_torrent_rename(job.id, std::move(*done), true);
        return true;
    });
    // With nothing left to wait for, no further repaint is asked for.
    if (!moves.moves.empty() || !moves.renames.empty() || !moves.torrent_renames.empty() || !deferred_renames.empty()) {
        ctx->request_repaint_after(jobs_repaint);
    }
}

}  // namespace harvel::app
