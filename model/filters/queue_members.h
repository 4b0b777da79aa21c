#pragma once
// A queue page's edit of its member list merged into the queue as it is
// now: members the page never showed stay where they were, members the user
// removed on the page go, and the page's new members are appended.

#include <cstdint>
#include <span>
#include <vector>

namespace harvel::model {

// The stored ids that are in `edited`, or were never in `shown`.
std::vector<std::uint64_t> members_kept(std::span<const std::uint64_t> stored, std::span<const std::uint64_t> shown,
                                        std::span<const std::uint64_t> edited);

// members_kept, then the ids of `edited` in neither `shown` nor the kept
// ones, in the edited order.
std::vector<std::uint64_t> merge_queue_members(std::span<const std::uint64_t> stored,
                                               std::span<const std::uint64_t> shown,
                                               std::span<const std::uint64_t> edited);

}  // namespace harvel::model
