/*
 * Finds the items a command would act on: command_targets picks the ids from the selection and the
 * row, and each id is then looked up in the list.
 */
#include "app/selection/target_rows.h"

#include <algorithm>

#include "app/core/command.h"

namespace harvel::app::selection {

std::vector<const model::Item*> target_rows(std::span<const model::Item> items, std::span<const std::uint64_t> selected,
                                            bool from_row, std::uint64_t id) {
    const CommandTargets targets =
        command_targets(std::vector<std::uint64_t>(selected.begin(), selected.end()), from_row, id);
    std::vector<const model::Item*> rows;
    rows.reserve(targets.ids.size());
    for (const std::uint64_t target : targets.ids) {
        const auto found =
            std::find_if(items.begin(), items.end(), [target](const model::Item& item) { return item.id == target; });
        // Ids without an item are skipped. The pointers lead into the caller's items and hold only
        // while that storage is unchanged.
        if (found != items.end()) rows.push_back(&*found);
    }
    return rows;
}

}  // namespace harvel::app::selection
