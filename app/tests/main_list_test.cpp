// The main window's list services without a window: the display order
// (sort keys, stability both ways, NaN in the total order), the view's
// rows, the categories tree (selection, counts, keys, pane width), the
// status bar's texts, the open gestures, the reveal of a requested row
// and the stored column layout a window takes.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

#include "app/mainlist/list_services.h"
#include "app/mainlist/sort_key.h"
#include "app/mainlist/tree_counts.h"
#include "app/mainlist/tree_nodes.h"
#include "app/tests/app_rig.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "model/categories/category_tables.h"
#include "model/display_texts.h"

namespace harvel::app {
namespace {

using mainlist::SortKey;

// Checks what the main list shows and how it reacts, first on hand-built rows and then on a whole
// App from the test rig. The early tests pass items, queues and a view straight to the list
// functions and compare the ids, keys, nodes or texts that come back. The tree takes its counts
// from a separate walk over the items, so its tests run count_rows before tree_nodes. The later
// tests edit an App or make gestures on it, then read the state left in its public members.
model::Item row(std::uint64_t id, std::string name, std::optional<std::uint64_t> size,
                model::Status status = model::Status::Stopped) {
    model::Item item;
    item.id = id;
    item.file_name = std::move(name);
    item.size = size;
    item.status = status;
    return item;
}

// The result points into the caller's items, so that vector has to stay alive and unchanged until
// the ids are copied out here.
std::vector<std::uint64_t> ids_of(const std::vector<const model::Item*>& rows) {
    std::vector<std::uint64_t> ids;
    for (const auto* r : rows) ids.push_back(r->id);
    return ids;
}

using Ids = std::vector<std::uint64_t>;

TEST(DisplayOrder, SortedStablyBothWaysAndUnsortedKeepsTheList) {
    // Rows 1, 3 and 4 share a size: they keep their stored order both ways.
    const std::vector<model::Item> items{row(1, "b", 10), row(2, "a", 5), row(3, "C", 10), row(4, "d", 10),
                                         row(5, "e", std::nullopt)};
    const std::vector<model::Queue> queues = model::builtin_queues();
    const model::View all{};
    EXPECT_EQ(ids_of(mainlist::display_order(items, all, queues, std::nullopt)), (Ids{1, 2, 3, 4, 5}));
    // Column 2 is the size and true means ascending. The row of unknown size comes first here and
    // last when descending.
    EXPECT_EQ(ids_of(mainlist::display_order(items, all, queues, model::ColumnSort{2, true})), (Ids{5, 2, 1, 3, 4}));
    // Turning the ascending result round would give 4, 3, 1, 2, 5. The expected 1, 3, 4, 2, 5
    // shows that the comparison is reversed instead, which leaves the equal sizes in stored order.
    EXPECT_EQ(ids_of(mainlist::display_order(items, all, queues, model::ColumnSort{2, false})), (Ids{1, 3, 4, 2, 5}));
    // Names differing only in case sort as equal, so "C" stays after "b".
    EXPECT_EQ(ids_of(mainlist::display_order(items, all, queues, model::ColumnSort{0, true})), (Ids{2, 1, 3, 4, 5}));
}

TEST(DisplayOrder, KeysInTheTotalOrderWithNaN) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN after every number, -0 before +0, the text a tie-break with the
    // shorter prefix first and bytes unsigned.
    const std::vector<SortKey> keys{{nan, ""}, {1, "b"}, {0.0, ""}, {-0.0, ""}, {1, "ab"},
                                    {1, "a"},  {nan, ""}, {1, "\xc3\xa9"}, {-1, ""}};
    // Positions are sorted in place of the keys. A NaN is unequal to itself and -0 equals +0, so
    // comparing sorted keys could not show the result, whereas positions also tell the two NaN
    // keys apart.
    std::vector<std::size_t> up(keys.size()), down(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) up[i] = down[i] = i;
    // A plain less-than on the numbers would not do: with NaN among them it is no strict weak
    // ordering, which stable_sort requires.
    std::ranges::stable_sort(up, [&](std::size_t a, std::size_t b) { return mainlist::sort_key_less(keys[a], keys[b]); });
    // Descending swaps the arguments. Negating the comparison would call equal keys less than each
    // other, which again breaks the sort's precondition.
    std::ranges::stable_sort(down, [&](std::size_t a, std::size_t b) { return mainlist::sort_key_less(keys[b], keys[a]); });
    EXPECT_EQ(up, (std::vector<std::size_t>{8, 3, 2, 5, 4, 1, 7, 0, 6}));
    // Descending reverses the comparison; the two NaNs keep their order.
    EXPECT_EQ(down, (std::vector<std::size_t>{0, 6, 7, 1, 4, 5, 2, 3, 8}));
}

TEST(DisplayOrder, SortKeyOfEachColumn) {
    model::Item half = row(7, "Movie.MKV", 200);
    half.downloaded = 100;
    half.description = "Holiday";
    // The time is stored as log text and must come back from column 6 as the same number of
    // seconds, 86400 * 400 = 34560000.
    half.last_try = model::log_timestamp_at(86400 * 400);
    const model::Item done = row(8, "x", 100, model::Status::Complete);
    const model::Item unknown = row(9, "y", std::nullopt);
    model::Item torrent = row(10, "t", 100);
    torrent.torrent.emplace();
    model::Item sharing = row(11, "s", 100, model::Status::Complete);  // without a job
    sharing.torrent.emplace();
    sharing.torrent_peers = 3;
    sharing.torrent_upload_speed = 2048;
    model::Item web = row(12, "w", 100);
    web.torrent_peers = 3;  // never shown for a row that is no torrent
    // The key of an unknown remainder in column 4. As the largest finite double it sorts after the
    // known remainders, while an unknown size in column 2 sorts before the known sizes.
    const double most = std::numeric_limits<double>::max();
    // Half of 200 bytes gives 0.5 in column 3, and a complete row gives 2, beyond any fraction of
    // a running one. Column 4 is what remains, 200 - 100 = 100. Text columns 0 and 7 are lowered
    // in case and leave the number at 0.
    const struct {
        const model::Item* item;
        std::uint64_t column;
        double number;
        std::string text;
    } cases[] = {
        {&half, 0, 0, "movie.mkv"}, {&half, 1, 3, ""},     {&half, 2, 200, ""},   {&half, 3, 0.5, ""},
        {&done, 3, 2, ""},          {&half, 4, 100, ""},   {&unknown, 4, most, ""}, {&half, 5, 0, ""},
        {&half, 6, 86400 * 400, ""}, {&unknown, 6, 0, ""}, {&half, 7, 0, "holiday"}, {&half, 8, 7, ""},
        {&torrent, 9, 1, ""},       {&half, 9, 0, ""},     {&torrent, 11, 0, ""},  {&torrent, 10, 0, ""},
        {&sharing, 10, 3, ""},      {&sharing, 12, 2048, ""}, {&web, 10, 0, ""},     {&torrent, 12, 0, ""},
    };
    for (const auto& c : cases) {
        // The last argument, 3, comes back as the number of column 1.
        const SortKey key = mainlist::row_sort_key(*c.item, c.column, 3);
        EXPECT_EQ(key.number, c.number) << "row " << c.item->id << " column " << c.column;
        EXPECT_EQ(key.text, c.text) << "row " << c.item->id << " column " << c.column;
    }
}

TEST(DisplayOrder, ViewsPickTheirRows) {
    std::vector<model::Item> items{row(1, "a", 1), row(2, "b", 1, model::Status::Complete), row(3, "c", 1)};
    std::vector<model::Queue> queues = model::builtin_queues();
    while (queues.size() < 5) queues.push_back(model::Queue::create("extra", false));
    // The queue holds its rows as 3, 1, yet the view below shows 1, 3: a queue picks the rows, and
    // the list's stored order places them.
    queues[1].items = {3, 1};
    // There are five queues, so position 7 lies past the end; that gives an empty view, not an
    // error.
    EXPECT_TRUE(mainlist::display_order(items, model::View::of_queue(7), queues, std::nullopt).empty());
    EXPECT_EQ(ids_of(mainlist::display_order(items, model::View::of_queue(1), queues, std::nullopt)), (Ids{1, 3}));
    EXPECT_EQ(ids_of(mainlist::display_order(items, {model::ViewKind::Unfinished, std::nullopt, 0}, queues,
                                             std::nullopt)),
              (Ids{1, 3}));
}

// The tree over two queues (the second synchronising) and a user's
// category "Mine".
class Tree : public ::testing::Test {
protected:
    // Custom categories are set through a free function, not on an object of the test, so TearDown
    // has to clear them or "Mine" would stay for later tests in the same process.
    void SetUp() override {
        model::set_custom_categories(std::vector<model::CustomCategory>{{9, "Mine", "", std::nullopt}});
        queues = {model::Queue::create("Main download queue", false), model::Queue::create("Synchronization queue", true)};
        items = {row(1, "a", 1), row(2, "b", 1, model::Status::Complete)};
        items[1].category = model::Category::custom(9);
    }
    void TearDown() override { model::set_custom_categories({}); }
    std::vector<model::Queue> queues;
    std::vector<model::Item> items;
    // The second flag keeps Unfinished collapsed, which is why its leaves are absent from the
    // nodes.
    mainlist::Branches branches{true, false, true, true};
};

TEST_F(Tree, NodesSelectionAndCounts) {
    // Two leaves carry the label "Mine", and only kind and category together tell them apart.
    const model::View finished_mine{model::ViewKind::Finished, model::Category::custom(9), 0};
    const auto nodes = mainlist::tree_nodes(mainlist::count_rows(items), queues, finished_mine, branches);
    std::vector<std::string> selected;
    std::size_t custom_leaves = 0;
    for (const auto& node : nodes) {
        if (node.selected) selected.push_back(node.label);
        if (node.label == "Mine") ++custom_leaves;
    }
    // "Mine" stands under All Downloads and Finished (Unfinished is
    // collapsed); only the Finished one is selected.
    EXPECT_EQ(custom_leaves, 2U);
    ASSERT_EQ(selected, (std::vector<std::string>{"Mine"}));
    const auto finished_at = std::ranges::find(nodes, std::string("Finished"), &mainlist::TreeNode::label);
    const auto selected_at = std::ranges::find_if(nodes, &mainlist::TreeNode::selected);
    // Nodes stand in display order, so a selected leaf placed after the Finished heading can't be
    // the "Mine" under All Downloads, which comes earlier.
    EXPECT_GT(selected_at, finished_at);
    // The first node is All Downloads with both rows; Finished counts just row 2, the complete
    // one.
    EXPECT_EQ(nodes.front().count, 2U);
    EXPECT_EQ(finished_at->count, 1U);
    // Leaves carry no count; a queue marked synchronising shows the tick.
    for (const auto& node : nodes) {
        if (node.level == 1) {
            EXPECT_FALSE(node.count) << node.label;
        }
        if (node.label == "Synchronization queue") {
            EXPECT_EQ(node.emblem, "tick");
        }
        if (node.label == "Main download queue") {
            EXPECT_FALSE(node.emblem);
        }
    }
    // With both rows complete the unfinished count falls to zero. The counts are taken again on
    // the next line, because nodes are built from the counts handed in.
    items[0].status = model::Status::Complete;
    const auto all_done = mainlist::tree_nodes(mainlist::count_rows(items), queues, {}, branches);
    const auto unfinished = std::ranges::find(all_done, std::string("Unfinished"), &mainlist::TreeNode::label);
    EXPECT_FALSE(unfinished->count);  // zero is shown as no count
}

TEST_F(Tree, KeysMoveAmongNodesWithAView) {
    const auto last_queue = model::View::of_queue(1);
    // A key press starts from the node marked as selected, so each starting view needs a node list
    // of its own.
    const auto at_end = mainlist::tree_nodes(mainlist::count_rows(items), queues, last_queue, branches);
    // On the last node, down yields no view, so the selection stays put and doesn't wrap round to
    // the top.
    EXPECT_FALSE(mainlist::tree_key(at_end, mainlist::TreeKey::down).view);
    EXPECT_EQ(mainlist::tree_key(at_end, mainlist::TreeKey::up).view, model::View::of_queue(0));
    EXPECT_EQ(mainlist::tree_key(at_end, mainlist::TreeKey::home).view, model::View{});
    const auto at_all = mainlist::tree_nodes(mainlist::count_rows(items), queues, {}, branches);
    EXPECT_FALSE(mainlist::tree_key(at_all, mainlist::TreeKey::up).view);
    EXPECT_EQ(mainlist::tree_key(at_all, mainlist::TreeKey::down).view,
              model::View::of_category(model::category_keys().front()));
    // Branch numbers start at 1, and 0 means nothing to toggle. All Downloads is open here, so
    // collapse answers 1 and expand answers 0.
    EXPECT_EQ(mainlist::tree_key(at_all, mainlist::TreeKey::collapse).toggle_branch, 1);
    EXPECT_EQ(mainlist::tree_key(at_all, mainlist::TreeKey::expand).toggle_branch, 0);
    // Collapsing "All Downloads" hides its leaves and keeps its count.
    mainlist::toggle_branch(branches, 1);
    const auto collapsed = mainlist::tree_nodes(mainlist::count_rows(items), queues, {}, branches);
    EXPECT_EQ(collapsed[1].label, "Unfinished");
    EXPECT_EQ(collapsed[0].count, 2U);
}

TEST(PaneWidth, BetweenAHundredPointsAndSixtyPercent) {
    const struct {
        float stored, inner, width;
    } widths[] = {{143, 1280, 143}, {40, 1280, 100}, {2000, 1280, 768}, {143, 150, 100}, {120, 150, 100}};
    // The limits are 100 and 60 percent of the inner width: 2000 in 1280 comes down to 768. In a
    // window of 150 the upper limit would be 90, below the lower one, and then 100 wins. A bare
    // std::clamp must not be given such crossed limits.
    for (const auto& c : widths) EXPECT_EQ(mainlist::pane_width(c.stored, c.inner), c.width) << c.stored << " in " << c.inner;
    // Dragging obeys the same limits as a stored width, even for a position left of the window,
    // and yields a whole number.
    EXPECT_EQ(mainlist::splitter_width(5000, 1280), 768U);
    EXPECT_EQ(mainlist::splitter_width(-50, 1280), 100U);
    EXPECT_EQ(mainlist::splitter_width(208.4F, 1280), 200U);
}

TEST(StatusBar, CountsSelectionReadingAndSpeed) {
    EXPECT_EQ(mainlist::status_left(0, 0), "0 downloads");
    // One row takes the singular, and with that lone row selected the selection isn't mentioned.
    EXPECT_EQ(mainlist::status_left(1, 1), "1 download");
    EXPECT_EQ(mainlist::status_left(12, 2), "12 downloads   2 selected");
    EXPECT_EQ(mainlist::status_right(std::nullopt, std::nullopt), "");
    // The speed part is built with the model's own formatter, so this test pins how the parts are
    // joined and not how a speed is written.
    const std::string speed = "2 downloading, " + model::speed_text(1500);
    EXPECT_EQ(mainlist::status_right(std::nullopt, speed), speed);
    const std::string reading = mainlist::status_right(std::string("links.txt"), speed);
    EXPECT_EQ(reading, "Reading links.txt...   " + speed);
    // Without a running row there is no summary.
    const std::vector<model::Item> idle{row(1, "a", 1)};
    EXPECT_FALSE(mainlist::speed_summary(idle, RunningRows{}));
}

// The tree's kept counts after each kind of edit of the list, read as a
// window reads them, frame after frame: always those of a fresh walk.
class KeptTreeCounts : public test::AppRig {
protected:
    // Ticks until the row has run to its end, reading the counts each tick.
    void run_to_end(App& app, mainlist::KeptCounts& kept, std::uint64_t id) {
        app.start_download(id, false);
        // The deadline keeps a stuck download from hanging the test. When it passes, the loop just
        // ends, and the caller's comparison of counts reports the failure.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (app.is_running(id) && std::chrono::steady_clock::now() < give_up) {
            app.run_command();
            // Reading at each tick catches a kept count that goes stale midway. A failed ASSERT
            // leaves this helper only, and the calling test goes on.
            ASSERT_EQ(kept.of(app), mainlist::count_rows(app.items));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // The loop stops once the row no longer runs, so one more tick follows before the caller
        // reads the counts.
        app.run_command();
    }
};

TEST_F(KeptTreeCounts, FollowEveryEditOfTheList) {
    auto app = make_app({}, system_clock(), true);
    // One object serves the whole test, so a count it failed to refresh after one edit would show
    // up in the next comparison.
    mainlist::KeptCounts kept;
    EXPECT_EQ(kept.of(*app), (mainlist::ListCounts{}));
    // Filled by the first step and indexed by later ones, so the steps must run in order. The
    // lambdas capture it by reference because it is still empty when the table is built.
    std::vector<std::uint64_t> ids;
    struct Step {
        const char* edit;
        std::function<void()> make;
        mainlist::ListCounts after;  // all, unfinished, finished
    };
    // Unfinished and finished add up to the first number in each step. Removing the finished row
    // takes 3, 2, 1 to 2, 2, 0, and the finished arrival then makes it 3, 2, 1.
    const std::vector<Step> steps{
        {"rows arrive", [&] { for (const char* name : {"a.bin", "b.bin", "c.bin"}) ids.push_back(add_row(*app, "/file.bin", name).id); },
         {3, 3, 0}},
        {"a download runs to its end", [&] { run_to_end(*app, kept, ids[0]); }, {3, 2, 1}},
        {"another one does", [&] { run_to_end(*app, kept, ids[1]); }, {3, 1, 2}},
        {"a finished row starts over", [&] { app->reset_to_start(*app->find_item(ids[0])); }, {3, 2, 1}},
        {"a finished row is removed", [&] { app->remove_downloads_now({ids[1]}, false); }, {2, 2, 0}},
        {"a finished row arrives", [&] {
             // The row arrives unfinished and its status is changed through the reference, with no
             // read of the counts in between. The next read must see both changes at once.
             model::Item& row = add_row(*app, "/file.bin", "d.bin");
             row.status = model::Status::Complete;
         }, {3, 2, 1}},
        {"an unfinished row is removed", [&] { app->remove_downloads_now({ids[2]}, false); }, {2, 1, 1}},
    };
    for (const Step& step : steps) {
        step.make();
        // The expected numbers are written by hand, so a mistake shared by the kept counts and the
        // fresh walk would still show. The second read follows with no edit between and must give
        // the same answer.
        EXPECT_EQ(kept.of(*app), step.after) << step.edit;
        EXPECT_EQ(kept.of(*app), mainlist::count_rows(app->items)) << step.edit;
    }
}

class ListGestures : public test::AppRig {};

TEST_F(ListGestures, EnterTwiceOpensOneProgressWindowThenBringsItForward) {
    auto app = make_app({}, system_clock(), true);
    const std::uint64_t id = add_row(*app, "/file.bin").id;
    mainlist::activate_row(*app, id);
    ASSERT_EQ(app->progress_windows.size(), 1U);
    // The first call opens the window without a request to bring it forward; the second adds that
    // request and no second window.
    EXPECT_TRUE(app->progress_to_front.empty());
    mainlist::activate_row(*app, id);
    EXPECT_EQ(app->progress_windows.size(), 1U);
    EXPECT_EQ(app->progress_to_front, (Ids{id}));
    EXPECT_FALSE(app->is_running(id));  // opening shows the window, it starts nothing
}

TEST_F(ListGestures, DoubleClickOnAFinishedRowShowsItsProperties) {
    auto app = make_app({}, system_clock(), true);
    model::Item& done = add_row(*app, "/file.bin");
    done.status = model::Status::Complete;
    const std::uint64_t id = done.id;
    mainlist::double_click_row(*app, id);
    ASSERT_EQ(app->properties_dialogs.size(), 1U);
    EXPECT_EQ(app->properties_dialogs[0].id, id);
    EXPECT_FALSE(app->message);
    EXPECT_TRUE(app->progress_windows.empty());
}

TEST_F(ListGestures, RevealSwitchesToAllAndSelectsTheNewestMatch) {
    auto app = make_app({}, system_clock(), true);
    const std::uint64_t first = add_row(*app, "/a.bin").id;
    add_row(*app, "/b.bin");
    // Two rows now share one address and differ in file name. The one added last is expected to
    // win.
    const std::uint64_t newest = add_row(*app, "/a.bin", "again.bin").id;
    // The added rows are unfinished, so this view hides them and the reveal has to change it. The
    // older match starts out selected to show that the selection is replaced, not extended.
    app->view = model::View{model::ViewKind::Finished, std::nullopt, 0};
    app->selection.selected = {first};
    // Blanks and a line break around the address are ignored in the search.
    EXPECT_TRUE(mainlist::reveal_download(*app, "  " + server->url("/a.bin") + "\n"));
    EXPECT_EQ(app->view, model::View{});
    EXPECT_EQ(app->selection.selected, (Ids{newest}));
    EXPECT_EQ(app->reveal_row, newest);
    // An address without a row is reported as false.
    EXPECT_FALSE(mainlist::reveal_download(*app, server->url("/none.bin")));
}

TEST_F(ListGestures, AWindowTakesTheStoredLayoutWhole) {
    model::store::LoadedList list;
    model::Layout stored = model::default_layout();
    stored.order = {2, 0, 1};  // an older list named three columns
    list.columns = stored;
    auto windowed = make_app(list, system_clock(), true);
    // The layout is optional, so this stops the test before the next line would read an empty one.
    ASSERT_TRUE(windowed->columns);
    EXPECT_EQ(windowed->columns->order.size(), model::column_count);
    // The three stored columns are completed to the full set as the window's App is made, with the
    // same result as apply_layout.
    EXPECT_EQ(windowed->columns, model::apply_layout(stored));
    auto windowless = make_app(list, system_clock(), false);
    EXPECT_EQ(windowless->columns, stored);  // kept as loaded for the file
}

}  // namespace
}  // namespace harvel::app
