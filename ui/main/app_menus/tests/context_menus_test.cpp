// The context menus over small lists: the row menu for the right-clicked
// row or the selection, its queue submenu and Torrent submenu, the
// background and arrange menus, the column header's, the tree's queue and
// category menus, and the toolbar's overflow menu.

#include <gtest/gtest.h>

#include <algorithm>

#include "ui/main/app_menus/context_menus.h"
#include "ui/main/app_menus/tests/menu_fixture.h"
#include "ui/main/app_menus/toolbar_entries.h"

namespace harvel::ui::app_menus {
namespace {

using namespace test;
using model::Status;
using K = app::CommandKind;
using Labels = std::vector<std::string>;

// The `on` and `off` lists name just the entries a case is about, so the state of any other entry
// is left unchecked.
TEST(RowMenu, EntriesForTheTargetRows) {
    // What a single finished row offers. The case of a click outside the selection uses it to show
    // that the clicked row 2, which is Complete, has replaced the selected row 1, which is
    // Stopped.
    const Labels single_entries{"&Open", "Open &with...", "Open &folder", "&Verify checksum...", "&Properties"};
    // A click on a selected row acts on the whole selection, a click elsewhere on that row alone,
    // and a clicked id with no item on nothing, even though row 1 is still selected. Among two
    // rows one movable row is enough: row 1 is Complete, so Move/Rename is on. A video named
    // "clip.zip" cannot be extracted because the name counts only for plain rows. The last
    // argument of `row` is the size downloaded: at 0 a stopped row can move, but a running one
    // still cannot.
    const struct {
        const char* what;
        std::vector<model::Item> items;
        std::vector<std::uint64_t> selected;
        std::uint64_t clicked;
        Labels on;
        Labels off;
    } cases[] = {
        {"two selected rows", {row(1, Status::Complete), row(2, Status::Stopped)}, {1, 2}, 1,
         {"Re&move", "Move/Re&name (Ctrl-M)"},
         {"&Open", "&Properties", "&Verify checksum...", "Refresh download &address", "R&edownload"}},
        {"a clicked row that has gone", {row(1, Status::Complete)}, {1}, 3, {}, {"&Open", "Re&move", "Add to &queue"}},
        {"a click outside the selection", {row(1, Status::Stopped), row(2, Status::Complete)}, {1}, 2,
         single_entries, {"&Resume Download", "Refresh download &address"}},
        {"a finished zip", {row(1, Status::Complete, Kind::plain, "photos.zip")}, {1}, 1, {"E&xtract"}, {}},
        {"a finished video", {row(1, Status::Complete, Kind::video, "clip.zip")}, {1}, 1, {}, {"E&xtract"}},
        {"a stopped row with nothing yet", {row(1, Status::Stopped, Kind::plain, "a", 0)}, {1}, 1,
         {"Move/Re&name (Ctrl-M)", "Refresh download &address", "&Resume Download"}, {"&Open"}},
        {"a stopped row with data", {row(1, Status::Stopped)}, {1}, 1, {}, {"Move/Re&name (Ctrl-M)"}},
        {"a running row", {running(row(1, Status::Stopped, Kind::plain, "a", 0))}, {1}, 1, {"&Stop Download"},
         {"Move/Re&name (Ctrl-M)", "Re&move", "&Resume Download", "Refresh download &address", "R&edownload"}},
        {"a stopped torrent", {row(1, Status::Stopped, Kind::torrent)}, {1}, 1, {"Open &folder"}, {"R&edownload"}},
    };
    for (const auto& c : cases) {
        List list;
        list.items = c.items;
        list.selected = c.selected;
        const MenuEntries menu = download_menu(list.facts(), true, c.clicked);
        for (const auto& label : c.on) EXPECT_TRUE(at(menu, {label}).enabled) << c.what << ": " << label;
        for (const auto& label : c.off) EXPECT_FALSE(at(menu, {label}).enabled) << c.what << ": " << label;
    }
}

TEST(RowMenu, AGalleryOffersNoAddressRefreshNorChecksum) {
    // Both states are needed: a stopped row with no gallery could offer the address refresh and a
    // finished one the checksum, so each state tests the absence of an entry that might otherwise
    // be on.
    for (const Status status : {Status::Stopped, Status::Complete}) {
        List list;
        list.items = {row(1, status, Kind::gallery, "127.0.0.1 - pics")};
        list.selected = {1};
        // Looks at the labels and not at the enabled state, because the two entries must be
        // missing from the menu, not merely off.
        const Labels shown = labels(download_menu(list.facts(), true, 1));
        for (const char* gone : {"Refresh download &address", "&Verify checksum..."})
            EXPECT_EQ(std::count(shown.begin(), shown.end(), gone), 0) << gone;
        // Guards the checks above, which an empty menu would pass as well.
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "&Properties"), 1);
    }
}

