/*
 * Fires the queues' start and stop times and fills their free places with downloads. run_schedules
 * compares this tick with the last, switches queues on or off, then calls start_next_in_queues,
 * which works out the members' states, starts what fits and ends a running queue whose members are
 * all done. Its completion actions travel as one flag word to run_completion_actions.
 * start_in_turn feeds the same step with rows held in `starting_in_turn` until their queue has
 * room. Starts can change statuses and queue order, so states are worked out afresh after them.
 */
#include <algorithm>
#include <utility>

#include "app/core/app.h"
#include "app/queues/event_sounds.h"
#include "app/queues/schedule_times.h"
#include "logging/logger.h"

namespace harvel::app {
namespace {

using Kind = MemberState::Kind;

// The completion flags' layout.
constexpr std::uint32_t hang_up_bit = 1U << 0;
constexpr std::uint32_t exit_bit = 1U << 8;
constexpr std::uint32_t force_close_bit = 1U << 16;
constexpr unsigned turn_off_shift = 24;
// Zero can't mean "no action", because any value up to Hibernate is taken as one; the full top
// byte marks it instead.
constexpr std::uint32_t no_turn_off = 0xFF;
constexpr std::chrono::seconds turn_off_grace{30};

std::shared_ptr<spdlog::logger> log() { return logging::logger("harvel::app"); }

std::uint32_t completion_flags(const model::Schedule& schedule) {
    std::uint32_t flags = 0;
    if (schedule.hang_up) flags |= hang_up_bit;
    if (schedule.exit_when_done) flags |= exit_bit;
    if (schedule.force_close) flags |= force_close_bit;
    const std::uint32_t action = schedule.turn_off ? static_cast<std::uint32_t>(*schedule.turn_off) : no_turn_off;
    // Exit alone, without a turn-off, gives 0xFF000100: the marker in the top byte and bit 8.
    return flags | (action << turn_off_shift);
}

// The rows by id, made once per step with one array however long the list:
// a table by id while ids stay near the row count (they are handed out in
// order), else the ids sorted for a search.
class RowIndex {
public:
    // Holds pointers into `items`, so it is good only until that list changes. With 100 rows, ids
    // up to 1424 (4 * 100 + 1024) get the table; one larger id switches to the sorted pairs, so a
    // stray high id can't blow up the memory.
    explicit RowIndex(const std::vector<model::Item>& items) {
        std::uint64_t largest = 0;
        for (const auto& item : items) largest = std::max(largest, item.id);
        if (largest <= dense_factor * items.size() + dense_slack) {
            by_id_.assign(largest + 1, nullptr);
            for (const auto& item : items) by_id_[item.id] = &item;
            return;
        }
        sorted_.reserve(items.size());
        for (const auto& item : items) sorted_.emplace_back(item.id, &item);
        std::sort(sorted_.begin(), sorted_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    const model::Item* find(std::uint64_t id) const {
        if (!by_id_.empty() || sorted_.empty()) return id < by_id_.size() ? by_id_[id] : nullptr;
        auto at = std::lower_bound(sorted_.begin(), sorted_.end(), id,
                                   [](const auto& entry, std::uint64_t wanted) { return entry.first < wanted; });
        return at != sorted_.end() && at->first == id ? at->second : nullptr;
    }

private:
    static constexpr std::uint64_t dense_factor = 4;
    static constexpr std::uint64_t dense_slack = 1024;
    std::vector<const model::Item*> by_id_;
    std::vector<std::pair<std::uint64_t, const model::Item*>> sorted_;
};

// Without a retry count the attempts are never spent; a count of 0 spends them at the first
// failure.
bool attempts_spent(const model::Schedule& schedule, const MemberState& state) {
    return schedule.retries && state.attempts >= *schedule.retries;
}

// The states of a queue's members, in the queue's order.
using QueueStates = std::vector<MemberState>;

// A queue with no members is finished at once. A member stopped by hand, held or waiting keeps it
// open, and so does a failed one with attempts left.
bool finished(const model::Queue& queue, const QueueStates& states) {
    return std::all_of(states.begin(), states.end(), [&](const MemberState& state) {
        return state.kind == Kind::Complete || (state.kind == Kind::Failed && attempts_spent(queue.schedule, state));
    });
}

}  // namespace

MemberState App::member_state(const model::Item& row, Instant now) const {
    // The adapter watch starts these again once the adapter is back;
    // started before, they would only fail "not connected".
    const auto& held = net.waiting_for_network;
    // A row that has a job is past the hold, so its own status decides.
    if (!row.job && std::holds_alternative<engine::AdapterBinding::Missing>(net.last.binding.state) &&
        std::find(held.begin(), held.end(), row.id) != held.end()) {
        return {Kind::HeldForNetwork};
    }
    return app::member_state(row, stopped_by_hand, failures, now);
}

void App::run_schedules() {
    const std::int64_t local_now = clock->local_now_secs();
    const LocalMoment today = local_moment(local_now);
    // The first look fires nothing: there is no time before it.
    const LocalMoment before = local_moment(last_tick_local.value_or(local_now));
    last_tick_local = local_now;
    for (std::size_t index = 0; index < queues.size(); ++index) {
        const model::Schedule& schedule = queues[index].schedule;
        if (schedule.start_at && start_applies_on(schedule, today) &&
            time_passed(before, today, seconds_of(*schedule.start_at)) && !queues[index].running) {
            // The hour the autumn clock change repeats shows the time twice.
            auto [fired, first] = started_on_day.try_emplace(queues[index].name, today.day_number);
            // `first` is true when the queue had no entry yet; otherwise a different day lets it
            // start and the same day doesn't.
            if (first || fired->second != today.day_number) {
                fired->second = today.day_number;
                log()->info("queue \"{}\": started at its time", queues[index].name);
                queues[index].running = true;
            }
        }
        // Comes after the start, so when both times fall between two ticks the stop is acted on
        // last.
        if (schedule.stop_at && time_passed(before, today, seconds_of(*schedule.stop_at))) {
            log()->info("queue \"{}\": stopped at its time", queues[index].name);
            stop_queue(index);
        }
    }
    start_next_in_queues();

    off_window->schedule_wake(queues);
    // Worked out after the step above, so a queue it just ended no longer keeps the computer
    // awake. A running queue that wants it outranks plain downloads.
    KeepAwake wish;
    auto waking = std::find_if(queues.begin(), queues.end(),
                               [](const model::Queue& queue) { return queue.running && queue.schedule.wake; });
    if (waking != queues.end()) {
        wish = {KeepAwake::Reason::Queue, waking->name};
    } else {
        // Only a row that runs downloads.
        running_rows_.each(std::as_const(items), [&wish](const model::Item& item) {
            if (item.status == model::Status::Downloading) wish.reason = KeepAwake::Reason::Downloading;
        });
    }
    off_window->keep_awake(wish);
}

void App::start_next_in_queues() {
    const Instant now = clock->now();
    // Built at the first need, so a step with no running queue and no held row never builds it.
    std::optional<RowIndex> rows;
    QueueStates states;
    const auto states_of = [&](const model::Queue& queue) {
        if (!rows) rows.emplace(items);
        states.clear();
        states.reserve(queue.items.size());
        for (std::uint64_t id : queue.items) {
            const model::Item* row = rows->find(id);
            // A download that left the list counts as done; one waiting for
            // its tools as started.
            if (row && waits_for_tools(id)) {
                states.push_back(MemberState{Kind::Downloading});
                continue;
            }
            states.push_back(row ? member_state(*row, now) : MemberState{Kind::Complete});
        }
    };
    // A row held for its turn that left the list, ended, or was stopped by
    // hand waits no longer.
    if (!starting_in_turn.empty()) {
        rows.emplace(items);
        std::erase_if(starting_in_turn, [&](std::uint64_t id) {
            const model::Item* row = rows->find(id);
            return !row || row->job || row->status == model::Status::Complete || stopped_by_hand.contains(id);
        });
    }
    const auto in_turn = [&](std::uint64_t id) { return std::ranges::find(starting_in_turn, id) != starting_in_turn.end(); };
    for (std::size_t index = 0; index < queues.size(); ++index) {
        const model::Queue& queue = queues[index];
        const bool running = queue.running;
        // A queue that isn't running is looked at only for rows held for their turn.
        if (!running && (starting_in_turn.empty() || std::ranges::none_of(queue.items, in_turn))) continue;
        states_of(queue);
        const auto downloading = static_cast<std::size_t>(std::count_if(
            states.begin(), states.end(), [](const MemberState& state) { return state.kind == Kind::Downloading; }));
        // A `files_at_once` of 0 counts as 1. The comparison below guards the unsigned
        // subtraction: 2 at once with 3 downloading gives 0 places, not a huge number.
        const std::size_t at_once = std::max<std::uint32_t>(queue.files_at_once, 1);
        std::size_t slots = at_once > downloading ? at_once - downloading : 0;
        // Picked first and started afterwards, because a start can reorder the queue while
        // `states` still matches the old order.
        std::vector<std::uint64_t> taken;
        for (std::size_t at = 0; at < queue.items.size() && slots > 0; ++at) {
            const std::uint64_t id = queue.items[at];
            const MemberState& state = states[at];
            if (state.kind == Kind::StoppedByUser || state.kind == Kind::HeldForNetwork ||
                state.kind == Kind::Downloading || state.kind == Kind::Complete) {
                continue;
            }
            if (!running && !in_turn(id)) continue;
            // A failed row is passed over until 30 s after its last failure, so later rows can
            // take the place meanwhile.
            if (state.kind == Kind::Failed &&
                (attempts_spent(queue.schedule, state) || now - state.last_failure < retry_pause)) {
                continue;
            }
            taken.push_back(id);
            --slots;
        }
        if (!taken.empty()) {
            // Taken off before the starts, so a row that is in two queues isn't picked again as
            // held.
            for (std::uint64_t id : taken) std::erase(starting_in_turn, id);
            if (!running) {
                // Started by the user, not by the queue.
                for (std::uint64_t id : taken) start_download(id, false);
                rows.reset();
                continue;
            }
            starting_for_queue_ = true;
            for (std::uint64_t id : taken) {
                start_download(id, false);
                started_by_queue.insert(id);
            }
            starting_for_queue_ = false;
            rows.reset();  // starts change statuses; failed starts reorder queues
            // `finished` below must judge the statuses after the starts, not the ones the picks
            // were made from.
            states_of(queues[index]);
        }
        if (!running || !finished(queues[index], states)) continue;
        // Cleared before the actions, so the next step doesn't run them again.
        queues[index].running = false;
        play_sound_of(settings, sound_queue_stopped);
        log()->info("queue \"{}\": done", queues[index].name);
        const model::Schedule schedule = queues[index].schedule;
        if (schedule.open_when_done) off_window->open_in_shell(*schedule.open_when_done);
        run_completion_actions(completion_flags(schedule));
    }
}

void App::start_in_turn(const std::vector<std::uint64_t>& ids) {
    for (const std::uint64_t id : ids) {
        // A row in any queue, running or not, waits for a place under that queue's
        // `files_at_once`; a row in none starts right away.
        const bool queued = std::ranges::any_of(
            queues, [id](const model::Queue& queue) { return std::ranges::find(queue.items, id) != queue.items.end(); });
        if (!queued) {
            start_download(id, false);
        } else if (std::ranges::find(starting_in_turn, id) == starting_in_turn.end()) {
            // The mark has to go, or the next step would drop the id from `starting_in_turn` as
            // stopped by hand.
            stopped_by_hand.erase(id);
            starting_in_turn.push_back(id);
        }
    }
    start_next_in_queues();
}

void App::run_completion_actions(std::uint32_t flags) {
    if (flags & hang_up_bit) off_window->spawn_named("rasdial", {"rasdial", "/disconnect"});
    const std::uint32_t action = flags >> turn_off_shift;
    // Any turn-off value ends the function, so the exit bit counts only when the top byte holds
    // no_turn_off.
    if (action != no_turn_off) {
        if (action > static_cast<std::uint32_t>(model::TurnOff::Hibernate)) {
            log()->warn("when done: unknown turn-off action {}", action);
        } else if (!has_window) {
            // The countdown is a window the user can cancel; nothing turns
            // the computer off unasked.
            log()->info("when done: the turn-off countdown needs the window; skipped");
        } else {
            // Only sets the deadline, 30 s from now; nothing is turned off here.
            turn_off_countdown = TurnOffCountdown{clock->now() + turn_off_grace, (flags & force_close_bit) != 0,
                                                  static_cast<model::TurnOff>(action)};
        }
        return;
    }
    if (flags & exit_bit) {
        log()->info("when done: exit");
        quit();
    }
}

void App::quit() {
    log()->info("quitting");
    // Just raises the flag; the caller goes on with its step.
    quitting = true;
}

}  // namespace harvel::app
