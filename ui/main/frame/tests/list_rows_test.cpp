// The list's rows across frames: they are made again after a change of
// the list, the view, the sort or a filter, and kept otherwise; a running
// row's texts follow its transfer every frame, and a running row that
// would move or be filtered out makes the rows again; the selected flags
// follow the selection without any change of the list.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/app.h"
#include "app/core/row_run.h"
#include "engine/async/runtime.h"
#include "ipc/request_channel.h"
#include "testing/temp_folder.h"
#include "ui/main/frame/list_rows.h"

namespace harvel::ui::mainframe {
namespace {

constexpr std::uint64_t name_column = 0;
constexpr std::uint64_t size_column = 2;

class ListRows : public ::testing::Test {
protected:
    void SetUp() override {
        auto [sender, receiver] = ipc::make_request_channel();
        app::AppLinks links{runtime.executor(), std::make_shared<app::HeadlessContext>(), std::move(receiver)};
        links.has_window = false;
        links.list_path = folder.path() / "downloads.json";
        app = app::App::create(std::move(links), {});
        for (const char* name : {"b.zip", "a.iso", "c.tar"}) {
            model::Item item;
            item.id = app->next_id++;
            item.file_name = name;
            item.size = 1000 * item.id;
            item.status = model::Status::Stopped;
            app->items.push_back(std::move(item));
        }
        app->list_changed = true;
    }

    std::vector<std::string> names() {
        collect_list_rows(*app, cache, view, shown);
        std::vector<std::string> seen;
        for (const auto& row : shown.rows) seen.emplace_back(row.cell(name_column));
        return seen;
    }

    // Gives the row a transfer with no engine behind it.
    void run(model::Item& item) { item.job = model::ItemJob::create(std::make_shared<app::RowRun>(), 0); }

