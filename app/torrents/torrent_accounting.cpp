// The torrent step of the frame's 2-second stages: the outcomes of the
// users' actions written into the rows' logs, the rows kept in step with
// the session (uploaded bytes, sharing time, the sharing goals, the ends
// of data checks), the file choices held back by them handed over, and an
// idle session let go. A pass that finds the session's table and the list
// as the last pass left them reads no entry again: it only counts the
// sharing time and its goals.

#include <algorithm>
#include <map>

#include "app/core/app.h"
#include "app/torrents/sharing_state.h"
#include "app/helpers/torrent_rows.h"
#include "app/torrents/torrent_control.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "model/display_texts.h"
#include "torrent/session/engine_calls.h"
#include "torrent/watch/torrent_table.h"

namespace harvel::app {
namespace {

// Uploaded bytes and sharing time can change on each pass. Raising list_changed every time would
// also make account_torrents read all entries again, so such changes are gathered for longer than
// this gap.
constexpr std::chrono::seconds counter_save_gap{9};
constexpr std::chrono::seconds idle_for{59};

// Joins one lambda per action type into a single visitor. std::visit needs a match for each
// alternative, so an action type added to the variant without a lambda in done_text and
// failed_text stops the build.
template <typename... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

// The count matters for added trackers alone. The empty text for ChooseFiles is never logged, as
// take_torrent_outcomes leaves that outcome before calling this.
std::string done_text(const torrent::TorrentAction& action, std::uint64_t count) {
    return std::visit(
        Overloaded{[](const torrent::Recheck&) { return i18n::tr("Checking every piece again"); },
                   [](const torrent::Reannounce&) {
                       return i18n::tr("Asked the trackers for peers again");
                   },
                   [&](const torrent::AddTrackers&) {
                       if (count == 0) return i18n::tr("No tracker added: it has them already");
                       return i18n::format_named(
                           i18n::tr_n(count, "{n} tracker added", "{n} trackers added"),
                           {{"n", i18n::format_integer(count)}});
                   },
                   [](const torrent::ChooseFiles&) { return std::string(); }},
        action);
}

std::string failed_text(const torrent::TorrentAction& action, const std::string& error) {
    const std::string_view pattern =
        std::visit(Overloaded{[](const torrent::Recheck&) { return "Recheck failed: {error}"; },
                              [](const torrent::Reannounce&) { return "Reannounce failed: {error}"; },
                              [](const torrent::AddTrackers&) { return "The trackers could not be added: {error}"; },
                              [](const torrent::ChooseFiles&) { return "The files could not be chosen: {error}"; }},
                   action);
    return i18n::format_named(i18n::tr(pattern), {{"error", error}});
}

// The row's peers and upload speed, 0 without a snapshot; true when
// either changed.
bool set_torrent_figures(model::Item& row, const torrent::TorrentSnapshot* snapshot) {
    const std::uint64_t peers = snapshot ? snapshot->live_peers : 0;
    const double upload_speed = snapshot ? snapshot->upload_speed : 0;
    if (row.torrent_peers == peers && row.torrent_upload_speed == upload_speed) return false;
    row.torrent_peers = peers;
    row.torrent_upload_speed = upload_speed;
    return true;
}

}  // namespace

// Events are taken and logged before the session is asked for, so outcomes reach the rows even
// when there is no session. An event whose row has left the list is dropped.
void App::take_torrent_outcomes(TorrentControl& control) {
    for (torrent::TorrentEvent& event : control.take_events()) {
        model::Item* row = torrent_row_of(items, event.key);
        if (!row) continue;
        std::string line;
        if (const auto* done = std::get_if<torrent::ActionDone>(&event.outcome)) {
            // The flag says whether the check's end is logged. A recheck sets it to true even over
            // an entry left by a file choice.
            if (std::holds_alternative<torrent::Recheck>(event.action)) torrent_state.pending_checks[event.key] = true;
            // A file choice that worked logs nothing, but its entry makes apply_check_end bring
            // the row's size, downloaded bytes and status up to date.
            if (std::holds_alternative<torrent::ChooseFiles>(event.action)) {
                // A recheck's outcome still to come stays logged.
                torrent_state.pending_checks.try_emplace(event.key, false);
                continue;
            }
            line = done_text(event.action, done->count);
        } else {
            line = failed_text(event.action, std::get<torrent::ActionFailed>(event.outcome).error);
        }
        row->log_line(std::move(line));
        list_changed = true;
    }
    // The trackers and web seeds the session left out, and why.
    const torrent::SharedSession session = control.session();
    if (!session) return;
    const auto has_row = [this](const std::string& key) { return torrent_row_of(items, key) != nullptr; };
    for (auto& [key, lines] : torrent::take_row_notes(*session, has_row)) {
        model::Item* row = torrent_row_of(items, key);
        for (std::string& line : lines) row->log_line(std::move(line));
        list_changed = true;
    }
}

void App::account_torrents(TorrentControl& control, std::uint64_t seconds) {
    const torrent::SharedSession session = control.session();
    if (!session) {
        // With no session there is nothing to wait for or compare with: dropping last_read makes
        // the first pass of the next session read every entry. figures_cleared lets the rows'
        // peers and speed be zeroed once, not on each pass.
        torrent_state.pending_checks.clear();
        torrent_state.live.clear();
        torrent_state.last_read.reset();
        if (torrent_state.figures_cleared) return;
        for (const std::size_t place : torrent_state.rows.places()) {
            if (set_torrent_figures(items[place], nullptr)) ++torrent_state.figures_changes;
        }
        torrent_state.figures_cleared = true;
        return;
    }
    torrent_state.figures_cleared = false;
    torrent::TorrentTable& table = torrent::session_table(*session);
    // Noted before any entry is read. If this pass itself raises list_changed, say for a goal
    // reached, the next pass sees a different value and reads the entries again.
    const TorrentTickState::ReadPass now_seen{.session = session.get(),
                                              .generation = torrent::table_generation(table),
                                              .list_changes = list_changed.raised(),
                                              .row_finds = torrent_state.rows.finds(),
                                              .entries = {}};
    const auto& last = torrent_state.last_read;
    // The row finds have to match too: the entries kept in last_read line up with the rows' places
    // by index, and are usable only while those places stand.
    const bool as_read = last && last->session == now_seen.session && last->generation == now_seen.generation &&
                         last->list_changes == now_seen.list_changes && last->row_finds == now_seen.row_finds;
    const SharingGoals goals = sharing_goals(settings);
    bool counters_changed = false;
    if (as_read) {
        counters_changed = count_sharing_time(control, goals, seconds);
    } else {
        // Set before the call, because read_torrent_entries stores the entries it read into
        // last_read.
        torrent_state.last_read = now_seen;
        counters_changed = read_torrent_entries(control, table, goals, seconds);
    }
    const Instant now = clock->now();
    // The rows already hold the new counts; this only delays the list's change mark. With passes 2
    // seconds apart after a mark at 0, those at 2 to 8 stay quiet and the one at 10 raises it, as
    // 10 is over 9.
    if (counters_changed && now - torrent_state.last_counter_save > counter_save_gap) {
        torrent_state.last_counter_save = now;
        list_changed = true;
    }
}

// The full pass: the live table, the own limits and the kept entries are rebuilt from scratch, so
// rows that are gone leave nothing behind in them.
bool App::read_torrent_entries(TorrentControl& control, torrent::TorrentTable& table, const SharingGoals& goals,
                               std::uint64_t seconds) {
    std::map<std::uint64_t, TorrentLive> live;
    std::vector<TorrentControl::OwnLimit> own_limits;
    own_limits.reserve(torrent_state.rows.places().size());
    std::vector<torrent::SharedEntry> read;
    read.reserve(torrent_state.rows.places().size());
    bool counters_changed = false;
    for (const std::size_t place : torrent_state.rows.places()) {
        model::Item& row = items[place];
        model::TorrentSpec& row_torrent = *row.torrent;
        // Shared, not copied: every row is read each pass.
        read.push_back(torrent::torrent_entry(table, row_torrent.hash));
        const torrent::TorrentSnapshot* snapshot = read.back() ? &read.back()->snapshot : nullptr;
        if (set_torrent_figures(row, snapshot)) ++torrent_state.figures_changes;
        if (!snapshot) {
            control.keep_counter(row_torrent.hash);
            continue;
        }
        // Phase 0 is a check under way; torrent_session_busy looks for the value kept here and
        // holds the session while there is one.
        const bool checking = snapshot->phase == 0;
        live[row.id] = {checking ? std::optional(std::pair(snapshot->progress, snapshot->total_bytes)) : std::nullopt};
        if (const std::uint64_t grown = control.counter_increase(row_torrent.hash, snapshot->uploaded_bytes); grown > 0) {
            row_torrent.uploaded += grown;
            counters_changed = true;
        }
        if (!row.job) own_limits.push_back({row_torrent.hash, row_torrent.upload_limit});
        // The |= evaluates its right side even when the flag is already true; a || would skip the
        // accounting of the rows after the first change.
        counters_changed |= account_sharing(control, row, *snapshot, goals, seconds);
    }
    control.set_own_limits(std::move(own_limits));
    torrent_state.live = std::move(live);
    control.forget_unseen_counters();
    torrent_state.last_read->entries = std::move(read);
    return counters_changed;
}

// The light pass: the snapshots are those of the last full read, with the table unchanged since,
// so only time is added and the goals are looked at again.
bool App::count_sharing_time(TorrentControl& control, const SharingGoals& goals, std::uint64_t seconds) {
    bool counters_changed = false;
    const std::vector<std::size_t>& places = torrent_state.rows.places();
    for (std::size_t index = 0; index < places.size(); ++index) {
        const torrent::SharedEntry& entry = torrent_state.last_read->entries[index];
        if (entry) counters_changed |= account_sharing(control, items[places[index]], entry->snapshot, goals, seconds);
    }
    return counters_changed;
}

bool App::account_sharing(TorrentControl& control, model::Item& row, const torrent::TorrentSnapshot& snapshot,
                          const SharingGoals& goals, std::uint64_t seconds) {
    model::TorrentSpec& row_torrent = *row.torrent;
    const bool sharing = snapshot.phase == 2;
    bool counted = false;
    // The time is added before the goals are asked, so a goal can be met by the very seconds of
    // this pass. A pass of 0 whole seconds still looks at the goals.
    if (sharing && seconds > 0) {
        row_torrent.seeded_secs += seconds;
        counted = true;
    }
    if (sharing) {
        if (const auto reached = goal_reached(goals, row_torrent, snapshot.have_bytes)) {
            control.let_go(row_torrent.hash);
            if (*reached == GoalReached::Ratio) {
                // Uploaded bytes over the bytes held, not over the torrent's full size: 3,000,000
                // over 2,000,000 is 1.5.
                const double ratio = static_cast<double>(row_torrent.uploaded) / static_cast<double>(snapshot.have_bytes);
                row.log_line(i18n::format_named(i18n::tr("Sharing stopped: the share ratio reached {ratio}"),
                                                {{"ratio", i18n::format_decimal(ratio, 2)}}));
            } else {
                row.log_line(i18n::format_named(i18n::tr("Sharing stopped after sharing for {time}"),
                                                {{"time", model::duration_text(static_cast<double>(row_torrent.seeded_secs))}}));
            }
            list_changed = true;
        }
    }
    const bool keeps = settings.torrent_keep_sharing && keeps_sharing(goals, row_torrent, snapshot.have_bytes);
    apply_check_end(control, row, snapshot, keeps);
    return counted;
}

// Acts once per pending entry: while the phase is 0 or the controller is busy with the key, the
// entry stays and a later pass looks again.
void App::apply_check_end(TorrentControl& control, model::Item& row, const torrent::TorrentSnapshot& snapshot,
                          bool keeps) {
    const std::string& key = row.torrent->hash;
    if (snapshot.phase == 0) return;
    const auto pending = torrent_state.pending_checks.find(key);
    if (pending == torrent_state.pending_checks.end() || control.is_busy(key)) return;
    // Copied before the erase, which makes the iterator invalid.
    const bool report = pending->second;
    torrent_state.pending_checks.erase(pending);
    if (report) {
        row.log_line(i18n::format_named(i18n::tr("Checked: {have} of {total} there"),
                                        {{"have", model::size_text(snapshot.have_bytes)},
                                         {"total", model::size_text(snapshot.total_bytes)}}));
    }
    if (!row.job) {
        row.downloaded = snapshot.have_bytes;
        row.size = snapshot.total_bytes;
        // A total of 0 is not complete, though 0 of 0 would pass the second test alone. With 900
        // of 1000 bytes there, a row shown as complete goes back to stopped and its torrent is
        // paused.
        if (snapshot.total_bytes >= 1 && snapshot.have_bytes >= snapshot.total_bytes) {
            row.status = model::Status::Complete;
            // After a recheck a complete torrent is let go unless it keeps sharing; after a file
            // choice, where report is false, this step is left out.
            if (report && !keeps) control.let_go(key);
        } else if (row.status == model::Status::Complete) {
            row.status = model::Status::Stopped;
            control.pause(key);
        }
    }
    list_changed = true;
}

bool App::torrent_session_busy(const TorrentControl& control) const {
    // An open add-torrent window keeps the session: its look-up lists the
    // torrent in it, and the add that follows needs it again.
    if (torrent_dialog || !torrent_state.pending_checks.empty() || !torrent_state.held_choices.empty() ||
        !pending_torrent_adds.empty() || !pending_feed_torrents_.empty()) {
        return true;
    }
    if (std::ranges::any_of(torrent_state.live, [](const auto& entry) { return entry.second.check.has_value(); })) {
        return true;
    }
    // The torrent rows' places were followed in this step, and the step
    // adds or moves no row.
    return std::ranges::any_of(torrent_state.rows.places(), [&](std::size_t place) {
        const model::Item& row = items[place];
        return row.job || (settings.torrent_keep_sharing && row.status == model::Status::Complete) ||
               control.is_busy(row.torrent->hash);
    });
}

void App::torrent_accounting() {
    TorrentControl* control = torrent_control();
    if (!control) return;
    const Instant now = clock->now();
    // The first pass just sets the starting point, so no time before it counts as sharing.
    if (!torrent_state.last_accounting) {
        torrent_state.last_accounting = now;
        // The finished torrents go on sharing from the program's start.
        if (settings.torrent_keep_sharing) hand_sharing_state(*this, *control);
    }
    const auto seconds = std::chrono::floor<std::chrono::seconds>(now - *torrent_state.last_accounting);
    const std::uint64_t whole = seconds.count() > 0 ? static_cast<std::uint64_t>(seconds.count()) : 0;
    // Moves on by the whole seconds counted, not to now, so fractions aren't lost: 2.7 seconds
    // count 2 and leave 0.7, and another 2.7 then make 3.4, counting 3.
    if (whole > 0) *torrent_state.last_accounting += seconds;
    // Has to run before the calls below: they use these places as indexes into items.
    torrent_state.rows.follow(items, list_changed.raised());
    account_torrents(*control, whole);
    // After the rows: a check that starts now is looked at from the next
    // pass on, once the session's table has shown it.
    take_torrent_outcomes(*control);
    hand_held_file_choices(*control);
    if (torrent_session_busy(*control)) {
        torrent_state.idle_since.reset();
        return;
    }
    // Set at the first idle pass and cleared by a busy one, so the idle time must run without a
    // break. Past the limit stop_if_idle is called on each further idle pass, with the setting
    // passed along.
    if (!torrent_state.idle_since) torrent_state.idle_since = now;
    if (now - *torrent_state.idle_since > idle_for) control->stop_if_idle(settings.torrent_stop_idle);
}

// While another action for the torrent is in progress the request is dropped, not queued. The
// result comes later as an event, which take_torrent_outcomes writes into the row's log.
void App::torrent_action(std::uint64_t id, torrent::TorrentAction action) {
    const model::Item* row = find_item(id);
    if (!row || !row->torrent) return;
    TorrentControl* control = torrent_control();
    if (!control || control->is_busy(row->torrent->hash)) return;
    control->run_action(listed_keys(), *row->torrent, std::move(action));
}

}  // namespace harvel::app
