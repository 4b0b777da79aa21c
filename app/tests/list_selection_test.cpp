// The download list's selection: sequences of the list's operations with
// the whole state checked after each step, and a long random run over
// lists that are filtered and lose rows, against a plain model.
#include "app/selection/list_selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>

namespace harvel::app::selection {
namespace {

using Ids = std::vector<RowId>;
// Short enough for the expected states in the case table, and it converts to an empty value of
// either kind there: an absent row id or an absent box base.
constexpr std::nullopt_t no = std::nullopt;

// A copy of the selection's four fields at one moment. An absent `box_base` and an empty one mean
// different things: no box drag is running, or one is running that started from nothing selected.
struct State {
    std::optional<RowId> focus;
    std::optional<RowId> anchor;
    Ids selected;
    std::optional<Ids> box_base;
};

State state_of(const ListSelection& selection) {
    return State{selection.focus, selection.anchor, selection.selected, selection.box_base};
}

// The states are compared through these texts, so a failed check prints both sides in readable
// form.
std::string text_of(const std::optional<RowId>& id) { return id ? std::to_string(*id) : "-"; }
// Keeps the order of the ids, so two selections of the same rows in a different order compare as
// different.
std::string text_of(const Ids& ids) {
    std::string text = "[";
    for (const RowId id : ids) text += std::to_string(id) + " ";
    return text + "]";
}
std::string text_of(const State& state) {
    // An absent box base prints as "-" and an empty one as "[]", which lets the comparison tell
    // them apart.
    return "focus " + text_of(state.focus) + ", anchor " + text_of(state.anchor) + ", selected " +
           text_of(state.selected) + ", box base " +
           (state.box_base ? text_of(*state.box_base) : "-");
}

// One step of a case: what it does to the selection and the shown list.
using Act = std::function<void(ListSelection&, Ids& shown)>;

// The lambdas here and below capture by value because a step runs long after the call that built
// it has returned.
Act apply(SelectionOp request) {
    return [request](ListSelection& selection, Ids& shown) {
        apply_selection_op(selection, request, shown);
    };
}
// The list now shows these rows (a filter changed); the list prunes.
Act show(Ids ids) {
    // The shown list is replaced before the pruning, which has to judge the selection by the new
    // rows.
    return [ids](ListSelection& selection, Ids& shown) {
        shown = ids;
        prune_selection(selection, shown);
    };
}
// The list shows these rows, the selection left as it was.
Act show_unpruned(Ids ids) {
    return [ids](ListSelection&, Ids& shown) { shown = ids; };
}
// These rows were deleted: the App prunes and keeps a neighbour selected.
Act remove(Ids gone) {
    // The copy taken before the erase is the one record of where the deleted rows stood, and the
    // reselection finds a neighbour from it. Pruning comes first: deleted ids still counted as
    // selected would make the selection look non-empty, and no neighbour would be chosen.
    return [gone](ListSelection& selection, Ids& shown) {
        const Ids before = shown;
        std::erase_if(shown, [&](RowId id) { return std::ranges::find(gone, id) != gone.end(); });
        prune_selection(selection, shown);
        reselect_after_removal(selection, before, shown);
    };
}

// `expected` is the whole state after `act`, so a field the act should leave alone is checked too.
struct Step {
    Act act;
    State expected;
};
struct Case {
    const char* what;
    Ids shown;
    std::vector<Step> steps;
};

TEST(ListSelection, OperationSequencesLeaveTheExpectedStateAfterEveryStep) {
    const Ids five = {10, 20, 30, 40, 50};
    // Steps within a case build on each other. In the extend case, Toggle{4} moves the anchor to
    // 50; Extend{2, true} then covers rows 2 to 4, where 50 is already selected, so 30 and 40 go
    // to the end: 10, 20, 50, 30, 40. In the shrinking case, Box{2, 8, 2} over five rows skips row
    // 8 and takes row 2 once, giving just 30.
    const Case cases[] = {
        {"a click selects only its row; a row past the list changes nothing",
         five,
         {{apply(op::Click{1}), {20, 20, {20}, no}},
          {apply(op::Click{3}), {40, 40, {40}, no}},
          {apply(op::Click{5}), {40, 40, {40}, no}}}},
        {"toggle twice leaves the row unselected but focused and anchored",
         five,
         {{apply(op::Toggle{0}), {10, 10, {10}, no}},
          {apply(op::Toggle{2}), {30, 30, {10, 30}, no}},
          {apply(op::Toggle{2}), {30, 30, {10}, no}},
          {apply(op::Toggle{0}), {10, 10, {}, no}}}},
        {"extend without an anchor selects just the row and makes it the anchor",
         five,
         {{apply(op::Extend{2, false}), {30, 30, {30}, no}}}},
        {"extend runs from the anchor either way, with keep adding to the rows before",
         five,
         {{apply(op::Click{1}), {20, 20, {20}, no}},
          {apply(op::Extend{3, false}), {40, 20, {20, 30, 40}, no}},
          {apply(op::Extend{0, false}), {10, 20, {10, 20}, no}},
          {apply(op::Toggle{4}), {50, 50, {10, 20, 50}, no}},
          {apply(op::Extend{2, true}), {30, 50, {10, 20, 50, 30, 40}, no}},
          {apply(op::Extend{9, false}), {30, 50, {10, 20, 50, 30, 40}, no}}}},
        {"extend from an anchor filtered out of the list starts at the row itself",
         five,
         {{apply(op::Click{0}), {10, 10, {10}, no}},
          {show_unpruned({20, 30, 40, 50}), {10, 10, {10}, no}},
          {apply(op::Extend{2, false}), {40, 10, {40}, no}}}},
        {"focus moves only the focus",
         five,
         {{apply(op::Click{0}), {10, 10, {10}, no}},
          {apply(op::Focus{3}), {40, 10, {10}, no}},
          {apply(op::Focus{7}), {40, 10, {10}, no}}}},
        {"shrinking the box unselects rows again",
         five,
         {{apply(op::Click{0}), {10, 10, {10}, no}},
          {apply(op::Box{{1, 2, 3}, false}), {40, 40, {20, 30, 40}, Ids{}}},
          {apply(op::Box{{1}, false}), {20, 20, {20}, Ids{}}},
          {apply(op::Box{{}, false}), {20, 20, {}, Ids{}}},
          {apply(op::Box{{2, 8, 2}, false}), {30, 30, {30}, Ids{}}},
          {apply(op::EndBox{}), {30, 30, {30}, no}}}},
        {"with keep the rows selected before the drag stay selected",
         five,
         {{apply(op::Click{2}), {30, 30, {30}, no}},
          {apply(op::Box{{3, 4}, true}), {50, 50, {30, 40, 50}, Ids{30}}},
          {apply(op::Box{{2, 3}, true}), {40, 40, {30, 40}, Ids{30}}},
          {apply(op::Box{{}, true}), {30, 30, {30}, Ids{30}}},
          {apply(op::EndBox{}), {30, 30, {30}, no}}}},
        {"the list's pruning waits while a box drag runs",
         five,
         {{apply(op::Box{{0, 1}, false}), {20, 20, {10, 20}, Ids{}}},
          {show({20, 30}), {20, 20, {10, 20}, Ids{}}},
          {apply(op::EndBox{}), {20, 20, {10, 20}, no}},
          {show({20, 30}), {20, 20, {20}, no}}}},
        {"pruning keeps the shown selected rows in shown order and drops a hidden focus and anchor",
         five,
         {{apply(op::Toggle{4}), {50, 50, {50}, no}},
          {apply(op::Toggle{0}), {10, 10, {50, 10}, no}},
          {apply(op::Toggle{2}), {30, 30, {50, 10, 30}, no}},
          {show({50, 40, 10, 20}), {no, no, {50, 10}, no}}}},
        {"all keeps a shown focus and moves a hidden one to the first row",
         five,
         {{apply(op::Click{1}), {20, 20, {20}, no}},
          {apply(op::All{}), {20, 20, {10, 20, 30, 40, 50}, no}},
          {apply(op::Click{4}), {50, 50, {50}, no}},
          {show_unpruned({30, 40}), {50, 50, {50}, no}},
          {apply(op::All{}), {30, 50, {30, 40}, no}},
          {show_unpruned({}), {30, 50, {30, 40}, no}},
          {apply(op::All{}), {no, 50, {}, no}}}},
        {"none unselects and leaves focus and anchor",
         five,
         {{apply(op::Extend{1, false}), {20, 20, {20}, no}},
          {apply(op::Extend{3, false}), {40, 20, {20, 30, 40}, no}},
          {apply(op::None{}), {40, 20, {}, no}}}},
        {"deleting the selected last row selects the row before it",
         five,
         {{apply(op::Click{4}), {50, 50, {50}, no}}, {remove({50}), {40, 40, {40}, no}}}},
        {"deleting selected rows selects the next row that is left",
         five,
         {{apply(op::Click{1}), {20, 20, {20}, no}},
          {apply(op::Extend{2, false}), {30, 20, {20, 30}, no}},
          {remove({20, 30}), {40, 40, {40}, no}},
          {remove({40, 50}), {10, 10, {10}, no}},
          {remove({10}), {no, no, {}, no}}}},
        {"deleting unselected rows leaves a selection that is left alone",
         five,
         {{apply(op::Click{2}), {30, 30, {30}, no}}, {remove({10, 50}), {30, 30, {30}, no}}}},
    };
    for (const Case& c : cases) {
        // A new selection for each case, so no focus, anchor or box base leaks in from the case
        // before.
        ListSelection selection;
        Ids shown = c.shown;
        for (std::size_t index = 0; index < c.steps.size(); ++index) {
            // `shown` goes in by reference: an act that filters or deletes changes the list that
            // the following steps' row numbers refer to.
            c.steps[index].act(selection, shown);
            EXPECT_EQ(text_of(state_of(selection)), text_of(c.steps[index].expected))
                << c.what << ", step " << index + 1;
        }
    }
}

TEST(ListSelection, HelpersSetFocusAndAnchorWithTheSelection) {
    ListSelection selection;
    // Focus and anchor go to the first id given, 30, and the ids keep the order given instead of
    // being sorted.
    select_ids(selection, Ids{30, 10, 20});
    EXPECT_EQ(text_of(state_of(selection)), text_of(State{30, 30, {30, 10, 20}, no}));
    EXPECT_TRUE(is_selected(selection, 10));
    EXPECT_FALSE(is_selected(selection, 40));
    // Row 30 holds both focus and anchor, so unselecting it empties both; neither moves on to a
    // row that is still selected.
    unselect(selection, 30);
    EXPECT_EQ(text_of(state_of(selection)), text_of(State{no, no, {10, 20}, no}));
    select_only(selection, 40);
    EXPECT_EQ(text_of(state_of(selection)), text_of(State{40, 40, {40}, no}));
    // An empty list also clears the focus and anchor that the line before had set to 40.
    select_ids(selection, Ids{});
    EXPECT_EQ(text_of(state_of(selection)), text_of(State{no, no, {}, no}));
}

// The rules over plain lists, one obvious loop each.
class PlainModel {
public:
    State state;

