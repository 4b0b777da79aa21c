/*
 * Carries out the list's selection requests and keeps the selection in step as rows come and go.
 * Each request passes through apply_selection_op, which turns a row index into an id by way of the
 * shown list, so the stored state holds ids and survives reordering. Clicks and toggles move the
 * anchor, range requests measure from it, and a box drag works from a saved base until EndBox
 * clears it. When rows disappear, prune_selection has to run before reselect_after_removal, which
 * acts only on an empty selection.
 */
#include "app/selection/list_selection.h"

#include <algorithm>
#include <unordered_set>

#include "model/filters/id_filters.h"

namespace harvel::app::selection {
namespace {

using IdSet = std::unordered_set<RowId>;

IdSet set_of(std::span<const RowId> ids) { return IdSet(ids.begin(), ids.end()); }

bool contains(std::span<const RowId> ids, RowId id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The set answers quickly whether an id is already picked while the vector keeps the order; both
// are updated together, so no id enters twice.
void append_missing(std::vector<RowId>& selected, IdSet& in_selected, RowId id) {
    if (in_selected.insert(id).second) selected.push_back(id);
}

void toggle(ListSelection& selection, RowId id) {
    if (is_selected(selection, id)) {
        std::erase(selection.selected, id);
    } else {
        selection.selected.push_back(id);
    }
    // Focus and anchor move to the row even when it was just unselected, so a following range
    // starts there.
    selection.focus = id;
    selection.anchor = id;
}

// Selects the rows between the anchor and the given row, which must be inside the list. With the
// anchor at index 4 and row 1, rows 1 to 4 are added from top to bottom.
void extend(ListSelection& selection, std::size_t row, bool keep, std::span<const RowId> shown) {
    const RowId id = shown[row];
    std::size_t start = row;
    if (selection.anchor) {
        const auto at = std::find(shown.begin(), shown.end(), *selection.anchor);
        // Without an anchor, or with one no longer shown, the range is the single row.
        if (at != shown.end()) start = static_cast<std::size_t>(at - shown.begin());
    }
    if (!keep) selection.selected.clear();
    IdSet in_selected = set_of(selection.selected);
    for (std::size_t index = std::min(start, row); index <= std::max(start, row); ++index)
        append_missing(selection.selected, in_selected, shown[index]);
    selection.focus = id;
    // An existing anchor stays put, so repeated ranges grow and shrink around the same row.
    if (!selection.anchor) selection.anchor = id;
}

void box(ListSelection& selection, const op::Box& request, std::span<const RowId> shown) {
    // The first request of a drag saves the base, and keep counts only then. Later requests start
    // again from that base, so rows the box has left drop out: base 7 with rows 8 and 9 gives 7,
    // 8, 9, and shrinking to 8 gives 7, 8.
    if (!selection.box_base)
        selection.box_base = request.keep ? selection.selected : std::vector<RowId>{};
    selection.selected = *selection.box_base;
    IdSet in_selected = set_of(selection.selected);
    for (const std::size_t row : request.rows)
        if (row < shown.size()) append_missing(selection.selected, in_selected, shown[row]);
    // An empty result leaves focus and anchor where they were; back() also needs at least one
    // element.
    if (selection.selected.empty()) return;
    selection.focus = selection.selected.back();
    selection.anchor = selection.selected.back();
}

void select_all(ListSelection& selection, std::span<const RowId> shown) {
    selection.selected.assign(shown.begin(), shown.end());
    // A focus still in the list is kept, and the anchor is not touched either way.
    if (selection.focus && contains(shown, *selection.focus)) return;
    selection.focus = shown.empty() ? std::nullopt : std::optional(shown.front());
}

// The row a request names, or none when its index is past the list.
template <typename Request>
std::optional<std::size_t> named_row(const Request& request, std::span<const RowId> shown) {
    if (request.row >= shown.size()) return std::nullopt;
    return request.row;
}

}  // namespace

void apply_selection_op(ListSelection& selection, const SelectionOp& request,
                        std::span<const RowId> shown) {
    // The struct holds a reference to the selection, which is why its const operators can still
    // change it. A request kind added to the variant needs an operator here, or the visit does not
    // compile.
    struct Apply {
        ListSelection& selection;
        std::span<const RowId> shown;
        void operator()(const op::Click& click) const {
            if (const auto row = named_row(click, shown)) select_only(selection, shown[*row]);
        }
        void operator()(const op::Toggle& flip) const {
            if (const auto row = named_row(flip, shown)) toggle(selection, shown[*row]);
        }
        void operator()(const op::Extend& range) const {
            if (const auto row = named_row(range, shown))
                extend(selection, *row, range.keep, shown);
        }
        void operator()(const op::Focus& move) const {
            if (const auto row = named_row(move, shown)) selection.focus = shown[*row];
        }
        void operator()(const op::Box& rows) const { box(selection, rows, shown); }
        void operator()(const op::EndBox&) const { selection.box_base.reset(); }
        void operator()(const op::All&) const { select_all(selection, shown); }
        // Only the picked rows go; focus and anchor stay for the keyboard and the next range.
        void operator()(const op::None&) const { selection.selected.clear(); }
    };
    std::visit(Apply{.selection = selection, .shown = shown}, request);
}

void select_only(ListSelection& selection, RowId id) {
    selection.selected = {id};
    selection.focus = id;
    selection.anchor = id;
}

void select_ids(ListSelection& selection, std::span<const RowId> ids) {
    selection.selected.assign(ids.begin(), ids.end());
    selection.focus = ids.empty() ? std::nullopt : std::optional(ids.front());
    selection.anchor = selection.focus;
}

bool is_selected(const ListSelection& selection, RowId id) {
    return contains(selection.selected, id);
}

void unselect(ListSelection& selection, RowId id) {
    std::erase(selection.selected, id);
    if (selection.focus == id) selection.focus.reset();
    if (selection.anchor == id) selection.anchor.reset();
}

void prune_selection(ListSelection& selection, std::span<const RowId> shown) {
    if (selection.box_base) return;
    // The ids are passed as a set, and the result takes the order of the shown list, so the
    // picking order is lost here.
    selection.selected = model::selected_among_shown(shown, set_of(selection.selected));
    if (selection.focus && !contains(shown, *selection.focus)) selection.focus.reset();
    if (selection.anchor && !contains(shown, *selection.anchor)) selection.anchor.reset();
}

void reselect_after_removal(ListSelection& selection, std::span<const RowId> before,
                            std::span<const RowId> now) {
    if (!selection.selected.empty()) return;
    // Finds the topmost row that is in the old list but not in the new one; when nothing vanished,
    // the selection was empty for another reason and stays so.
    const auto vanished =
        std::find_if(before.begin(), before.end(), [now](RowId id) { return !contains(now, id); });
    if (vanished == before.end()) return;
    const auto present = [now](RowId id) { return contains(now, id); };
    // Looks downwards in the old order. From 1, 2, 3, 4 to 1, 4, row 2 is the first to vanish and
    // 4 is selected; if only 1 is left, the search below picks 1.
    if (const auto next = std::find_if(vanished, before.end(), present); next != before.end()) {
        select_only(selection, *next);
        return;
    }
    // A reversed iterator reads the element before its position, so this begins with the row
    // directly above the vanished one.
    const auto earlier = std::find_if(std::make_reverse_iterator(vanished), before.rend(), present);
    if (earlier != before.rend()) select_only(selection, *earlier);
}

}  // namespace harvel::app::selection
