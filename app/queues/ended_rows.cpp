// What the progress stage does with the rows that ended in this frame:
// failures counted and sent to their queues' ends, finished rows out of
// the normal queues, the "Download complete" dialogs, the one report of a
// group that ended, and the end of a timed snooze.

#include <algorithm>
#include <map>
#include <utility>

#include "app/core/app.h"
#include "app/core/start_over.h"
#include "app/queues/completion_records.h"
#include "logging/logger.h"

namespace harvel::app {
namespace {

// How long a snooze choice lasts and how the log names it. The 0 of the last entry is not used as
// a length: `snooze_complete` handles that choice on its own.
struct SnoozeLength {
    std::int64_t seconds;
    std::string_view name;
};
// By `SnoozeChoice`; the last lasts until the program starts again.
constexpr std::array<SnoozeLength, 4> snooze_lengths{{
    {1800, "For 30 minutes"},
    {3600, "For 1 hour"},
    {28800, "For 8 hours"},
    {0, "Until Harvel restarts"},
}};

// Caps one repaint wait, so a long snooze is checked again along the way: with 1800 s left the
// wait is 60 s, with 20 s left it is 20 s.
constexpr std::chrono::seconds longest_snooze_wait{60};

std::shared_ptr<spdlog::logger> log() { return logging::logger("harvel::app"); }

}  // namespace

// Counts one more failure and moves the row to the back of the queues; `react_to_ended_rows`
// erases the count when the download completes. A row's group is put under watch, so that
// `report_groups` looks at it even when nothing in it finished.
void App::note_failure(std::uint64_t id) {
    const model::Item* row = find_item(id);
    if (row && row->group) watched_groups.insert(*row->group);
    FailureCount& count = failures[id];
    count.last = clock->now();
    ++count.count;
    for (auto& queue : queues) queue.move_to_back(id);
}

// Has to run before `report_ended_rows` in a frame: the group members noted here are what keeps
// that method from opening a dialog for each of them.
void App::react_to_ended_rows() {
    for (std::uint64_t id : completed_this_frame) {
        const model::Item* row = find_item(id);
        if (!row || !row->group) continue;
        watched_groups.insert(*row->group);
        finished_group_members.insert(id);
    }
    for (std::uint64_t id : failed_this_frame) {
        // When this answers true the failure is not counted, and `note_failure` does not send the
        // row to the back.
        if (!start_over_refused_resume(*this, id)) note_failure(id);
    }
    for (std::uint64_t id : completed_this_frame) {
        failures.erase(id);
        // While the dialog is open the offer is put off; `offer_after_file_info` takes the id up
        // later.
        if (file_info_open_for(id)) {
            extract_queue.after_file_info.insert(id);
        } else {
            offer_once_named(id);
        }
        for (auto& queue : queues) {
            // A sync queue keeps its finished rows; the others drop them.
            if (!queue.sync) std::erase(queue.items, id);
        }
        list_changed = true;
    }
}

void App::offer_once_named(std::uint64_t id) {
    // The archive is offered once its file has its final name.
    if (apply_deferred_rename(id)) {
        extract_queue.after_rename.insert(id);
    } else {
        offer_for_extraction(id);
    }
}

void App::offer_after_file_info() {
    // The set is swapped out first, so ids added while the loop runs would go into a fresh set and
    // not disturb it.
    for (const std::uint64_t id : std::exchange(extract_queue.after_file_info, {})) {
        // A row the dialog dropped, or sent to download again, has nothing
        // to offer now.
        const model::Item* row = find_item(id);
        if (row && row->status == model::Status::Complete && !file_info_open_for(id)) offer_once_named(id);
    }
}

// Asks the window of each completed row, group members included, before deciding on a dialog. One
// opens only when the window allows it, no queue started the download, no group reports it and its
// file info is closed.
void App::report_ended_rows() {
    for (std::uint64_t id : completed_this_frame) {
        // The window's choice first: it may end the run or turn off.
        const bool dialog = complete_progress_window(id);
        // A queue's downloads end without one: the queue's own end is told.
        const bool from_queue = started_by_queue.erase(id) > 0;
        if (finished_group_members.erase(id) > 0) continue;  // its group reports it
        if (dialog && !from_queue && !file_info_open_for(id)) open_complete_dialog(id);
    }
    // Failed rows lose the mark too, so it does not carry over to a later run started by hand.
    for (std::uint64_t id : failed_this_frame) started_by_queue.erase(id);
    if (!watched_groups.empty()) report_groups();
    end_snooze_when_due();
}

// Reports a group once none of its members is still to come. The rows are sorted into groups
// before anything is reported, as one open member holds the whole group back; a watched group that
// is still open stays watched for a later frame.
void App::report_groups() {
    std::unordered_set<std::uint64_t> in_running_queues;
    for (const auto& queue : queues) {
        if (queue.running) in_running_queues.insert(queue.items.begin(), queue.items.end());
    }
    struct Ending {
        bool open = false;
        std::vector<std::uint64_t> finished;
        std::vector<std::uint64_t> failed;
    };
    std::map<std::uint64_t, Ending> groups;  // ascending group number
    // Makes an entry even for a group whose rows are all gone, so that the loop below can end its
    // watch.
    for (std::uint64_t group : watched_groups) groups[group];
    for (const auto& row : items) {
        const auto member = group_member_state(*this, in_running_queues, row);
        if (!member) continue;
        Ending& ending = groups[member->group];
        switch (member->state) {
        case GroupMemberState::ToCome:
            ending.open = true;
            break;
        case GroupMemberState::Finished:
            ending.finished.push_back(member->id);
            break;
        case GroupMemberState::Failed:
            ending.failed.push_back(member->id);
            break;
        case GroupMemberState::Idle:
            break;
        }
    }
    for (auto& [group, ending] : groups) {
        if (ending.open) continue;
        // The loop runs over `groups`, so erasing from `watched_groups` does not disturb it. A
        // group without finished or failed rows ends here with no report.
        watched_groups.erase(group);
        if (ending.finished.empty() && ending.failed.empty()) continue;
        for (const auto* ids : {&ending.finished, &ending.failed}) {
            for (std::uint64_t id : *ids) {
                // The reported rows leave the group, so a later pass does not count them for it
                // again.
                if (model::Item* row = find_item(id)) row->group.reset();
                finished_group_members.erase(id);
            }
        }
        list_changed = true;
        log()->info("group {} done: {} finished, {} failed", group, ending.finished.size(), ending.failed.size());
        if (snoozed_now()) {
            // Failures are not counted: 3 finished and 1 failed add 3.
            finished_while_snoozed += static_cast<std::uint32_t>(ending.finished.size());
        } else if (settings.show_complete) {
            // A single finished download gets the ordinary dialog instead of the group's.
            if (ending.finished.size() == 1 && ending.failed.empty()) {
                open_complete_dialog(ending.finished.front());
            } else {
                group_complete_dialogs.push_back(
                    group_dialog_of(group, std::move(ending.finished), std::move(ending.failed), items));
            }
        }
    }
}

// The end itself is no longer snoozed, matching the `>=` in `end_snooze_when_due`: with the end at
// 5000, 4999 is snoozed and 5000 is not.
bool App::snoozed_now() const {
    return complete_snoozed_for_run || (complete_snooze && clock->local_now_secs() < *complete_snooze);
}

void App::end_snooze_when_due() {
    // A snooze for the whole run also returns here, as `snooze_complete` leaves it no end time.
    if (!complete_snooze) return;
    const std::int64_t now = clock->local_now_secs();
    if (now >= *complete_snooze) {
        log()->info("download complete: the snooze is over");
        complete_snooze.reset();
        finished_while_snoozed = 0;
        settings.complete_snoozed_until.reset();
        list_changed = true;
        return;
    }
    ctx->request_repaint_after(std::min<std::chrono::milliseconds>(std::chrono::seconds(*complete_snooze - now),
                                                                   longest_snooze_wait));
}

// While snoozed the download is only counted, without looking up its row; otherwise a row that is
// gone opens nothing.
void App::open_complete_dialog(std::uint64_t id) {
    if (snoozed_now()) {
        ++finished_while_snoozed;
        return;
    }
    if (const model::Item* row = find_item(id)) complete_dialogs.push_back(complete_dialog_of(*row));
}

void App::snooze_complete(SnoozeChoice choice) {
    // `at` throws for a choice outside the table.
    const SnoozeLength& length = snooze_lengths.at(static_cast<std::size_t>(choice));
    if (choice == SnoozeChoice::UntilRestart) {
        complete_snoozed_for_run = true;
        complete_snooze.reset();
        settings.complete_snoozed_until.reset();
    } else {
        // One hour chosen at 10000 ends at 13600. The end is put in the settings as well, whereas
        // the run-long choice clears it there.
        const std::int64_t until = clock->local_now_secs() + length.seconds;
        complete_snoozed_for_run = false;
        complete_snooze = until;
        settings.complete_snoozed_until = until;
    }
    finished_while_snoozed = 0;
    list_changed = true;
    log()->info("download complete snoozed: {}", length.name);
}

// Gives the rows a common group number, the first id: {7, 9, 12} makes group 7. Fewer than two ids
// make no group, and a row already in another group moves to the new one.
void App::group_items(const std::vector<std::uint64_t>& ids) {
    if (ids.size() < 2) return;
    const std::unordered_set<std::uint64_t> members(ids.begin(), ids.end());
    for (auto& row : items) {
        if (members.contains(row.id)) row.group = ids.front();
    }
    list_changed = true;
}

}  // namespace harvel::app
