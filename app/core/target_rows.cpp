// The App's view of the rows a menu or command acts on.
#include "app/core/app.h"
#include "app/selection/target_rows.h"

namespace harvel::app {

std::vector<const model::Item*> App::target_rows(bool from_row, std::uint64_t id) const {
    return selection::target_rows(items, selection.selected, from_row, id);
}

}  // namespace harvel::app