TEST(RowMenu, WithoutARowEveryRowEntryIsOff) {
    List list;
    list.items = {row(1, Status::Complete)};
    list.selected = {1};
    list.queues = {queue("Main download queue"), queue("Synchronization queue", {}, true)};
    // The false says that no row was clicked. Row 1 is still selected, and must not be taken as
    // the target in its place.
    const MenuEntries menu = download_menu(list.facts(), false, 0);
    // The length for targets that are not a single torrent; one torrent row adds the Torrent
    // submenu and makes it 25.
    EXPECT_EQ(menu.size(), 24u);
    // The one entry that stays on does not depend on a target row.
    EXPECT_EQ(enabled_labels(menu), (Labels{"On Dou&ble click"}));
    // With no target row every queue is listed.
    EXPECT_EQ(labels(at(menu, {"Add to &queue"}).items),
              (Labels{"&Create new queue", "Main download queue", "Synchronization queue"}));
}

// A queue is listed when at least one target row is not yet in it: rows 2 and 4 still see the main
// queue, because row 4 is outside it, while row 1, already in all three, is left with just the new
// queue. Finished rows are offered only the synchronization queue. The title says Move as soon as
// one target row is in some queue, and Add when none is.
TEST(RowMenu, QueueSubmenuOffersQueuesThatCanTakeTheRows) {
    const struct {
        const char* what;
        std::vector<model::Item> items;
        std::vector<std::uint64_t> selected;
        std::string title;
        Labels listed;
    } cases[] = {
        {"a row in every queue", {row(1, Status::Stopped)}, {1}, "Move to &queue", {"&Create new queue"}},
        {"a row in no queue", {row(4, Status::Stopped)}, {4}, "Add to &queue",
         {"&Create new queue", "Main download queue", "Synchronization queue", "Music && Films"}},
        {"rows half in the main queue", {row(2, Status::Stopped), row(4, Status::Stopped)}, {2, 4},
         "Move to &queue", {"&Create new queue", "Main download queue", "Synchronization queue", "Music && Films"}},
        {"finished rows", {row(4, Status::Complete), row(5, Status::Complete)}, {4, 5}, "Add to &queue",
         {"&Create new queue", "Synchronization queue"}},
    };
    for (const auto& c : cases) {
        List list;
        list.items = c.items;
        list.selected = c.selected;
        // The ids in braces are the rows each queue holds: row 1 is in all three, row 2 in the
        // first only, rows 4 and 5 in none. The third argument marks the synchronization queue.
        list.queues = {queue("Main download queue", {1, 2}), queue("Synchronization queue", {1}, true),
                       queue("Music & Films", {1})};
        // Clicking the first selected row keeps the whole selection as the target, so cases with
        // two rows test both.
        const MenuEntries menu = download_menu(list.facts(), true, c.selected.front());
        EXPECT_EQ(labels(at(menu, {c.title}).items), c.listed) << c.what;
        // Delete from queue is on under the same condition that turns the title to Move: some
        // target row is in a queue.
        EXPECT_EQ(at(menu, {"&Delete from queue"}).enabled, c.title == "Move to &queue") << c.what;
    }
    List list;
    list.items = {row(1, Status::Stopped)};
    list.selected = {1};
    list.queues = {queue("Main download queue"), queue("Music & Films")};
    // The number is the queue's position in the full list, not in the submenu. Music & Films is
    // queue 1 here, though the entry for a new queue pushes it to place 2 in the submenu.
    EXPECT_EQ(at(download_menu(list.facts(), true, 1), {"Add to &queue", "Music && Films"}).command,
              queue_command(K::AddToQueue, 1));
}

