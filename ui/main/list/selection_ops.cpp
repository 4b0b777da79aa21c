/*
 * Turns each kind of selection gesture into the matching selection operation, handing on only the
 * fields that kind uses.
 */
#include "ui/main/list/selection_ops.h"

namespace harvel::ui::list {

std::optional<app::selection::SelectionOp> selection_op(const SelectionAction& action) {
    namespace op = app::selection::op;
    using Kind = SelectionAction::Kind;
    switch (action.kind) {
        case Kind::none: return std::nullopt;
        case Kind::select_only: return op::Click{action.row};
        case Kind::toggle: return op::Toggle{action.row};
        // Ctrl goes along, so the operation can tell a plain extension from one made with Ctrl
        // held.
        case Kind::extend_to: return op::Extend{action.row, action.ctrl};
        case Kind::focus_only: return op::Focus{action.row};
        case Kind::marquee_rows: return op::Box{action.rows, action.additive};
        case Kind::marquee_ended: return op::EndBox{};
        case Kind::select_all: return op::All{};
        case Kind::clear: return op::None{};
    }
    // Reached only by a value that matches no case above.
    return std::nullopt;
}

}  // namespace harvel::ui::list
