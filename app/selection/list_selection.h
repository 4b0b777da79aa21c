#pragma once
// The download list's selection: the selected downloads in the order they
// were picked, the row with the keyboard focus, the anchor a Shift range
// starts from and, while a box drag runs, the selection as it was when the
// drag began. Rows are named by download id; the list's own operations
// name a row by its index in the list as shown now and pass that list.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

namespace harvel::app::selection {

using RowId = std::uint64_t;

struct ListSelection {
    std::optional<RowId> focus;
    std::optional<RowId> anchor;
    std::vector<RowId> selected;  // in the order picked, no id twice
    std::optional<std::vector<RowId>> box_base;

    bool operator==(const ListSelection&) const = default;
};

// The list's requests; `row` indexes the shown ids, and an index past
// them makes the request do nothing.
namespace op {
struct Click {
    std::size_t row = 0;
};
struct Toggle {
    std::size_t row = 0;
};
struct Extend {
    std::size_t row = 0;
    bool keep = false;
};
struct Focus {
    std::size_t row = 0;
};
struct Box {
    std::vector<std::size_t> rows;
    bool keep = false;
};
struct EndBox {};
struct All {};
struct None {};
}  // namespace op

using SelectionOp = std::variant<op::Click, op::Toggle, op::Extend, op::Focus, op::Box, op::EndBox,
                                 op::All, op::None>;

void apply_selection_op(ListSelection& selection, const SelectionOp& request,
                        std::span<const RowId> shown);

void select_only(ListSelection& selection, RowId id);
// Focus and anchor on the first id, none when there is none.
void select_ids(ListSelection& selection, std::span<const RowId> ids);
bool is_selected(const ListSelection& selection, RowId id);
void unselect(ListSelection& selection, RowId id);

// Keeps only the selected rows still shown, in shown order; a focus or
// anchor no longer shown is dropped. Nothing while a box drag runs.
void prune_selection(ListSelection& selection, std::span<const RowId> shown);

// Once the selection emptied because rows went away: the first vanished
// row's next surviving neighbour (else the one before it) is selected.
void reselect_after_removal(ListSelection& selection, std::span<const RowId> before,
                            std::span<const RowId> now);

}  // namespace harvel::app::selection
