// The rows a context menu acts on (the right-clicked row alone, or the
// selection when that row is in it, gone rows skipped) and which queues
// the row menu's queue submenu offers them.

#include <gtest/gtest.h>

#include <vector>

#include "app/queues/queue_offer.h"
#include "app/selection/target_rows.h"

namespace harvel::app {
namespace {

model::Item row(std::uint64_t id, model::Status status = model::Status::Stopped) {
    model::Item item;
    item.id = id;
    item.status = status;
    return item;
}

std::vector<std::uint64_t> ids_of(const std::vector<const model::Item*>& rows) {
    std::vector<std::uint64_t> ids;
    for (const auto* r : rows) ids.push_back(r->id);
    return ids;
}

TEST(MenuTargets, RightClickedRowOrTheSelection) {
    const std::vector<model::Item> items{row(1), row(2), row(3)};
    const std::vector<std::uint64_t> selected{3, 1, 9};  // 9 has gone
    using Ids = std::vector<std::uint64_t>;
    EXPECT_EQ(ids_of(selection::target_rows(items, selected, true, 2)), (Ids{2}));
    EXPECT_EQ(ids_of(selection::target_rows(items, selected, true, 1)), (Ids{3, 1}));
    EXPECT_EQ(ids_of(selection::target_rows(items, selected, false, 2)), (Ids{3, 1}));
    EXPECT_TRUE(selection::target_rows(items, {}, false, 0).empty());
    EXPECT_TRUE(selection::target_rows(items, {}, true, 7).empty());
}

TEST(MenuTargets, QueueOffered) {
    const model::Item a = row(1), b = row(2);
    model::Queue holds_a = model::Queue::create("A", false);
    holds_a.items = {1};
    model::Queue holds_both = model::Queue::create("B", false);
    holds_both.items = {2, 1};
    model::Queue sync_both = model::Queue::create("S", true);
    sync_both.items = {1, 2};
    const std::vector<const model::Item*> both{&a, &b};
    const struct {
        const model::Queue* queue;
        bool all_complete, skip_full, offered;
    } cases[] = {
        {&holds_a, false, true, true},      // b is not in it
        {&holds_both, false, true, false},  // nothing left to add
        {&holds_both, false, false, true},
        {&holds_a, true, true, false},      // finished rows only go to sync queues
        {&sync_both, true, false, true},
        {&sync_both, true, true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(queue_offered_for(both, c.all_complete, c.skip_full, *c.queue), c.offered) << c.queue->name;
}

}  // namespace
}  // namespace harvel::app
