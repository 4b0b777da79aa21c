#pragma once
// How the queue runner and the group report see a row: the runner's state
// of a queue member (waiting, held, downloading, complete, failed with its
// attempts) and a row's state within its download group.

#include <chrono>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "app/queues/queue_records.h"
#include "model/records/item.h"

namespace harvel::app {

class App;

struct MemberState {
    // HeldForNetwork: stopped because its adapter went; it waits for the
    // adapter, not for a place in its queue.
    enum class Kind : std::uint8_t { Waiting, StoppedByUser, HeldForNetwork, Downloading, Complete, Failed };
    Kind kind = Kind::Waiting;
    std::chrono::steady_clock::time_point last_failure{};  // failed only
    std::uint32_t attempts = 0;                            // failed only
};

// A failed row never counted is taken to have failed this long ago, so a
// failure from before this run is retried at once.
inline constexpr std::chrono::seconds retry_pause{30};

MemberState member_state(const model::Item& row, const std::unordered_set<std::uint64_t>& stopped_by_hand,
                         const std::unordered_map<std::uint64_t, FailureCount>& failures,
                         std::chrono::steady_clock::time_point now);

enum class GroupMemberState : std::uint8_t { ToCome, Finished, Failed, Idle };

struct GroupMember {
    std::uint64_t id = 0;
    std::uint64_t group = 0;
    GroupMemberState state = GroupMemberState::Idle;
};

// None for a row outside every watched group. `in_running_queues`: the ids
// a running queue may still start.
std::optional<GroupMember> group_member_state(const App& app, const std::unordered_set<std::uint64_t>& in_running_queues,
                                              const model::Item& row);

}  // namespace harvel::app
