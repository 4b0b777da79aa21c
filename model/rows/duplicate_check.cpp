#include "model/rows/duplicate_check.h"

#include <algorithm>

#include "model/categories/category_folders.h"

namespace harvel::model {

DuplicateVerdict check_duplicate(std::span<const Item> list, const engine::Url& address,
                                 std::uint8_t duplicate_action, bool& second_run) {
    const bool skip = second_run;
    second_run = false;
    if (skip) return {};

    const auto found = std::find_if(list.begin(), list.end(),
                                    [&](const Item& row) { return row.url.text() == address.text(); });
    if (found == list.end()) return {};
    const Item& row = *found;

    // A finished row whose file was deleted is only a memory: replace it.
    if (row.status == Status::Complete && completed_file_missing(row.dest))
        return {DuplicateVerdict::Step::GoOn, row.id, RowRemoval{row.id, false}};

    using Step = DuplicateVerdict::Step;
    switch (static_cast<DuplicateAction>(duplicate_action)) {
        case DuplicateAction::Numbered:
            return {Step::GoOn, row.id, std::nullopt};
        case DuplicateAction::Overwrite:
            return {Step::GoOn, row.id, RowRemoval{row.id, true}};
        case DuplicateAction::OpenExisting:
            return {Step::OpenExisting, row.id, std::nullopt};
        case DuplicateAction::Ask:
        default:
            return {Step::Ask, row.id, std::nullopt};
    }
}

}  // namespace harvel::model
