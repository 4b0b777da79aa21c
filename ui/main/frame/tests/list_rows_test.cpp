// The list's rows across frames: they are made again after a change of
// the list, the view, the sort or a filter, and kept otherwise; a running
// row's texts follow its transfer every frame, and a running row that
// would move or be filtered out makes the rows again; the selected flags
// follow the selection without any change of the list.

#include <gtest/gtest.h>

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
        for (const auto& row : shown.rows) seen.push_back(row.cells[name_column]);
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

TEST_F(ListRows, ARunningRowFollowsItsTransferAndMovesOnceItsSortKeyChanges) {
    using Names = std::vector<std::string>;
    view.layout.sort = model::ColumnSort{size_column, true};
    run(app->items[0]);
    app->list_changed = true;
    EXPECT_EQ(names(), (Names{"b.zip", "a.iso", "c.tar"}));
    const std::string size_before = shown.rows[0].cells[size_column];
    // The transfer learns the size; nothing raises the list's flag.
    app->items[0].size = 5'000'000;
    EXPECT_EQ(names(), (Names{"a.iso", "c.tar", "b.zip"}));
    EXPECT_NE(shown.rows[2].cells[size_column], size_before);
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