    harvel::testing::TempFolder folder;
    engine::Runtime runtime{1};
    std::unique_ptr<app::App> app;
    app::RowTextCache cache;
    list::ListView view;
    ShownRows shown;
};

TEST_F(ListRows, AChangeOfTheListTheSortOrAFilterIsShownAtTheNextFrame) {
    using Names = std::vector<std::string>;
    EXPECT_EQ(names(), (Names{"b.zip", "a.iso", "c.tar"}));
    app->items[0].file_name = "d.zip";
    app->list_changed = true;
    EXPECT_EQ(names(), (Names{"d.zip", "a.iso", "c.tar"}));
    view.layout.sort = model::ColumnSort{name_column, true};
    EXPECT_EQ(names(), (Names{"a.iso", "c.tar", "d.zip"}));
    view.filters[name_column] = list::ColumnFilter::containing("a");
    EXPECT_EQ(names(), (Names{"a.iso", "c.tar"}));
    view.filters[name_column] = {};
    model::Item added;
    added.id = app->next_id++;
    added.file_name = "b.bin";
    app->items.push_back(std::move(added));
    app->list_changed = true;
    EXPECT_EQ(names(), (Names{"a.iso", "b.bin", "c.tar", "d.zip"}));
    app->items.erase(app->items.begin());
    app->list_changed = true;
    EXPECT_EQ(names(), (Names{"a.iso", "b.bin", "c.tar"}));
    // The saver taking the flag back does not undo what the rows showed.
    app->list_changed = false;
    EXPECT_EQ(names(), (Names{"a.iso", "b.bin", "c.tar"}));
}

// Rows made again land in the places other rows left: each shown row is
// the one its download makes afresh, with nothing of the row that stood
// there before (an error, a queue mark, an icon, a text).
TEST_F(ListRows, ARowMadeAgainShowsNothingOfTheRowThatStoodInItsPlace) {
    app->items[0].status = model::Status::Error;
    app->items[0].error = "the server refused";
    app->items[1].description = "an image";
    app->items[2].size.reset();
    app->queues.push_back(model::Queue::create("later", false));
    app->queues.back().items.push_back(app->items[1].id);
    const std::vector<std::uint64_t> queued = app->queues.back().items;
    const auto sort_by = [&](std::uint64_t column, bool up) { view.layout.sort = std::tuple{column, up}; };
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"sorted by name", [&] { sort_by(name_column, true); }},
        {"sorted by name backwards", [&] { sort_by(name_column, false); }},
        {"filtered", [&] { view.filters[name_column] = list::ColumnFilter::containing("a"); }},
        {"the filter gone", [&] { view.filters[name_column] = {}; }},
        {"the first row gone",
         [&] {
             app->items.erase(app->items.begin());
             app->list_changed = true;
         }},
    };
    collect_list_rows(*app, cache, view, shown);
    for (const auto& [change, make] : changes) {
        make();
        collect_list_rows(*app, cache, view, shown);
        ASSERT_EQ(shown.rows.size(), shown.ids.size()) << change;
        for (std::size_t at = 0; at < shown.ids.size(); ++at) {
            const model::Item& item = *std::ranges::find(app->items, shown.ids[at], &model::Item::id);
            const bool in_queue = std::ranges::find(queued, item.id) != queued.end();
            const list::ListRow fresh = list_row(
                item, std::make_shared<const app::KeptRowTexts>(app::row_texts(item, app::row_live(item), in_queue)), in_queue);
            const list::ListRow& made = shown.rows[at];
            for (std::size_t column = 0; column < list::column_count; ++column) {
                EXPECT_EQ(made.cell(column), fresh.cell(column)) << change << ", row " << at << ", column " << column;
            }
            EXPECT_EQ(made.error, fresh.error) << change << ", row " << at;
            EXPECT_EQ(made.status_name(), fresh.status_name()) << change << ", row " << at;
            EXPECT_EQ(made.status_detail(), fresh.status_detail()) << change << ", row " << at;
            EXPECT_EQ(made.in_queue, fresh.in_queue) << change << ", row " << at;
            EXPECT_EQ(std::get<row_icon::FileSmall>(made.icon).extension,
                      std::get<row_icon::FileSmall>(fresh.icon).extension)
                << change << ", row " << at;
        }
    }
}

TEST_F(ListRows, ARunningRowFollowsItsTransferAndMovesOnceItsSortKeyChanges) {
    using Names = std::vector<std::string>;
    view.layout.sort = model::ColumnSort{size_column, true};
    run(app->items[0]);
    app->list_changed = true;
    EXPECT_EQ(names(), (Names{"b.zip", "a.iso", "c.tar"}));
    const std::string size_before(shown.rows[0].cell(size_column));
    // The transfer learns the size; nothing raises the list's flag.
    app->items[0].size = 5'000'000;
    EXPECT_EQ(names(), (Names{"a.iso", "c.tar", "b.zip"}));
    EXPECT_NE(shown.rows[2].cell(size_column), size_before);
    view.filters[name_column] = list::ColumnFilter::containing("b");
    EXPECT_EQ(names(), (Names{"b.zip"}));
    app->items[0].file_name = "e.zip";
    EXPECT_EQ(names(), (Names{})) << "a running row renamed out of the filter leaves the list";
}

TEST_F(ListRows, TheSelectedFlagsFollowTheSelectionAlone) {
    names();
    EXPECT_EQ(shown.selected, (std::vector<std::uint8_t>{0, 0, 0}));
    app::selection::select_only(app->selection, app->items[1].id);
    names();
    EXPECT_EQ(shown.selected, (std::vector<std::uint8_t>{0, 1, 0}));
    // A selected row that leaves the view leaves the selection too.
    app->items.erase(app->items.begin() + 1);
    app->list_changed = true;
    names();
    EXPECT_EQ(shown.selected, (std::vector<std::uint8_t>{0, 0}));
    EXPECT_TRUE(app->selection.selected.empty());
}

}  // namespace
}  // namespace harvel::ui::mainframe