TEST(RowMenu, TorrentSubmenuReadsTheRowsTorrent) {
    List list;
    list.items = {row(1, Status::Queued, Kind::torrent), row(2, Status::Stopped, Kind::torrent)};
    list.items[0].torrent->in_order = true;
    list.items[0].torrent->ends_first = true;
    list.items[1].torrent->ends_first = true;  // ignored while in order is off
    list.selected = {1};
    MenuEntries menu = download_menu(list.facts(), true, 1);
    // An ASSERT, since the lines below index into the menu and must not run on a shorter one.
    ASSERT_EQ(menu.size(), 25u);
    EXPECT_EQ(menu[12].label, "&Verify checksum...");
    EXPECT_EQ(menu[13].label, "&Torrent");
    EXPECT_EQ(submenu_index(menu, "&Torrent"), 13u);
    // A queued torrent that is not live in the session can be neither rechecked nor reannounced,
    // so both entries are missing from the enabled ones.
    EXPECT_EQ(enabled_labels(menu[13].items), (Labels{"&Files...", "Add &trackers...", "&Download in order",
                                                       "First and &last pieces first", "Copy &magnet link"}));
    EXPECT_TRUE(at(menu, {"&Torrent", "&Download in order"}).checked);
    EXPECT_TRUE(at(menu, {"&Torrent", "First and &last pieces first"}).checked);

    menu = download_menu(list.facts(), true, 2);
    EXPECT_TRUE(at(menu, {"&Torrent", "Re&check files"}).enabled);
    EXPECT_FALSE(at(menu, {"&Torrent", "&Reannounce"}).enabled);
    EXPECT_FALSE(at(menu, {"&Torrent", "&Download in order"}).checked);
    // Row 2 has `ends_first` set but `in_order` unset, so the entry is both off and unchecked: the
    // stored flag shows only once the download is in order.
    EXPECT_FALSE(at(menu, {"&Torrent", "First and &last pieces first"}).enabled);
    EXPECT_FALSE(at(menu, {"&Torrent", "First and &last pieces first"}).checked);

    // Live in the session it can be announced again; while a task works on
    // it no action starts.
    MenuFacts session = list.facts();
    session.torrents_live = {list.items[1].torrent->hash};
    menu = download_menu(session, true, 2);
    EXPECT_TRUE(at(menu, {"&Torrent", "&Reannounce"}).enabled);
    // The torrent stays in the live set too, so this proves that being busy wins over being live.
    session.torrents_busy = {list.items[1].torrent->hash};
    menu = download_menu(session, true, 2);
    for (const char* label : {"Re&check files", "&Reannounce", "Add &trackers..."}) {
        EXPECT_FALSE(at(menu, {"&Torrent", label}).enabled) << label;
    }

    // Both rows are torrents, yet the submenu goes away: it acts on exactly one, and the menu is
    // back to 24 entries.
    list.selected = {1, 2};
    menu = download_menu(list.facts(), true, 1);
    EXPECT_EQ(menu.size(), 24u);
}

TEST(BackgroundMenu, ArrangeChecksTheSortAndSelectAllNeedsShownRows) {
    List list;
    MenuEntries menu = background_menu(list.facts());
    // Over an empty list only the entries that need no rows remain on.
    EXPECT_EQ(enabled_labels(menu), (Labels{"Add &new download...", "A&rrange files"}));
    // No stored sort means the order in which the rows were added, and that has an entry of its
    // own to carry the check.
    EXPECT_TRUE(at(menu, {"A&rrange files", "By &Order Of Addition"}).checked);

    // The numbers are column numbers, not places in the menu; the menu lists them in an order of
    // its own.
    const struct {
        std::uint64_t column;
        const char* checked;
    } cases[] = {{0, "By &File Name"}, {3, "By Stat&us"}, {8, "By Date &Added"}, {7, "By &Description"}};
    for (const auto& c : cases) {
        const MenuEntry arrange = arrange_menu(model::ColumnSort{c.column, false});
        for (const MenuEntry& entry : arrange.items) {
            // Compares every entry, so a second check left on beside the expected one fails too.
            EXPECT_EQ(entry.checked, entry.label == c.checked) << entry.label;
            if (entry.checked) {
                EXPECT_EQ(entry.command, number_command(K::Arrange, c.column));
            }
        }
    }
    EXPECT_FALSE(at(arrange_menu(std::nullopt).items, {"By Save &Path"}).enabled);

    list.items = {row(1, Status::Complete)};
    list.visible = {1};
    menu = background_menu(list.facts());
    EXPECT_TRUE(at(menu, {"Select &all"}).enabled);
    EXPECT_TRUE(at(menu, {"&Delete All Completed"}).enabled);
}

