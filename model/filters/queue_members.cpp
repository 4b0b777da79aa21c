/*
 * Merges a page's edit into the stored list in two passes: the stored ids that survive, in stored
 * order, then the page's additions.
 */
#include "model/filters/queue_members.h"

#include <algorithm>

namespace harvel::model {

namespace {

bool holds(std::span<const std::uint64_t> ids, std::uint64_t id) { return std::ranges::find(ids, id) != ids.end(); }

}  // namespace

// Stored 1, 2, 3 with shown 1, 2 and edited 2, 4 keeps 2, 3: 1 was removed on the page, 3 was
// never on it.
std::vector<std::uint64_t> members_kept(std::span<const std::uint64_t> stored, std::span<const std::uint64_t> shown,
                                        std::span<const std::uint64_t> edited) {
    std::vector<std::uint64_t> kept;
    for (const std::uint64_t id : stored)
        if (holds(edited, id) || !holds(shown, id)) kept.push_back(id);
    return kept;
}

std::vector<std::uint64_t> merge_queue_members(std::span<const std::uint64_t> stored,
                                               std::span<const std::uint64_t> shown,
                                               std::span<const std::uint64_t> edited) {
    std::vector<std::uint64_t> merged = members_kept(stored, shown, edited);
    const std::size_t kept_count = merged.size();
    for (const std::uint64_t id : edited) {
        // Built anew on each pass because push_back may move the vector's storage.
        const std::span<const std::uint64_t> kept(merged.data(), kept_count);
        // An id both shown and edited but no longer stored was dropped elsewhere meanwhile, so it
        // is not added back.
        if (!holds(shown, id) && !holds(kept, id)) merged.push_back(id);
    }
    return merged;
}

}  // namespace harvel::model
