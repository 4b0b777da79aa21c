#include "model/rows/view_rows.h"

#include <algorithm>

namespace harvel::model {

bool view_shows(const View& view, const Item& row, const std::vector<Queue>& queues) {
    const bool of_category = !view.category || row.category == *view.category;
    switch (view.kind) {
        case ViewKind::All: return true;
        case ViewKind::Cat: return of_category;
        case ViewKind::Unfinished: return of_category && row.status != Status::Complete;
        case ViewKind::Finished: return of_category && row.status == Status::Complete;
        case ViewKind::Queue: {
            if (view.queue >= queues.size()) return false;
            const auto& members = queues[view.queue].items;
            return std::find(members.begin(), members.end(), row.id) != members.end();
        }
    }
    return false;
}

std::vector<std::uint64_t> view_ids(const View& view, const std::vector<Item>& rows, const std::vector<Queue>& queues) {
    std::vector<std::uint64_t> ids;
    for (const auto& row : rows) {
        if (view_shows(view, row, queues)) ids.push_back(row.id);
    }
    return ids;
}

}  // namespace harvel::model
