// The running rows a frame brings up to date: only rows that run are
// visited, a row that ends or leaves the list is dropped, and a row is
// still found after rows before it were added or removed.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/core/running_rows.h"
#include "app/core/taskbar_share.h"

namespace harvel::app {
namespace {

model::Item row(std::uint64_t id, bool running) {
    model::Item item;
    item.id = id;
    if (running) item.job = model::ItemJob::create(std::make_shared<int>(0), 0);
    return item;
}

std::vector<std::uint64_t> visited(RunningRows& running, std::vector<model::Item>& items) {
    std::vector<std::uint64_t> ids;
    running.each(items, [&ids](model::Item& item) { ids.push_back(item.id); });
    return ids;
}

TEST(RunningRows, VisitsOnlyTheRowsThatRunInTheOrderTheyStarted) {
    std::vector<model::Item> items;
    for (std::uint64_t id = 1; id <= 1000; ++id) items.push_back(row(id, id == 700 || id == 3));
    RunningRows running;
    running.add(700);
    running.add(3);
    running.add(700);  // a second start of the same row is one entry
    EXPECT_EQ(visited(running, items), (std::vector<std::uint64_t>{700, 3}));
    EXPECT_EQ(running.size(), 2u);
}

TEST(RunningRows, DropsARowThatEndsWhileVisitedOrLeftTheList) {
    std::vector<model::Item> items{row(1, true), row(2, true), row(3, true)};
    RunningRows running;
    for (std::uint64_t id : {1, 2, 3}) running.add(id);
    running.each(items, [](model::Item& item) {
        if (item.id == 2) item.job.reset();  // its run ended in this frame
    });
    EXPECT_EQ(running.size(), 2u);
    items.erase(items.begin());  // row 1 deleted
    EXPECT_EQ(visited(running, items), (std::vector<std::uint64_t>{3}));
    items[1].job.reset();  // row 3 stopped elsewhere
    EXPECT_TRUE(visited(running, items).empty());
    EXPECT_TRUE(running.empty());
}

TEST(RunningRows, FindsARowAfterRowsBeforeItMoved) {
    std::vector<model::Item> items{row(1, false), row(2, false), row(3, true)};
    RunningRows running;
    running.add(3);
    ASSERT_EQ(visited(running, items), (std::vector<std::uint64_t>{3}));
    items.insert(items.begin(), row(9, false));
    items.erase(items.begin() + 1, items.begin() + 3);
    EXPECT_EQ(visited(running, items), (std::vector<std::uint64_t>{3}));
}

// The taskbar's share: sizes and counts added over the transfers of known
// size, a count past its size taken as the size.
TEST(RunningRows, TheShareDownloadedCountsOnlyTransfersOfKnownSize) {
    const auto sized = [](std::optional<std::uint64_t> size, std::uint64_t downloaded) {
        model::Item item;
        item.size = size;
        item.downloaded = downloaded;
        return item;
    };
    struct Case {
        const char* what;
        std::vector<model::Item> rows;
        std::optional<double> share;
    };
    const std::vector<Case> cases{
        {"nothing runs", {}, std::nullopt},
        {"no size known", {sized(std::nullopt, 500)}, std::nullopt},
        {"sizes of nothing", {sized(0, 0)}, std::nullopt},
        {"one row", {sized(1000, 250)}, 0.25},
        {"an unknown size is left out", {sized(1000, 250), sized(std::nullopt, 9000)}, 0.25},
        {"over all rows", {sized(1000, 1000), sized(3000, 0)}, 0.25},
        {"a count past its size", {sized(1000, 5000), sized(1000, 0)}, 0.5},
    };
    for (const Case& c : cases) {
        std::vector<const model::Item*> rows;
        for (const model::Item& item : c.rows) rows.push_back(&item);
        EXPECT_EQ(downloaded_fraction(rows), c.share) << c.what;
    }
}

}  // namespace
}  // namespace harvel::app
