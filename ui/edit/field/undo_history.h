#pragma once
// A field's undo history: the states (text and cursor range) it can go
// back to, newest last, at most 100, and the states undone since the last
// change, for redo. A state is recorded before a change; going back skips
// a state whose text is the current one, since undoing to it would show
// nothing happening.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ui/edit/field/cursor_range.h"

namespace harvel::ui::edit {

struct TextState {
    std::string text;
    std::optional<CursorRange> range;
    bool operator==(const TextState&) const = default;
};

class UndoHistory {
public:
    static constexpr std::size_t depth = 100;

    // Keeps `current` to come back to; a new change forgets what was undone.
    void record(const TextState& current);
    bool can_undo(const TextState& current) const;
    // The state gone back to, or none (nothing changes then).
    std::optional<TextState> undo(const TextState& current);
    bool can_redo() const { return !redos_.empty(); }
    std::optional<TextState> redo(const TextState& current);
    std::size_t size() const { return undos_.size(); }

private:
    std::vector<TextState> undos_;
    std::vector<TextState> redos_;
};

}  // namespace harvel::ui::edit
