#include "ui/edit/field/undo_history.h"

namespace harvel::ui::edit {

void UndoHistory::record(const TextState& current) {
    redos_.clear();
    if (!undos_.empty() && undos_.back().text == current.text) {
        undos_.back() = current;
        return;
    }
    undos_.push_back(current);
    if (undos_.size() > depth) undos_.erase(undos_.begin());
}

bool UndoHistory::can_undo(const TextState& current) const {
    for (auto it = undos_.rbegin(); it != undos_.rend(); ++it)
        if (it->text != current.text) return true;
    return false;
}

std::optional<TextState> UndoHistory::undo(const TextState& current) {
    if (!can_undo(current)) return std::nullopt;
    while (undos_.back().text == current.text) undos_.pop_back();
    TextState back = std::move(undos_.back());
    undos_.pop_back();
    redos_.push_back(current);
    return back;
}

std::optional<TextState> UndoHistory::redo(const TextState& current) {
    if (redos_.empty()) return std::nullopt;
    TextState forward = std::move(redos_.back());
    redos_.pop_back();
    undos_.push_back(current);
    return forward;
}

}  // namespace harvel::ui::edit