TEST(ColumnMenu, OneToggleEachColumnThenFiltersAndReset) {
    List list;
    list.columns[2] = false;
    const MenuEntries menu = column_menu(list.facts());
    // One toggle for each column, followed by three more entries: a separator, Clear all filters
    // and Reset columns. As the toggles come first, the place in the menu equals the column
    // number, which the checks below rely on.
    ASSERT_EQ(menu.size(), model::column_count + 3);
    EXPECT_EQ(menu[1].label, "&Queue");
    // Column 0 has its toggle off, so the user cannot hide it.
    EXPECT_FALSE(menu[0].enabled);
    EXPECT_FALSE(menu[2].checked);
    EXPECT_EQ(menu[2].command, number_command(K::ToggleColumn, 2));
    EXPECT_EQ(menu[12].command, number_command(K::ToggleColumn, 12));
    EXPECT_FALSE(at(menu, {"Clear all &filters"}).enabled);
    EXPECT_EQ(at(menu, {"&Reset columns"}).command, command(K::ResetColumns));
}

TEST(TreeMenus, QueueAndCategoryNodes) {
    List list;
    // The four queues cover the cases that matter: the main queue and the synchronization queue,
    // which cannot be deleted, a stopped queue that can, and a running one that offers Stop in
    // place of Start and cannot be deleted while it runs.
    list.queues = {queue("Main download queue"), queue("Synchronization queue", {}, true), queue("Night"),
                   queue("Busy", {}, false, true)};
    const struct {
        std::optional<std::uint64_t> queue;
        Labels enabled;
    } queues[] = {
        {std::nullopt, {"&Create new queue"}},
        {0, {"&Start now", "&Edit queue", "Sc&hedule", "&Create new queue"}},
        {1, {"&Start now", "&Edit queue", "Sc&hedule", "&Create new queue"}},
        {2, {"&Start now", "&Edit queue", "Sc&hedule", "&Delete", "&Create new queue"}},
        {3, {"S&top", "&Edit queue", "Sc&hedule", "&Create new queue"}},
    };
    for (const auto& c : queues) {
        // Without a node the menu is the one for an empty part of the tree, where only a new queue
        // can be made.
        const std::optional<model::View> node =
            c.queue ? std::optional(model::View::of_queue(*c.queue)) : std::nullopt;
        const MenuEntries menu = tree_node_menu(list.facts(), node);
        EXPECT_EQ(enabled_labels(menu), c.enabled) << c.queue.value_or(99);
        // An empty optional compares less than any value, so this covers the case without a queue
        // as well as queues 0 and 1. In all three the entry must carry no command, besides being
        // off.
        if (c.queue < 2) {
            EXPECT_EQ(at(menu, {"&Delete"}).command.kind, K::None);
        }
    }
    EXPECT_EQ(at(tree_node_menu(list.facts(), model::View::of_queue(2)), {"&Delete"}).command,
              queue_command(K::DeleteQueue, 2));

    using C = model::CategoryKind;
    // Browse, Properties and Delete depend on the node's category and not on its view kind:
    // Unfinished narrowed to Video gets them all, Finished with no category gets none. General and
    // Torrents can be browsed but not deleted.
    const struct {
        model::View node;
        Labels enabled;
    } categories[] = {
        {model::View::of_category({C::Music, 0}), {"&Browse", "&Properties", "&Add category", "&Delete"}},
        {model::View::of_category({C::General, 0}), {"&Browse", "&Properties", "&Add category"}},
        {model::View::of_category({C::Torrents, 0}), {"&Browse", "&Properties", "&Add category"}},
        {model::View{}, {"&Add category"}},
        {model::View{model::ViewKind::Finished, std::nullopt, 0}, {"&Add category"}},
        {model::View{model::ViewKind::Unfinished, model::Category{C::Video, 0}, 0},
         {"&Browse", "&Properties", "&Add category", "&Delete"}},
    };
    for (const auto& c : categories) {
        const MenuEntries menu = tree_node_menu(list.facts(), c.node);
        EXPECT_EQ(enabled_labels(menu), c.enabled);
        // The two sides must agree in each case: Delete carries a command exactly when it is
        // enabled.
        EXPECT_EQ(at(menu, {"&Delete"}).command.kind == K::None, !at(menu, {"&Delete"}).enabled);
    }
    EXPECT_EQ(at(tree_node_menu(list.facts(), model::View::of_category({C::Music, 0})), {"&Browse"}).command.category,
              (model::Category{C::Music, 0}));
}

