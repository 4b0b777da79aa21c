// The download list's selection over long lists: a Shift range and a box
// over 100,000 shown rows, and pruning 50,000 selected rows against a
// filtered list. Each should stay well under 20 ms: the operations build
// one hash set per call, so their time grows with the rows, not their
// square. Prints figures; asserts nothing.
//
//   selection_bench

#include <chrono>
#include <cstdio>
#include <numeric>
#include <vector>

#include "app/selection/list_selection.h"

using namespace harvel::app::selection;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t shown_rows = 100'000;
constexpr std::size_t pruned_rows = 50'000;
constexpr int rounds = 5;

// The fastest of a few rounds, in milliseconds; `prepare` runs untimed.
template <typename Prepare, typename Work>
double best_ms(Prepare prepare, Work work) {
    double best = 1e300;
    for (int round = 0; round < rounds; ++round) {
        prepare();
        const auto start = Clock::now();
        work();
        best =
            std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return best;
}

void report(const char* what, double ms) {
    std::printf("%-58s %8.2f ms%s\n", what, ms, ms <= 20 ? "" : "  (over 20 ms)");
}

}  // namespace

int main() {
    std::vector<RowId> shown(shown_rows);
    std::iota(shown.begin(), shown.end(), RowId{1});
    ListSelection selection;

    report("Extend from the first to the last of 100,000 rows",
           best_ms(
               [&] {
                   selection = {};
                   apply_selection_op(selection, op::Click{0}, shown);
               },
               [&] {
                   apply_selection_op(selection, op::Extend{shown_rows - 1, true}, shown);
               }));

    op::Box box{{}, true};
    box.rows.resize(shown_rows);
    std::iota(box.rows.begin(), box.rows.end(), std::size_t{0});
    report("Box over 100,000 rows, keeping 50,000 selected before",
           best_ms(
               [&] {
                   selection = {};
                   std::vector<RowId> half(shown.begin(), shown.begin() + pruned_rows);
                   select_ids(selection, half);
               },
               [&] { apply_selection_op(selection, box, shown); }));

    // Every other row filtered out: half of the selected rows go.
    std::vector<RowId> filtered;
    for (RowId id = 2; id <= shown_rows; id += 2) filtered.push_back(id);
    std::vector<RowId> selected(shown.begin(), shown.begin() + pruned_rows);
    report("prune_selection of 50,000 selected rows, 50,000 shown",
           best_ms(
               [&] {
                   selection = {};  // no box drag running
                   select_ids(selection, selected);
               },
               [&] { prune_selection(selection, filtered); }));
    return 0;
}
