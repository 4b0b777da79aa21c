// The menu bar's menus over small lists: which File entries the selection
// enables, the Downloads menu's queue submenus and their labels, the
// Tasks menu's export and drop target, and the View menu's order with
// the look submenus after "Always dar&k".

#include <gtest/gtest.h>

#include <set>

#include "app/help/guide_topics.h"
#include "i18n/tr.h"
#include "i18n/ui_locale.h"
#include "ui/main/app_menus/bar_menus.h"
#include "ui/main/chrome/captions.h"
#include "ui/main/app_menus/tests/menu_fixture.h"

namespace harvel::ui::app_menus {
namespace {

using namespace test;
using model::Status;
using Labels = std::vector<std::string>;

// Each case builds the whole File menu and compares every enabled label in order, so an entry
// wrongly switched on fails as surely as one missing. Download Now follows the startable rows: a
// finished gallery has it, a finished plain download does not. Redownload needs a single idle row
// with neither torrent nor video, so two rows, or one torrent, lose it. The selected id 7 matches
// no item and leaves no target rows, which gives the same menu as an empty selection.
TEST(FileMenu, EnabledEntriesFollowTheSelection) {
    const struct {
        const char* what;
        std::vector<model::Item> items;
        std::vector<std::uint64_t> selected;
        Labels enabled;
    } cases[] = {
        {"nothing selected", {row(1, Status::Stopped)}, {}, {}},
        {"a running row", {running(row(1, Status::Stopped))}, {1}, {"&Stop Download"}},
        {"a stopped plain row",
         {row(1, Status::Stopped)},
         {1},
         {"&Remove", "Remove with &files", "&Download Now", "R&edownload"}},
        {"a stopped torrent", {row(1, Status::Stopped, Kind::torrent)}, {1},
         {"&Remove", "Remove with &files", "&Download Now"}},
        {"a stopped video", {row(1, Status::Error, Kind::video)}, {1},
         {"&Remove", "Remove with &files", "&Download Now"}},
        {"two stopped rows", {row(1, Status::Stopped), row(2, Status::Stopped)}, {1, 2},
         {"&Remove", "Remove with &files", "&Download Now"}},
        {"a finished gallery", {row(1, Status::Complete, Kind::gallery)}, {1},
         {"&Remove", "Remove with &files", "&Download Now", "R&edownload"}},
        {"a finished download", {row(1, Status::Complete)}, {1},
         {"&Remove", "Remove with &files", "R&edownload"}},
        {"a selected row that has gone", {row(1, Status::Stopped)}, {7}, {}},
    };
    for (const auto& c : cases) {
        List list;
        list.items = c.items;
        list.selected = c.selected;
        EXPECT_EQ(enabled_labels(file_menu(list.facts())), c.enabled) << c.what;
    }
}

TEST(DownloadsMenu, QueueSubmenusAndListWideEntries) {
    // With no queues the two submenus stay enabled but hold nothing, while the entries that act on
    // the whole list go off for lack of rows.
    List empty;
    empty.queues.clear();
    const MenuEntries none = downloads_menu(empty.facts());
    for (const char* title : {"Start &queue", "S&top queue"}) {
        EXPECT_TRUE(at(none, {title}).enabled) << title;
        EXPECT_TRUE(at(none, {title}).items.empty()) << title;
    }
    EXPECT_FALSE(at(none, {"&Stop All"}).enabled);
    EXPECT_FALSE(at(none, {"&Delete All Completed"}).enabled);
    EXPECT_FALSE(at(none, {"Select &all"}).enabled);

    List list;
    // One running and one finished row switch on Pause All and Delete All Completed together. The
    // ids in `visible` are set apart from the items, because Select all looks at the rows shown.
    list.items = {running(row(1, Status::Stopped)), row(2, Status::Complete)};
    list.visible = {1, 2};
    list.queues = {queue("Main download queue", {}, false, true), queue("Music & Films")};
    const MenuEntries menu = downloads_menu(list.facts());
    // An ampersand in a label marks the access key, so the one in the queue's own name is doubled
    // to be drawn as a character: "Music & Films" becomes "Music && Films".
    EXPECT_EQ(labels(at(menu, {"Start &queue"}).items), (Labels{"Start Main download queue", "Start Music && Films"}));
    // The first queue runs and the second does not, so the two submenus enable opposite entries
    // from the same pair of queues.
    EXPECT_EQ(enabled_labels(at(menu, {"Start &queue"}).items), (Labels{"Start Music && Films"}));
    EXPECT_EQ(enabled_labels(at(menu, {"S&top queue"}).items), (Labels{"Stop Main download queue"}));
    // The command carries the queue's position in the list, 0 here, and not its name.
    EXPECT_EQ(at(menu, {"S&top queue", "Stop Main download queue"}).command,
              queue_command(app::CommandKind::StopQueue, 0));
    EXPECT_TRUE(at(menu, {"&Pause All"}).enabled);
    EXPECT_TRUE(at(menu, {"&Delete All Completed"}).enabled);
    EXPECT_TRUE(at(menu, {"Select &all"}).enabled);
    EXPECT_TRUE(at(menu, {"Speed &Limiter", "Turn of&f"}).checked);
    EXPECT_FALSE(at(menu, {"Speed &Limiter", "Turn o&n"}).checked);
}

TEST(TasksMenu, ExportNeedsRowsAndTheDropTargetIsChecked) {
    List list;
    list.settings.drop_target = true;
    MenuEntries menu = tasks_menu(list.facts());
    EXPECT_FALSE(at(menu, {"E&xport"}).enabled);
    EXPECT_TRUE(at(menu, {"&Import"}).enabled);
    EXPECT_TRUE(at(menu, {"Show &drop target"}).checked);
    // Import and Export each have a command kind shared by several file formats, and the flag
    // tells them apart: true for the IDM import here, false for the text export below.
    EXPECT_EQ(at(menu, {"&Import", "From &IDM export file..."}).command, flag_command(app::CommandKind::Import, true));

    list.items = {row(1, Status::Stopped)};
    list.settings.drop_target = false;
    // The entries keep the enabled and checked states worked out when they were built, so a change
    // to the list shows only in a menu built anew.
    menu = tasks_menu(list.facts());
    EXPECT_TRUE(at(menu, {"E&xport"}).enabled);
    EXPECT_FALSE(at(menu, {"Show &drop target"}).checked);
    EXPECT_EQ(at(menu, {"E&xport", "To &text file..."}).command, flag_command(app::CommandKind::Export, false));
}

TEST(ViewMenu, OrderAndLookSubmenus) {
    List list;
    // The path need not exist: the builders read nothing but the facts handed to them.
    list.theme_files = {{"sunset", "/themes/sunset.toml"}};
    list.settings.theme = "sunset";
    list.settings.always_dark = true;
    const MenuEntries menu = view_menu(list.facts());
    EXPECT_EQ(labels(menu), (Labels{"Hide &categories", "A&rrange files", "Tool&bar", "&Tray icon",
                                    "C&ustomize URL List...", "&Dark Mode support", "Always dar&k", "T&heme",
                                    "&Interface size", "Te&xt", "Draw &with", "F&ont", "", "&Language"}));
    // Set against the full list above, this shows which entries are present but off: Toolbar, Tray
    // icon, Customize URL List and Font. The separator drops out as well.
    EXPECT_EQ(enabled_labels(menu), (Labels{"Hide &categories", "A&rrange files", "&Dark Mode support", "Always dar&k",
                                            "T&heme", "&Interface size", "Te&xt", "Draw &with", "&Language"}));
    EXPECT_TRUE(at(menu, {"Always dar&k"}).checked);
    // The built-in themes come first, then the theme files, then the entries that manage them,
    // with a separator between the groups.
    EXPECT_EQ(labels(at(menu, {"T&heme"}).items),
              (Labels{"Classic", "", "sunset", "", "&Add a theme file…", "&Open themes folder"}));
    // The `theme` setting is matched by name, so a theme file is checked the same way as a
    // built-in, and the built-in loses its check.
    EXPECT_TRUE(at(menu, {"T&heme", "sunset"}).checked);
    EXPECT_FALSE(at(menu, {"T&heme", "Classic"}).checked);
    EXPECT_EQ(at(menu, {"T&heme", "sunset"}).command, text_command(app::CommandKind::Theme, "sunset"));
    EXPECT_TRUE(at(menu, {"&Language", "English"}).checked);
    EXPECT_FALSE(at(menu, {"&Language", "فارسی"}).checked);
    EXPECT_TRUE(at(menu, {"Te&xt", "&Classic"}).checked);
    // A title number past the last menu gives an empty list, not a failure.
    EXPECT_TRUE(menu_entries(list.facts(), 5).empty());
    // The `show` words open these cascades by label.
    EXPECT_EQ(submenu_index(menu, "T&heme"), 7u);
    EXPECT_EQ(submenu_index(menu, "Draw &with"), 10u);
    EXPECT_EQ(submenu_index(menu, "Always dar&k"), std::nullopt);  // an entry, not a submenu
    EXPECT_EQ(submenu_index(file_menu(list.facts()), "T&heme"), std::nullopt);
}

TEST(HelpMenu, EntriesSendTheHelpCommandsWithDistinctAccessKeysInEachLanguage) {
    using K = app::CommandKind;
    // Built once, before any language is set: the entries keep their English labels, and the loop
    // below translates those for each language.
    const MenuEntries menu = help_menu();
    std::vector<K> kinds;
    for (const MenuEntry& entry : menu) {
        if (entry.kind != chrome::MenuItemKind::separator) kinds.push_back(entry.command.kind);
    }
    // Two entries send the same kind, HelpPage; the topic in the command's text is what separates
    // them, as the next two checks show.
    EXPECT_EQ(kinds, (std::vector<K>{K::HelpPage, K::HelpPage, K::Shortcuts, K::CheckUpdates, K::ReportProblem,
                                     K::TellFriend, K::About}));
    EXPECT_EQ(menu.front().command.text, std::string(app::help::main_window_topic));
    EXPECT_EQ(menu[1].command.text, std::string(app::help::guides_index_topic)) << "All guides: the guides' index";
    for (const char* language : {"en", "fa"}) {
        i18n::set_ui_language(language);
        // The set starts empty for each language, since access keys must differ within one menu
        // but may recur between languages.
        std::set<std::string> keys;
        for (const MenuEntry& entry : menu) {
            if (entry.kind == chrome::MenuItemKind::separator) continue;
            const std::string key = chrome::mnemonic(i18n::tr_ctx("menu", entry.label));
            EXPECT_FALSE(key.empty()) << language << ": " << entry.label;
            // `insert` reports false in `second` when the key is already in the set, so the
            // message names the later of two clashing entries.
            EXPECT_TRUE(keys.insert(key).second) << language << ": " << entry.label << " repeats " << key;
        }
    }
    // The language is a setting of the whole process; left at "fa", it would reach the tests that
    // run afterwards and compare English labels.
    i18n::set_ui_language("en");
}

}  // namespace
}  // namespace harvel::ui::app_menus
