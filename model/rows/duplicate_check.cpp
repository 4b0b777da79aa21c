/*
 * Finds the first row holding an address, by a scan or through an index made beforehand, and turns
 * it and the user's setting into a verdict. The list is only read. An index holds positions, so it
 * has to be made again once the list changes.
 */
#include "model/rows/duplicate_check.h"

#include <algorithm>

#include "model/categories/category_folders.h"

namespace harvel::model {

AddressIndex index_addresses(std::span<const Item> list) {
    AddressIndex index;
    index.reserve(list.size());
    // `emplace` keeps an entry that exists: with the same address at positions 2 and 5 the index
    // gives 2, as the scan would.
    for (std::size_t at = 0; at < list.size(); ++at) index.emplace(list[at].url.text(), at);
    return index;
}

DuplicateVerdict check_duplicate(std::span<const Item> list, const engine::Url& address,
                                 std::uint8_t duplicate_action, bool& second_run, const AddressIndex* index) {
    // The mark is cleared before any return, so it can't reach a later request.
    const bool skip = second_run;
    second_run = false;
    if (skip) return {};

    const Item* found = nullptr;
    if (index) {
        const auto at = index->find(address.text());
        // An index that no longer matches the list is not trusted.
        if (at != index->end() && at->second < list.size() && list[at->second].url.text() == address.text()) {
            found = &list[at->second];
        }
    } else {
        const auto row = std::find_if(list.begin(), list.end(),
                                      [&](const Item& item) { return item.url.text() == address.text(); });
        if (row != list.end()) found = &*row;
    }
    if (!found) return {};
    const Item& row = *found;

    // A finished row whose file was deleted is only a memory: replace it.
    if (row.status == Status::Complete && completed_file_missing(row.dest))
        return {DuplicateVerdict::Step::GoOn, row.id, RowRemoval{row.id, false}};

    using Step = DuplicateVerdict::Step;
    // The cast is defined for any stored number; 7, say, matches no named case and falls to
    // `default`.
    switch (static_cast<DuplicateAction>(duplicate_action)) {
        case DuplicateAction::Numbered:
            // The old row is named but not removed, so both rows stay in the list.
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