TEST(SmallMenus, DropTargetAndToolbarDropDowns) {
    EXPECT_EQ(labels(drop_target_menu()), (Labels{"&Show Harvel", "&Add new download", "", "&Hide drop target"}));
    // Hiding sends the toggle command, which is enough because the drop target's own menu is
    // opened while the target is shown.
    EXPECT_EQ(at(drop_target_menu(), {"&Hide drop target"}).command, command(K::ToggleDropTarget));
    EXPECT_EQ(labels(torrent_button_menu()), (Labels{"Open &torrent file...", "Add &magnet link...", "&RSS feeds...",
                                                     "", "Torrent setti&ngs..."}));
    List list;
    list.queues = {queue("Main download queue", {}, false, true), queue("Night")};
    EXPECT_EQ(enabled_labels(queue_button_menu(list.facts(), true)), (Labels{"Start Night"}));
    EXPECT_EQ(enabled_labels(queue_button_menu(list.facts(), false)), (Labels{"Stop Main download queue"}));
}

TEST(SmallMenus, TheToolbarsOverflowHoldsTheButtonsLeftOut) {
    List list;
    list.queues = {queue("Main download queue", {}, false, true), queue("Night")};
    // Indexed by button number, the order in which the last case below lists the labels: Stop is
    // 3, Start Queue is 9.
    std::array<bool, chrome::toolbar_button_count> enabled{};
    enabled.fill(true);
    enabled[3] = false;  // Stop: nothing selected runs
    enabled[9] = false;  // Start Queue: the first queue runs
    const auto buttons = chrome::toolbar_buttons(enabled);
    // `first` is the number of the first button that no longer fits; it and all later ones go to
    // the menu. From 10 only Stop Queue is left over, from 0 the whole toolbar.
    const struct {
        std::size_t first;
        Labels labels;
        Labels enabled;
    } cases[] = {
        {10, {"Stop Q&ueue"}, {"Stop Q&ueue"}},
        {6, {"Delete Com&pleted", "&Options", "S&cheduler", "Start &Queue", "Stop Q&ueue"},
         {"Delete Com&pleted", "&Options", "S&cheduler", "Start &Queue", "Stop Q&ueue"}},
        {0, {"&Add URL", "Add &Torrent", "&Resume", "&Stop", "Stop A&ll", "&Delete", "Delete Com&pleted", "&Options",
             "S&cheduler", "Start &Queue", "Stop Q&ueue"},
         {"&Add URL", "Add &Torrent", "&Resume", "Stop A&ll", "&Delete", "Delete Com&pleted", "&Options", "S&cheduler",
          "Start &Queue", "Stop Q&ueue"}},
    };
    for (const auto& c : cases) {
        const MenuEntries menu =
            toolbar_overflow_menu(list.facts(), std::span(buttons).subspan(c.first));
        EXPECT_EQ(labels(menu), c.labels) << c.first;
        // Stop stays off; a split button's submenu opens whatever its main part's state.
        EXPECT_EQ(enabled_labels(menu), c.enabled) << c.first;
    }
    const MenuEntries all = toolbar_overflow_menu(list.facts(), buttons);
    EXPECT_EQ(at(all, {"&Options"}).command, command(K::Options));
    EXPECT_EQ(at(all, {"&Delete"}).command, command(K::Remove));
    // A split button becomes a submenu with the same entries as its drop-down, so the two must not
    // drift apart.
    EXPECT_EQ(labels(at(all, {"Add &Torrent"}).items), labels(torrent_button_menu()));
    EXPECT_TRUE(at(all, {"Start &Queue"}).enabled);
    EXPECT_EQ(enabled_labels(at(all, {"Start &Queue"}).items), (Labels{"Start Night"}));
    EXPECT_EQ(enabled_labels(at(all, {"Stop Q&ueue"}).items), (Labels{"Stop Main download queue"}));
    // The main parts send what the buttons send.
    EXPECT_EQ(toolbar_command(9).kind, K::StartQueue);
    // The main part of Start Queue acts on the first queue, at position 0.
    EXPECT_EQ(toolbar_command(9).queue, 0u);
    EXPECT_EQ(toolbar_command(0), command(K::AddUrl));
}

}  // namespace
}  // namespace harvel::ui::app_menus