    // Operations that name a row past the shown list leave the state as it was; a box just skips
    // such rows. The last branch takes whatever the earlier ones did not match, which is the
    // operation that unselects everything.
    void apply(const SelectionOp& request, const Ids& shown) {
        if (const auto* click = std::get_if<op::Click>(&request)) {
            if (click->row < shown.size()) only(shown[click->row]);
        } else if (const auto* flip = std::get_if<op::Toggle>(&request)) {
            if (flip->row >= shown.size()) return;
            const RowId id = shown[flip->row];
            if (has(state.selected, id)) {
                std::erase(state.selected, id);
            } else {
                state.selected.push_back(id);
            }
            // Set on both paths, so a row just unselected by the toggle still becomes focus and
            // anchor.
            state.focus = state.anchor = id;
        } else if (const auto* range = std::get_if<op::Extend>(&request)) {
            if (range->row >= shown.size()) return;
            // Starting at the row itself covers a missing anchor and a hidden one alike. With
            // anchor 10 filtered out and 20, 30, 40, 50 shown, extending to row 2 finds no match
            // and selects just 40.
            std::size_t start = range->row;
            for (std::size_t index = 0; index < shown.size(); ++index)
                if (state.anchor == shown[index]) start = index;
            if (!range->keep) state.selected.clear();
            // Runs from the lower row to the higher, so rows are added in shown order even when
            // extending upwards: anchor 20 at row 1, extended to row 0, gives 10, 20.
            for (std::size_t index = std::min(start, range->row);
                 index <= std::max(start, range->row); ++index)
                add(shown[index]);
            state.focus = shown[range->row];
            // An existing anchor stays, even a hidden one, so further extends keep running from
            // the same row.
            if (!state.anchor) state.anchor = shown[range->row];
        } else if (const auto* move = std::get_if<op::Focus>(&request)) {
            if (move->row < shown.size()) state.focus = shown[move->row];
        } else if (const auto* box = std::get_if<op::Box>(&request)) {
            // The base is taken by the first box of a drag; later boxes leave it alone, and their
            // `keep` has no effect. Without `keep` it is empty but present, which marks the drag
            // as running.
            if (!state.box_base) state.box_base = box->keep ? state.selected : Ids{};
            // Starting again from the base on each box is what unselects rows when the box
            // shrinks.
            state.selected = *state.box_base;
            for (const std::size_t row : box->rows)
                if (row < shown.size()) add(shown[row]);
            // The last selected id gets focus and anchor. From base 30, a box over rows 3 and 4
            // ends on 50, and an emptied box falls back to 30. With nothing selected both stay
            // where they were.
            if (!state.selected.empty()) state.focus = state.anchor = state.selected.back();
        } else if (std::holds_alternative<op::EndBox>(request)) {
            // The rows the box selected stay; dropping the base is what lets pruning act again.
            state.box_base.reset();
        } else if (std::holds_alternative<op::All>(request)) {
            state.selected = shown;
            // The anchor is left alone here, even when it is hidden. The focus moves just when it
            // is missing or not shown, and becomes empty if the list is.
            if (!state.focus || !has(shown, *state.focus))
                state.focus = shown.empty() ? std::nullopt : std::optional(shown.front());
        } else {
            state.selected.clear();
        }
    }

