/*
 * Translates a row's status, together with what the app keeps beside the rows, into two views: the
 * state the queue runner works from and the state a group's report counts. Both functions only
 * read, so the same row and records give the same answer.
 */
#include "app/queues/member_state.h"

#include <algorithm>

#include "app/core/app.h"

namespace harvel::app {

MemberState member_state(const model::Item& row, const std::unordered_set<std::uint64_t>& stopped_by_hand,
                         const std::unordered_map<std::uint64_t, FailureCount>& failures,
                         std::chrono::steady_clock::time_point now) {
    using Kind = MemberState::Kind;
    switch (row.status) {
    case model::Status::Stopped:
        return {stopped_by_hand.contains(row.id) ? Kind::StoppedByUser : Kind::Waiting};
    case model::Status::Downloading:
        return {Kind::Downloading};
    case model::Status::Complete:
        return {Kind::Complete};
    case model::Status::Error: {
        if (auto found = failures.find(row.id); found != failures.end()) {
            return {Kind::Failed, found->second.last, found->second.count};
        }
        // With the pause subtracted, a failure without a record passes the runner's 30 s test at
        // once. While the clock reads under 30 s since its epoch, `now` is used and the row is
        // held back instead.
        const bool representable = now.time_since_epoch() >= retry_pause;
        return {Kind::Failed, representable ? now - retry_pause : now, 0};
    }
    default:
        return {Kind::Waiting};
    }
}

std::optional<GroupMember> group_member_state(const App& app, const std::unordered_set<std::uint64_t>& in_running_queues,
                                              const model::Item& row) {
    if (!row.group || !app.watched_groups.contains(*row.group)) return std::nullopt;
    GroupMember member{row.id, *row.group, GroupMemberState::Idle};
    // Held by the download limit, or for a place in its queue.
    const bool held_by_limit =
        std::find(app.waiting_for_limit.begin(), app.waiting_for_limit.end(), row.id) != app.waiting_for_limit.end() ||
        std::ranges::find(app.starting_in_turn, row.id) != app.starting_in_turn.end();
    // What runs or is held for a place comes first, so a failed row waiting to start again is
    // still to come, not failed.
    if (row.job || row.status == model::Status::Downloading || held_by_limit) {
        member.state = GroupMemberState::ToCome;
    } else if (row.status == model::Status::Complete) {
        member.state = GroupMemberState::Finished;
    } else if (row.status == model::Status::Error) {
        member.state = GroupMemberState::Failed;
    } else if (in_running_queues.contains(row.id) && !app.stopped_by_hand.contains(row.id)) {
        member.state = GroupMemberState::ToCome;
    }
    return member;
}

}  // namespace harvel::app
