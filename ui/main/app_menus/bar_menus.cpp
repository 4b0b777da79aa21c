/*
 * Builds the drop-down menus of the menu bar as lists of entries, each carrying the command to
 * send when picked; nothing here runs a command. menu_entries chooses one builder by index, and
 * the builder reads the given facts to decide what is enabled, checked or worded differently. The
 * File menu follows the selected rows, while the Downloads menu looks at the whole list and the
 * queues. The View menu is the only one built in two steps, since its look entries are placed
 * relative to one already in the list.
 */
#include "ui/main/app_menus/bar_menus.h"

#include <algorithm>

#include "app/help/guide_topics.h"
#include "app/selection/target_rows.h"
#include "ui/main/app_menus/context_menus.h"
#include "ui/main/app_menus/queue_entries.h"
#include "ui/main/app_menus/target_facts.h"
#include "ui/main/app_menus/view_entries.h"

namespace harvel::ui::app_menus {

namespace {

using app::CommandKind;
using K = app::CommandKind;

// An empty list gives false, which leaves Pause All and Stop All disabled.
bool any_row_runs(const MenuFacts& facts) { return std::any_of(facts.items.begin(), facts.items.end(), row_runs); }

// A menu on the bar has no clicked row, so the row flag is off and 0 only fills the place of the
// row id that download_menu passes.
TargetFacts selection_facts(const MenuFacts& facts) {
    return target_facts(app::selection::target_rows(facts.items, facts.selected, false, 0));
}

// Theme, Interface size, Text and Draw with go right after the first
// entry that sends ToggleAlwaysDark; a menu without one gets none.
void insert_look_entries(MenuEntries& entries, const MenuFacts& facts) {
    // The kind is tested along with the command, so a separator or submenu can't be taken for the
    // place to insert at.
    const auto at = std::find_if(entries.begin(), entries.end(), [](const MenuEntry& entry) {
        return entry.kind == chrome::MenuItemKind::action && entry.command.kind == K::ToggleAlwaysDark;
    });
    // Leaving here also protects the insert below, because stepping past end() is undefined.
    if (at == entries.end()) return;
    const MenuEntries look{
        submenu("T&heme", theme_entries(facts.builtin_themes, facts.theme_files, facts.settings.theme)),
        submenu("&Interface size", interface_size_entries(facts.zoom)),
        submenu("Te&xt", text_entries(facts.settings.smooth_text)),
        submenu("Draw &with", draw_with_entries(facts.settings.renderer, facts.drawing)),
    };
    // The new entries come from a separate vector, so growing `entries` can't disturb the range
    // being copied. The insert may move the storage, so `at` must not be used afterwards.
    entries.insert(std::next(at), look.begin(), look.end());
}

}  // namespace

// Export and Import each use one command kind for both formats, and the flag tells them apart:
// true for the IDM file, false for text. Export needs at least one row in the list; Import works
// on an empty one.
MenuEntries tasks_menu(const MenuFacts& facts) {
    return {
        item("&Add new download", K::AddUrl),
        item("Open &torrent file...", K::OpenTorrentFile),
        item("Add &magnet link...", K::AddMagnet),
        item("Torrent setti&ngs...", K::TorrentSettings),
        item("Add &batch download", K::Batch),
        item("Add batch download from &clipboard", K::BatchClipboard),
        item("Download &video from a page...", K::VideoPage),
        item("&Link grabber...", K::LinkGrabber),
        item("&RSS feeds...", flag_command(K::RssFeeds, false)),
        separator(),
        item("Show &drop target", K::ToggleDropTarget, true, facts.settings.drop_target),
        separator(),
        submenu("E&xport",
                {item("To &IDM export file...", flag_command(K::Export, true)),
                 item("To &text file...", flag_command(K::Export, false))},
                !facts.items.empty()),
        submenu("&Import", {item("From &IDM export file...", flag_command(K::Import, true)),
                            item("From &text file...", flag_command(K::Import, false))}),
        separator(),
        item("&Exit", K::Exit),
    };
}

// The selection's facts are worked out once and shared, so all the entries describe the same set
// of rows.
MenuEntries file_menu(const MenuFacts& facts) {
    const TargetFacts selected = selection_facts(facts);
    return {
        item("&Stop Download", K::Stop, selected.running),
        item("&Remove", K::Remove, selected.idle),
        item("Remove with &files", K::RemoveWithFiles, selected.idle),
        item("&Download Now", K::Resume, selected.startable),
        item("R&edownload", K::Redownload, selected.single_plain),
    };
}

MenuEntries downloads_menu(const MenuFacts& facts) {
    const bool runs = any_row_runs(facts);
    // This scans every row, including those a filter hides, while Select all depends on the
    // visible ids. With one completed row filtered out of an otherwise empty view, Delete All
    // Completed is on and Select all is off.
    const bool any_complete = std::any_of(facts.items.begin(), facts.items.end(), [](const model::Item& row) {
        return row.status == model::Status::Complete;
    });
    // Turn on and Turn off both stay enabled, and the check mark falls on exactly one of them
    // because they use this value and its opposite.
    const bool limiter_on = facts.settings.speed_limit_on;
    return {
        item("&Pause All", K::StopAll, runs),
        item("&Stop All", K::StopAll, runs),
        separator(),
        item("&Delete All Completed", K::DeleteCompleted, any_complete),
        separator(),
        item("&Find (Ctrl-F)", K::Find),
        item("Find &Next (F3)", K::FindNext),
        item("Select &all", K::SelectAll, !facts.visible_ids.empty()),
        separator(),
        item("S&cheduler", K::Scheduler),
        submenu("Start &queue", queue_start_stop_entries(facts.queues, true)),
        submenu("S&top queue", queue_start_stop_entries(facts.queues, false)),
        separator(),
        submenu("Speed &Limiter", {item("Turn o&n", K::LimiterOn, true, limiter_on),
                                   item("Turn of&f", K::LimiterOff, true, !limiter_on), separator(),
                                   item("S&ettings...", K::LimiterSettings)}),
        separator(),
        item("&Options", K::Options),
    };
}

// The list is kept in a variable rather than returned at once because more entries are inserted
// into it before it is handed back.
MenuEntries view_menu(const MenuFacts& facts) {
    MenuEntries entries{
        item(facts.categories_shown ? "Hide &categories" : "Show &categories", K::ToggleCategories),
        arrange_menu(facts.sort),
        submenu("Tool&bar", {}, false),
        submenu("&Tray icon", {}, false),
        item("C&ustomize URL List...", K::None, false),
        item("&Dark Mode support", K::ToggleDarkMode, true, facts.settings.dark_mode_support),
        item("Always dar&k", K::ToggleAlwaysDark, true, facts.settings.always_dark),
        submenu("F&ont", {}, false),
        separator(),
        submenu("&Language", language_entries(facts.ui_language)),
    };
    // This has to follow the list above, which holds the ToggleAlwaysDark entry it searches for.
    // The four submenus land between "Always dark" and "Font".
    insert_look_entries(entries, facts);
    return entries;
}

// Both guide entries send HelpPage and differ only in the topic carried as the command's text.
MenuEntries help_menu() {
    return {
        item("Harvel &guide", text_command(K::HelpPage, std::string(app::help::main_window_topic))),
        item("A&ll guides", text_command(K::HelpPage, std::string(app::help::guides_index_topic))),
        item("&Keyboard shortcuts", K::Shortcuts),
        separator(),
        item("Check for &updates", K::CheckUpdates),
        item("&Report a problem", K::ReportProblem),
        item("Tell a &friend", K::TellFriend),
        separator(),
        item("&About Harvel", K::About),
    };
}

// Only the menu asked for is built. The case numbers are positions on the bar, so moving or adding
// a menu there means changing them here too.
MenuEntries menu_entries(const MenuFacts& facts, std::size_t index) {
    switch (index) {
        case 0: return tasks_menu(facts);
        case 1: return file_menu(facts);
        case 2: return downloads_menu(facts);
        case 3: return view_menu(facts);
        case 4: return help_menu();
        default: return {};
    }
}

}  // namespace harvel::ui::app_menus
