// The list's selection gestures as the App's selection operations: the one
// mapping the main window and the list's demo both apply.
#pragma once

#include <optional>

#include "app/selection/list_selection.h"
#include "ui/main/list/selection_rules.h"

namespace harvel::ui::list {

// None for `none`: the gesture changed nothing.
std::optional<app::selection::SelectionOp> selection_op(const SelectionAction& action);

}  // namespace harvel::ui::list
