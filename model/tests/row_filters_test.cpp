// The list's filters over columns, selected ids, row ids and a queue's
// members, and a row's log as the list shows it.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "model/display_texts.h"
#include "model/filters/column_filters.h"
#include "model/filters/id_filters.h"
#include "model/filters/queue_members.h"
#include "model/records/item.h"
#include "model/records/layout.h"

namespace {

using namespace harvel::model;
using Ids = std::vector<std::uint64_t>;

TEST(ColumnFilters, SplitTheOrderByVisibility) {
    const Layout layout = default_layout();
    std::vector<bool> visible(column_count, true);
    // The flags are indexed by column id, not by place in the order: ids 1 and 12 go, and the
    // others keep the layout's order.
    visible[1] = visible[12] = false;
    EXPECT_EQ(visible_columns(layout.order, visible), (Ids{9, 0, 2, 3, 4, 5, 10, 11, 6, 8, 7}));
    EXPECT_EQ(hidden_columns(layout.order, visible), (Ids{1, 12}));
}

TEST(IdFilters, TheSelectionFollowsTheShownOrder) {
    struct Case {
        const char* what;
        Ids kept;
        Ids expected;
    };
    // The first list is what is shown, the second what is selected. Selecting 7 then 3 among 3, 5,
    // 7 gives 3, 7; with only 5 shown, nothing is left.
    const Case cases[] = {
        {"selection follows the shown order", selected_among_shown(Ids{3, 5, 7}, {7, 3}), Ids{3, 7}},
        {"a selected row left the view", selected_among_shown(Ids{5}, {7, 3}), Ids{}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.kept, c.expected) << c.what;
}

TEST(QueueMembers, PageEditMergesIntoTheStoredMembers) {
    const Ids stored{1, 2, 3, 8}, shown{1, 2, 3}, edited{3, 1, 5};
    // Member 2 was shown and is missing from the edit, so it goes; 8 was never shown, so its
    // absence says nothing and it stays. The stored order holds although the edit puts 3 before 1,
    // and the new 5 is appended.
    EXPECT_EQ(members_kept(stored, shown, edited), (Ids{1, 3, 8}));
    EXPECT_EQ(merge_queue_members(stored, shown, edited), (Ids{1, 3, 8, 5}));
    EXPECT_EQ(merge_queue_members(Ids{}, Ids{}, Ids{4, 6}), (Ids{4, 6}));
    EXPECT_EQ(merge_queue_members(Ids{4}, Ids{}, Ids{4}), (Ids{4})) << "a member is never appended twice";
}

}  // namespace