    void prune(const Ids& shown) {
        // During a drag even deleted rows stay selected, until a later box drops them or a prune
        // after the drag does.
        if (state.box_base) return;
        Ids kept;
        // Walking the shown rows, not the selection, puts the kept ids in shown order: 30, 10
        // selected over 10, 20, 30 becomes 10, 30.
        for (const RowId id : shown)
            if (has(state.selected, id)) kept.push_back(id);
        state.selected = kept;
        if (state.focus && !has(shown, *state.focus)) state.focus.reset();
        if (state.anchor && !has(shown, *state.anchor)) state.anchor.reset();
    }

    // Acts when nothing is selected. The search starts at the first row of `before` that is gone:
    // the nearest surviving row after it wins, otherwise the nearest before it. With 10, 40, 50
    // losing 40 and 50, nothing follows, so 10 is selected. If no row survives, the selection
    // stays empty.
    void reselect(const Ids& before, const Ids& now) {
        if (!state.selected.empty()) return;
        for (std::size_t index = 0; index < before.size(); ++index) {
            if (has(now, before[index])) continue;
            for (std::size_t next = index; next < before.size(); ++next)
                if (has(now, before[next])) return only(before[next]);
            // The decrement inside the condition visits index - 1 down to 0 and stops without the
            // unsigned counter wrapping into the body.
            for (std::size_t earlier = index; earlier-- > 0;)
                if (has(now, before[earlier])) return only(before[earlier]);
            return;
        }
    }

private:
    static bool has(const Ids& ids, RowId id) { return std::ranges::find(ids, id) != ids.end(); }
    // An id already selected keeps its place, which is why overlapping ranges and boxes do not
    // reorder the selection.
    void add(RowId id) {
        if (!has(state.selected, id)) state.selected.push_back(id);
    }
    void only(RowId id) {
        state.selected = {id};
        state.focus = state.anchor = id;
    }
};

TEST(ListSelection, RandomOperationsOverChangingListsMatchThePlainModel) {
    // A fixed seed, so a failing step number can be reached again with the same standard library.
    std::mt19937 random(20260516);
    // Draws from 0 to bound - 1. The bound must not be 0, as the subtraction would wrap; the calls
    // below guard for that.
    const auto below = [&random](std::size_t bound) {
        return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
    };
    Ids rows;  // the whole list, in its order
    // Ids are 7, 14 and so on up to 280, so an id differs from its row number.
    for (RowId id = 1; id <= 40; ++id) rows.push_back(id * 7);
    Ids shown = rows;
    Ids ever = rows;  // every id the list has held
    ListSelection selection;
    PlainModel model;
    bool dragging = false;

    for (int step = 0; step < 6000; ++step) {
        const std::size_t reach = shown.size() + 2;  // now and then past the list
        // Of 14 draws, 0 to 8 run an operation, 9 to 11 change the filter and 12 or 13 delete
        // rows.
        const std::size_t kind = below(14);
        std::string what;
        if (kind < 9) {
            SelectionOp request;
            switch (below(8)) {
                case 0:
                    request = op::Click{below(reach)};
                    break;
                case 1:
                    request = op::Toggle{below(reach)};
                    break;
                case 2:
                    request = op::Extend{below(reach), below(2) == 0};
                    break;
                case 3:
                    request = op::Focus{below(reach)};
                    break;
                case 4: {
                    op::Box box{{}, below(2) == 0};
                    const std::size_t first = below(reach);
                    // The length is drawn anew on each pass, so the box holds from zero to five
                    // consecutive rows, and seldom all five.
                    for (std::size_t row = first; row < first + below(6); ++row)
                        box.rows.push_back(row);
                    request = box;
                    // Set even for a box without rows, since that too creates a box base.
                    dragging = true;
                    break;
                }
                case 5:
                    request = op::EndBox{};
                    dragging = false;
                    break;
                case 6:
                    request = op::All{};
                    break;
                default:
                    request = op::None{};
                    break;
            }
            what = "operation " + std::to_string(request.index());
            apply_selection_op(selection, request, shown);
            model.apply(request, shown);
        } else if (kind < 12) {
            what = "filter";
            // Rebuilt from the whole list, so rows hidden by an earlier filter can come back. Each
            // row is left out with a chance of one in four.
            shown.clear();
            for (const RowId id : rows)
                if (below(4) != 0) shown.push_back(id);
            prune_selection(selection, shown);
            model.prune(shown);
        } else {
            what = "removal";
            const Ids before = shown;
            for (int gone = 0; gone < 2 && !rows.empty(); ++gone) {
                // Two times in three the pick comes from the selection, when there is one, so that
                // deletions often empty it and the reselection has work to do. The pick may
                // already be gone from the list, as during a drag, and then the erases do nothing.
                const RowId id = below(3) == 0 || selection.selected.empty()
                                     ? rows[below(rows.size())]
                                     : selection.selected[below(selection.selected.size())];
                std::erase(rows, id);
                std::erase(shown, id);
            }
            if (rows.size() < 10) {  // new downloads come in
                // The stride of 40 per step exceeds the 30 ids added, and 1000 lies above the
                // first ids, so no id is used twice: step 100 adds 5000 to 5029, step 101 starts
                // at 5040.
                for (RowId id = 0; id < 30; ++id)
                    rows.push_back(1000 + static_cast<RowId>(step) * 40 + id);
                ever.insert(ever.end(), rows.end() - 30, rows.end());
                // Shows all rows again, the new ones included, while `before` keeps the list as it
                // was ahead of the deletion.
                shown = rows;
            }
            prune_selection(selection, shown);
            model.prune(shown);
            reselect_after_removal(selection, before, shown);
            model.reselect(before, shown);
        }
        const State now = state_of(selection);
        // Checked after each step and fatal, so the step named is the first one where the two
        // differ.
        ASSERT_EQ(text_of(now), text_of(model.state)) << "step " << step << ", " << what;
        // Sorted in a copy because equal ids must be adjacent to be found, and the selection's own
        // order carries meaning.
        Ids sorted = now.selected;
        std::ranges::sort(sorted);
        ASSERT_EQ(std::ranges::adjacent_find(sorted), sorted.end())
            << "a row selected twice, step " << step;
        // Checked against every id ever listed, not the shown ones: focus and anchor may stay on a
        // hidden or deleted row while a drag holds back pruning.
        for (const auto& id : {now.focus, now.anchor})
            ASSERT_TRUE(!id || std::ranges::find(ever, *id) != ever.end()) << "step " << step;
        ASSERT_EQ(now.box_base.has_value() && !dragging, false)
            << "a box base outside a drag, step " << step;
    }
}

}  // namespace
}  // namespace harvel::app::selection
