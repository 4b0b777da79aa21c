// Every window's and every menu's access letters, in English and in
// Persian. The windows come from the dialogs' frame order (every row
// names a window drawn here, a reason it has none, or stands in the
// printed list of those not walked yet, so a new row cannot be missed):
// each body drawn over the headless harness with the screen reader's
// tree on, its buttons, check boxes and radio buttons listed with the
// letter their caption marks, and its text fields with the letter their
// label marks. The menus come from the main window's list of every menu,
// each level's rows with the letter of their translated caption. A
// control or row without a letter fails, as do two alike in one window
// or menu level, and a Persian caption whose letter is a Latin one (its
// row missing from the catalogue). The printed tables are the letters'
// lists.
// Spared: a caption with no letter to mark ("..." browse buttons), a
// row's own check box, reached through its list (it lies inside one), a
// number box's arrows, which Up and Down in the box press, a field on
// the line of the check box whose caption introduces it or named by it,
// and menu rows
// whose labels are data (sizes, theme and renderer names, languages,
// queue names).

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/grabber/grabber.h"
#include "i18n/tr.h"
#include "i18n/ui_locale.h"
#include "memory_support.h"
#include "ui/batch/batch_window.h"
#include "app/dialogs/delete_confirmation.h"
#include "app/dialogs/queue_pick.h"
#include "ui/dialogs/add_url/add_url_dialog.h"
#include "ui/dialogs/cnl_site/cnl_site_window.h"
#include "ui/dialogs/confirm_delete/confirm_delete_window.h"
#include "ui/dialogs/duplicate/duplicate_window.h"
#include "ui/dialogs/complete/complete_window.h"
#include "ui/dialogs/complete/group_done_window.h"
#include "ui/dialogs/existing_files/existing_files_window.h"
#include "engine/url.h"
#include "ui/dialogs/file_info/file_info_window.h"
#include "ui/dialogs/turn_off/turn_off_window.h"
#include "ui/dialogs/archive/archive_windows.h"
#include "ui/dialogs/categories/category_windows.h"
#include "ui/dialogs/checksum/checksum_window.h"
#include "ui/dialogs/help/shortcuts_window.h"
#include "ui/dialogs/help/tell_friend_window.h"
#include "ui/dialogs/help/update_window.h"
#include "ui/dialogs/later/queue_pick_window.h"
#include "ui/dialogs/notice/notice_dialogs.h"
#include "ui/dialogs/order/pending_steps.h"
#include "ui/dialogs/torrents/add_trackers_window.h"
#include "ui/dialogs/torrents/torrent_settings_window.h"
#include "ui/feeds/rss_window.h"
#include "ui/grabber/grabber_window.h"
#include "ui/main/app_menus/tests/menu_fixture.h"
#include "ui/main/chrome/captions.h"
#include "ui/media/video/video_page.h"
#include "ui/memory/access/access_bridge.h"
#include "ui/memory/widget_ui.h"
#include "ui/options/options_window.h"
#include "ui/progress/status/progress_content.h"
#include "ui/tests/letters/every_menu.h"
#include "ui/theme/dark_mode.h"
#include "ui/torrent_add/add_torrent_window.h"
#include "app/tasks/helpers_install.h"
#include "ui/dialogs/find/find_window.h"
#include "ui/dialogs/help/about_window.h"
#include "ui/dialogs/speed_settings/speed_settings_window.h"
#include "ui/extension/extension_window.h"
#include "ui/media/gallery/gallery_window.h"
#include "ui/media/helpers/helpers_windows.h"
#include "ui/scheduler/scheduler_window.h"

namespace harvel::ui {
namespace {

using namespace memory::testing;
using ui::testing::HeadlessWindow;

// The roles the window tests ask a letter of. controls() drops every other role, so a new kind of
// control is neither printed nor checked until it is named here.
bool is_control(memory::AccessRole role) {
    return role == memory::AccessRole::push_button || role == memory::AccessRole::check_box ||
           role == memory::AccessRole::radio_button || role == memory::AccessRole::edit;
}

// A caption with nothing a letter could mark: "...".
bool has_letter(std::string_view name) {
    // Goes through the caption byte by byte. A byte of 0x80 or more belongs to a non-ASCII
    // character in UTF-8 and counts as a letter, so a Persian caption passes on its first byte,
    // "3" passes as a digit, and "..." and an empty name do not.
    for (const char c : name) {
        // The cast matters: isalnum is undefined for negative values, which a plain char can hold
        // for such bytes.
        if (static_cast<unsigned char>(c) >= 0x80 || std::isalnum(static_cast<unsigned char>(c))) return true;
    }
    return false;
}

// Rows whose labels are data, not texts of the program: sizes in
// percent, theme and renderer names, languages in their own names, queues.
bool data_row(const app_menus::MenuEntry& entry) {
    using K = app::CommandKind;
    // Looks at the command, not at the text, so a new menu of data rows needs its kind added here
    // or its rows fail for want of a letter.
    switch (entry.command.kind) {
        case K::InterfaceSize:
        case K::Theme:
        case K::DrawWith:
        case K::Language: return true;
        case K::StartQueue:
        case K::StopQueue:
        // A queue row is spared only while its label marks no letter. One that does mark a letter
        // is held to the same rules as the other rows.
        case K::AddToQueue: return !chrome::parse_access_key(entry.label).has_key;
        default: return false;
    }
}

// Each level of a menu: every row with its own letter, none Latin in
// Persian; the letters listed as the printed table.
void check_menu_level(const app_menus::MenuEntries& level, const std::string& path, bool persian,
                      std::string& list) {
    // From letter to the caption that took it first. Each call has a map of its own, so a submenu
    // may use its parent's letters again.
    std::map<std::string, std::string> taken;
    for (const app_menus::MenuEntry& entry : level) {
        if (entry.kind == chrome::MenuItemKind::separator) continue;
        // Translated before it is parsed, as the letter to check is the one marked in the
        // translation, not in the English label.
        const std::string caption = i18n::tr_ctx("menu", entry.label);
        const chrome::AccessKeyCaption parsed = chrome::parse_access_key(caption);
        // An empty key stands for a caption that marks no letter.
        const std::string key = parsed.has_key ? chrome::mnemonic(caption) : std::string{};
        // Listed before any of the checks, so spared rows and failing rows show up in the table
        // too. A submenu's rows follow right after their parent's line.
        list += "  " + path + "  " + key + "  " + parsed.display + "\n";
        // Goes down before the row itself can be spared or fail, so the rows below a data row or a
        // row without a letter are still checked. The path grows on the way, as in "File >
        // Export".
        if (entry.kind == chrome::MenuItemKind::submenu)
            check_menu_level(entry.items, path + " > " + parsed.display, persian, list);
        if (data_row(entry)) continue;
        // Leaves the row out of the map after the failure; otherwise two rows without a letter
        // would also be reported as sharing an empty one.
        if (key.empty()) {
            ADD_FAILURE() << path << ": \"" << parsed.display << "\" has no access letter";
            continue;
        }
        // A first byte below 0x80 is ASCII. The Persian letter feh, for one, is the bytes D9 81 in
        // UTF-8 and passes.
        if (persian && static_cast<unsigned char>(key[0]) < 0x80)
            ADD_FAILURE() << path << ": \"" << parsed.display << "\" keeps the Latin letter " << key;
        // emplace keeps the first holder of a letter. If three rows mark S, the second and the
        // third are each reported against the first.
        const auto [at, fresh] = taken.emplace(key, parsed.display);
        if (!fresh)
            ADD_FAILURE() << path << ": \"" << parsed.display << "\" and \"" << at->second << "\" share " << key;
    }
}

// One case for the tests: a size, a body that draws the contents, and the frame-order row it
// covers. Several cases may name the same row, as the two video offers do; one is enough for the
// row to count as drawn.
struct Window {
    std::string name;
    float width, height;
    // Called four times in the window test, two passes in each of two languages, and long after
    // the case was listed. What it captures must live that long and bear being drawn again.
    std::function<void(memory::WidgetUi&)> body;
    std::uint8_t row = 0;  // its row in the dialogs' frame order; 0: none
};

// The rows of the dialogs' frame order that open no window of their own,
// and why; every other row is walked through a window of the table below.
const std::map<std::uint8_t, const char*> windowless_rows{
    {12, "the grabber's look-ups"},       {25, "the properties' answers"},
    {26, "files requests of properties"}, {30, "an empty row"},
    {34, "an empty row"},                 {38, "the clipboard batch's answer"},
    {44, "restarts after a stop"},
};

// Rows whose windows are not walked yet: printed, so the list shrinks
// as each is drawn here; a row in neither list fails.
const std::map<std::uint8_t, const char*> not_walked_yet{
    {41, "Scheduler: a queue's pages, walked on their own (the days and the picture buttons have no letter)"},
};

// Sets up the process-wide state that the access tree depends on and puts it back. The base class
// is set up first and torn down last, so this state changes only while the base's own is in place.
class access_letters : public MemoryTest {
protected:
    void SetUp() override {
        MemoryTest::SetUp();
        // Fixes the look, so the result does not depend on the dark mode of the machine or of an
        // earlier test.
        theme::set_dark_mode(false);
        // Drops what widgets kept from earlier tests. It happens once per test, not between the
        // windows of one test.
        memory::ui_store().clear_for_test();
        // Must come before the first frame, as controls() takes its nodes from the access tree.
        memory::ui_access::set_bridge_active(true);
    }
    void TearDown() override {
        memory::ui_access::set_bridge_active(false);
        // The language loops end on "fa", which would otherwise stay set for whatever test runs
        // next.
        i18n::set_ui_language("en");
        MemoryTest::TearDown();
    }
    // The window's controls after two passes (the second sees the first's layout).
    std::vector<memory::AccessNode> controls(const Window& window) {
        // A new headless window for each call, with the size the case asks for.
        HeadlessWindow headless{window.width, window.height};
        // Known only once a frame runs: the body's frame writes the window's key here, and the
        // tree is looked up by it afterwards.
        std::uint64_t key = 0;
        for (int pass = 0; pass < 2; ++pass) {
            recorded_frame(headless, [&](memory::WidgetUi& ui) {
                key = ui.window_key();
                window.body(ui);
            });
        }
        // A reference to the stored tree, and `lists` points into its nodes. Both hold because no
        // frame is drawn until this function returns.
        const memory::AccessTree& tree = memory::ui_access::last_tree(key);
        // Gathered before the filter runs, as a check box has to be compared with every list of
        // the window, wherever in the tree that list stands.
        std::vector<const memory::AccessNode*> lists;
        for (const memory::AccessNode& node : tree.nodes) {
            if (node.role == memory::AccessRole::list || node.role == memory::AccessRole::tree_view)
                lists.push_back(&node);
        }
        // Inside a list: within its box, or the row's own check box drawn
        // after the row's node (rows scrolled out of the box among them).
        const auto in_a_list = [&](std::size_t at) {
            const memory::AccessNode& node = tree.nodes[at];
            // The first node has none before it, and at - 1 would wrap around to a huge index.
            if (at > 0) {
                const memory::AccessNode& row = tree.nodes[at - 1];
                // Relies on the drawing order: the check box must come directly after its row's
                // node and share its top exactly. With another node between the two, only the box
                // test below can match.
                if ((row.role == memory::AccessRole::list_option || row.role == memory::AccessRole::tree_item) &&
                    row.top == node.top)
                    return true;
            }
            // The node has to lie inside a list on all four sides. In a list from 100 to 200, a
            // check box from 190 to 203 sticks out and does not count by this test.
            return std::ranges::any_of(lists, [&](const memory::AccessNode* list) {
                return node.left >= list->left && node.right <= list->right && node.top >= list->top &&
                       node.bottom <= list->bottom;
            });
        };
        // A number box's arrows: Up and Down in its field step it.
        const auto spin_arrow = [](const memory::AccessNode& node) {
            // Compared with the translated names, since the tree holds the captions in the
            // language being tested.
            return node.role == memory::AccessRole::push_button &&
                   (node.name == i18n::tr("Increase") || node.name == i18n::tr("Decrease"));
        };
        // A field that a check box's caption introduces on its line, or
        // names (the box's folder under it): the box's letter reaches it,
        // and Tab the field after it.
        const auto after_its_check_box = [&](const memory::AccessNode& node) {
            // A field that has a letter of its own is never spared here; it stays in the result,
            // and its letter is checked against the others.
            return node.role == memory::AccessRole::edit && node.access_key.empty() &&
                   std::ranges::any_of(tree.nodes, [&](const memory::AccessNode& box) {
                       // Two spans share a line when each starts above the other's end. A box from
                       // 100 to 113 and a field from 98 to 120 do, as 100 < 120 and 98 < 113; a
                       // box that starts at 120 only touches the field and does not.
                       return box.role == memory::AccessRole::check_box &&
                              ((box.top < node.bottom && node.top < box.bottom) || box.name == node.name);
                   });
        };
        // Copies, so the result stays good after the next frame replaces the tree. They keep the
        // tree's order, which is also the order of the printed tables.
        std::vector<memory::AccessNode> found;
        for (std::size_t at = 0; at < tree.nodes.size(); ++at) {
            const memory::AccessNode& node = tree.nodes[at];
            // Lists spare nothing but check boxes: a push button or a field inside one still needs
            // its letter.
            const bool row_check = node.role == memory::AccessRole::check_box && in_a_list(at);
            if (is_control(node.role) && !row_check && !spin_arrow(node) && !after_its_check_box(node))
                found.push_back(node);
        }
        return found;
    }
};

// Every menu of the main window over a small list: two rows (a torrent
// among them), two queues, a theme file.
void check_every_menu(bool persian) {
    using namespace app_menus::test;
    List list;
    // The rows differ in status as well as kind: one stopped, one a complete torrent. Just the
    // first is selected.
    list.items = {row(1, model::Status::Stopped), row(2, model::Status::Complete, Kind::torrent)};
    list.selected = {1};
    list.visible = {1, 2};
    // The second name holds an ampersand, so the menus are also built with that sign in a queue's
    // name.
    list.queues = {queue(std::string(model::main_queue_name)), queue("Music & Films")};
    for (const app_menus::NamedMenu& menu : app_menus::every_menu(list.facts(), 1, 2)) {
        SCOPED_TRACE(menu.name);
        // One table per menu. It is filled by the check and printed after it, failures included,
        // as ADD_FAILURE does not end the function.
        std::string table;
        check_menu_level(menu.entries, menu.name, persian, table);
        std::printf("menu %s, %s:\n%s", menu.name.c_str(), persian ? "fa" : "en", table.c_str());
    }
}

TEST_F(access_letters, EveryMenuRowHasItsOwnLetterInBothLanguages) {
    // The loop variable is a std::string, so the comparison with "fa" compares text and not
    // pointers.
    for (const std::string language : {"en", "fa"}) {
        // Set before the menus are built, as their captions are translated during the check.
        i18n::set_ui_language(language);
        check_every_menu(language == "fa");
    }
}

// The video helpers' two windows, the browser extension's two, About, the
// gallery page, Find file and the Speed Limiter settings, over states of
// their own: the offer before and after a failed run, the Helpers window
// with a failure beside a row, two browsers offered.
struct HelpersAndSmallWindows {
    // Without a run, this is the offer as it stands before anything was tried.
    app::media::HelpersOffer offer{.tools = "/tmp/tools", .run = std::nullopt};
    // Starts with an empty run, which the constructor then turns into a failed one.
    app::media::HelpersOffer failed{.tools = "/tmp/tools",
                                    .run = app::media::HelpersOfferRun{app::HelpersRun::make_empty(), {}}};
    app::media::HelpersPage helpers;
    app::extension::ExtensionSetup extension{.browsers = {{"Chromium", "/usr/bin/chromium"},
                                                          {"Mozilla Firefox", "/usr/bin/firefox-esr"}},
                                             .guide = "file:///opt/harvel/HARVEL.html",
                                             .reading = {},
                                             .safari_open = false,
                                             .watch = nullptr};
    // Its wake function does nothing; the tests draw their frames themselves.
    app::media::GalleryState gallery =
        app::media::GalleryState::create("/home/user/Downloads", "https://pictures.example/set", app::wake_calling([] {}));
    app::find::FindState find;
    app::SpeedSettingsDialog speed = app::SpeedSettingsDialog::create(model::Settings{});
    // Declared ahead of scheduler and scheduler_in on purpose: members are initialised in the
    // order of declaration, and both are built from this list.
    std::vector<model::Queue> queues{model::Queue::create(std::string(model::main_queue_name), false)};
    // A fixed day, Monday 4 January 2027, so the pages do not change with the date of the run.
    app::scheduler::SchedulerState scheduler = app::scheduler::new_state(
        queues, model::Settings{}, std::chrono::year_month_day{std::chrono::year(2027), std::chrono::January,
                                                               std::chrono::day(4)});
    // A member rather than a temporary, placed before scheduler_in, which is initialised from it.
    const std::optional<std::string> no_wake_error;
    // Takes whatever the pages ask for while they are drawn; nothing here carries it out.
    std::vector<app::scheduler::SchedulerAction> scheduler_actions;
    // No download is ever found and none is running, so the pages are drawn without any real item
    // behind them.
    ui::scheduler::SchedulerInputs scheduler_in{.find_download = [](std::uint64_t) -> const model::Item* { return nullptr; },
                                                .queues = queues,
                                                .running = {},
                                                .wake_error = no_wake_error,
                                                .now = {}};

    HelpersAndSmallWindows() {
        // The status is changed through the run's own update. It is both failed and finished, so
        // the offer is drawn as after a run that has ended.
        failed.run->run->update([](app::HelpersStatus& status) {
            status.failure = app::HelpersFailure{.problem = "no network", .tool = "ffmpeg", .advice = std::nullopt};
            status.finished = true;
        });
        helpers.tools = "/tmp/tools";
        helpers.last_error = "The file isn't a program";
        gallery.program.emplace();  // looked up, not found: the offer to install it
    }

    // The bodies capture `this`, so the object must stay where it is until the last of them has
    // been drawn.
    void add_to(std::vector<Window>& windows) {
        windows.push_back({"Get ready for video downloads", 520, 420,
                           [this](memory::WidgetUi& ui) { media::offer_body(ui, offer, {0, 0}); }, 1});
        windows.push_back({"Get ready for video downloads, failed", 520, 460,
                           [this](memory::WidgetUi& ui) { media::offer_body(ui, failed, {0, 0}); }, 1});
        windows.push_back({"Helpers", 500, 292,
                           [this](memory::WidgetUi& ui) {
                               media::helpers_body(ui, helpers, {0, 0}, tools::Tool::Ffmpeg);
                           },
                           2});
        // The height stands here twice, as the window's size and as the banner's argument; change
        // both together, so the banner fills the window it is drawn in.
        windows.push_back({"Add Harvel to your browser", extension::window_width, 272,
                           [this](memory::WidgetUi& ui) { extension::banner_body(ui, extension, {0, 0}, 272); }, 4});
        windows.push_back({"Add the extension to Safari", extension::window_width, extension::safari_height,
                           [](memory::WidgetUi& ui) {
                               extension::safari_steps_body(ui, {0, 0}, extension::safari_height);
                           },
                           5});
        windows.push_back({"About", dialogs::help::about_size.width, dialogs::help::about_size.height,
                           [](memory::WidgetUi& ui) { dialogs::help::about_body(ui, 0, {0, 0}); }, 6});
        windows.push_back({"Download a gallery", 500, 214,
                           [this](memory::WidgetUi& ui) { media::show_gallery_page(ui, gallery, {0, 0}, {}); }, 36});
        windows.push_back({"Find file", dialogs::find_size.width, dialogs::find_size.height,
                           [this](memory::WidgetUi& ui) { dialogs::find_body(ui, find, {0, 0}); }, 28});
        windows.push_back({"Speed Limiter settings", dialogs::speed_settings_size.width,
                           dialogs::speed_settings_size.height + 40,
                           [this](memory::WidgetUi& ui) { dialogs::speed_settings_body(ui, speed, {0, 0}); }, 42});
        // Only the limits page joins the common list. The two pages of a queue have controls
        // without a letter, which the common check would fail, so they have a test of their own.
        windows.push_back(scheduler_page(scheduler_limits_page));
    }

    // The Scheduler's pages: a queue's "Schedule" and "Files in the queue",
    // and the download limits.
    static constexpr std::size_t scheduler_limits_page = 2;
    // Turns one page number into the two fields the Scheduler keeps. Pages 0 and 1 select row 0,
    // the queue, and show that page of it; page 2 selects row queues.size(), here 1, the row after
    // the last queue, with page 0.
    Window scheduler_page(std::size_t page) {
        return {"Scheduler page " + std::to_string(page), ui::scheduler::scheduler_size.width,
                ui::scheduler::scheduler_size.height,
                [this, page](memory::WidgetUi& ui) {
                    // Set at every draw and not when the case is made, as the cases share one
                    // scheduler state and the last one drawn has left its own page there.
                    scheduler.selected_row = page < scheduler_limits_page ? 0 : queues.size();
                    scheduler.page = static_cast<std::uint8_t>(page < scheduler_limits_page ? page : 0);
                    ui::scheduler::scheduler_contents(ui, {0, 0}, scheduler, scheduler_in, scheduler_actions);
                },
                41};
    }
};

// Prepares a state for each window, lists the windows with their bodies, checks the list against
// the frame order, and then draws each window in both languages. The bodies hold references to
// these locals, so the states have to be declared here and stay alive to the end of the test.
TEST_F(access_letters, EveryControlOfEveryWindowHasItsOwnLetterInBothLanguages) {
    app::AddUrlDialog add_url;
    // The check passes over disabled fields, so whatever this switch enables is looked at only
    // while it is on.
    add_url.use_authorization = true;

    app::AddTorrentDialog add_torrent;
    add_torrent.torrents_folder = "/home/user/Downloads";
    add_torrent.folder = add_torrent.torrents_folder;
    add_torrent.focus_given = true;
    // One fixed moment for both the look-up and the drawing, so no time passes for the dialog
    // between them.
    const app::AddTorrentDialog::Instant now{};
    std::vector<app::LookupStart> started;
    // The link must be entered before the look-up starts, and its hash "aa" is the one the answer
    // below carries.
    add_torrent.entry = "magnet:?xt=urn:btih:aa";
    // Keeps the request instead of sending it out. The test plays the network's part by filling
    // the slot itself.
    app::start_lookup(add_torrent, now, [&](app::LookupStart s) { started.push_back(s); });
    // Needs start_lookup to have called back already, as back() on an empty vector is undefined.
    started.back().slot->fill(torrent::TorrentInfo{.name = "film.mkv", .info_hash = "aa",
                                                   .files = {{"film.mkv", 2048, false}}, .metainfo = {}, .peers = {},
                                                   .piece_length = 16384});
    // Moves the filled answer into the dialog, so its window is drawn with the torrent's details
    // and not with the search still open. It must follow the fill.
    app::take_lookup_answer(add_torrent);

    app::Grabber grabber{app::GrabberSettings{{}, "/downloads", false, false}};
    app::GrabberEntry link;
    link.address = "https://a.example/set.part1.rar";
    grabber.add_links(std::vector{link}, "Click'n'Load", nullptr);

    app::BatchDialog batch;
    batch.use_auth = true;

    model::rss::Store store = model::rss::Store::empty();
    model::rss::Feed feed;
    // Both ids come from the store's own counter, so the feed and the rule cannot get the same
    // one.
    feed.id = store.take_id();
    feed.url = "http://127.0.0.1/shows.xml";
    store.feeds.push_back(feed);
    model::rss::Rule rule = model::rss::Rule::create(store.take_id(), "shows");
    rule.feeds = {feed.id};
    store.rules.push_back(rule);
    // Created after the feed and the rule are in the store, as the dialogs are built from its
    // contents.
    feeds::RssDialog feeds_tab = feeds::RssDialog::create(store, 0);
    // The second panel gets a dialog and a PanelMemory of its own, so nothing left by drawing the
    // feeds shows up in the rules.
    feeds::RssDialog rules_tab = feeds::RssDialog::create(store, 0);
    rules_tab.tab = 1;
    const std::set<std::uint64_t> fetching;
    feeds::PanelMemory feeds_kept, rules_kept;

    app::media::VideoDialog video;
    // No look-ups and a wake that does nothing: the page is drawn as a plain form with no work
    // behind it.
    const media::VideoPageWork no_work{.lookups = nullptr, .installs = {}, .wake = app::wake_calling([] {})};

    app::AddTrackersForm trackers;
    app::TorrentSettingsForm settings;
    // These three are on for the same reason as the authorization above: a field that is disabled
    // would be passed over by the check.
    settings.keep_sharing = true;
    settings.ratio_on = true;
    settings.minutes_on = true;

    app::QueuePick pick;
    pick.ids = {1};
    pick.queue_names = {"Main download queue"};

    app::DeleteConfirmation deletion;
    deletion.ids = {1};
    deletion.name = "file.bin";
    deletion.files = 1;

    const app::ExistingFilesQuestion existing{.path = "/downloads/film/a.mkv", .others = 2};
    app::DuplicateQuestion duplicate;
    duplicate.existing_name = "file.bin";

    // A single state for all Options pages; each case sets its page just before it draws.
    app::options::OptionsState options =
        app::options::open_options_state(model::Settings{}, {.downloads_folder = "/home/user/Downloads"});

    // The parsed address is used without a check, so the literal has to be a valid one.
    app::FileInfoDialog file_info =
        app::FileInfoDialog::create(*engine::Url::parse("https://files.example/get/report.zip"), std::nullopt, {}, {},
                                    model::Settings{}, "/home/user/Downloads", app::WakeFunction(nullptr));
    file_info.service_label = "Files Plus";
    file_info.focus_given = true;

    model::Item running =
        model::Item::create(9, *engine::Url::parse("http://127.0.0.1:8080/big.bin"), "/tmp/big.bin", model::Category{});
    running.status = model::Status::Downloading;
    running.size = 1000;
    // 370 of 1000 bytes, which matches the shown fraction of 0.37 given to the progress pages.
    running.downloaded = 370;
    // Carries the id 9 of the item above.
    app::progress::ProgressWindow progress = app::progress::ProgressWindow::new_state(9, true);

    app::CompleteDialog complete{.id = 9,
                                 .url = "http://127.0.0.1/a.zip",
                                 .dest = "/home/user/Downloads/a.zip",
                                 .size = 1'048'576,
                                 .moved_away = false,
                                 .choices = {},
                                 .open_job = nullptr,
                                 .drag_ended = std::nullopt,
                                 .drag_out_asked = false};
    app::GroupCompleteDialog group;
    group.group = 3;
    group.finished = {1};
    group.failed = {2};
    // One row for the one failed id, so the window has a failure to list next to the finished
    // download.
    group.failed_rows.push_back({"f.bin", "HTTP 404"});

    // The closing number of an entry is its row in the frame order. It ties the case to the
    // coverage check below, so a wrong number leaves the right row reported as not drawn.
    std::vector<Window> windows{
        {"Add URL", 580, 130, [&](memory::WidgetUi& ui) { dialogs::add_url_body(ui, add_url, {0, 0}); }, 21},
        {"Add torrent", 620, 500,
         [&](memory::WidgetUi& ui) {
             // The empty callback swallows any look-up that the drawing asks for.
             torrent_add::add_torrent_body(ui, add_torrent, {0, 0}, {now, [](app::LookupStart) {}});
         },
         35},
        {"Link grabber", 640, 476, [&](memory::WidgetUi& ui) { grabber::grabber_body(grabber, ui, {0, 0}); }, 13},
        {"Batch", 474, 387,
         [&](memory::WidgetUi& ui) { batch::batch_body(batch, ui, {0, 0}, app::batch_check(batch)); }, 39},
        {"RSS feeds: feeds", 760, 500,
         [&](memory::WidgetUi& ui) { feeds::feeds_panel(feeds_tab, ui, {0, 0}, store, fetching, feeds_kept); }, 32},
        {"RSS feeds: rules", 760, 500,
         [&](memory::WidgetUi& ui) { feeds::rules_panel(rules_tab, ui, {0, 0}, store, rules_kept); }, 32},
        {"Video", 500, 422,
         [&](memory::WidgetUi& ui) { media::video_page(ui, video, {0, 0}, no_work); }, 37},
        {"Add trackers", 520, 300,
         [&](memory::WidgetUi& ui) { dialogs::extra_trackers_body(ui, trackers, {0, 0}); }, 33},
        {"Torrent settings", 520, 400,
         [&](memory::WidgetUi& ui) { dialogs::torrent_settings_body(ui, settings, {0, 0}); }, 31},
        {"Download later", 340, 110, [&](memory::WidgetUi& ui) { dialogs::queue_pick_body(ui, pick, {0, 0}); }, 11},
        {"Click'n'Load", 420, 116,
         [&](memory::WidgetUi& ui) { dialogs::cnl_site_body(ui, std::string("a.example"), 2, {0, 0}); }, 14},
        {"Redownload question", 400, 100,
         [&](memory::WidgetUi& ui) { dialogs::confirm_question_body(ui, "Download it again?", "q", 0, {0, 0}); }, 19},
        {"Delete queue question", 400, 100,
         [&](memory::WidgetUi& ui) { dialogs::confirm_question_body(ui, "Delete the queue?", "q", 0, {0, 0}); }, 20},
        {"Unsaved rows question", 400, 100,
         [&](memory::WidgetUi& ui) { dialogs::confirm_question_body(ui, "Leave them?", "q", 0, {0, 0}); }, 48},
        {"Confirm deletion", 374, 146,
         [&](memory::WidgetUi& ui) { dialogs::confirm_delete_body(ui, deletion, 0, {0, 0}); }, 22},
        {"Download limits", 400, 100,
         [&](memory::WidgetUi& ui) { dialogs::limit_notice_body(ui, {"One line.", "Another."}, {0, 0}); }, 23},
        {"Files already there", 400, 130,
         [&](memory::WidgetUi& ui) { dialogs::existing_files_body(ui, existing, {0, 0}); }, 3},
        {"Duplicate download link", 420, 200,
         [&](memory::WidgetUi& ui) { dialogs::duplicate_body(ui, duplicate, {0, 0}); }, 10},
        {"Turn off", 400, 120,
         [&](memory::WidgetUi& ui) {
             // A fixed 20 seconds left, so the text is the same in every pass.
             dialogs::turn_off_body(ui, 400, "Turning off in {seconds} seconds.", std::chrono::seconds(20), {0, 0});
         },
         24},
        {"Download File Info", 570, 260,
         [&](memory::WidgetUi& ui) { dialogs::file_info_body(ui, file_info, 0, {0, 0}); }, 43},
        {"Download complete", 480, 260,
         [&](memory::WidgetUi& ui) {
             dialogs::complete_body(ui, complete, false, std::chrono::steady_clock::time_point{}, {0, 0});
         },
         46},
        {"Downloads complete", 480, 260,
         [&](memory::WidgetUi& ui) { dialogs::group_done_body(ui, group, 150, {0, 0}); }, 47},
        {"Notice", 400, 100,
         [&](memory::WidgetUi& ui) { dialogs::notice_body(ui, 400, "A notice.", "notice", 0, {0, 0}); }, 29},
    };
    // A local of the test and not a temporary, as its bodies point back to it until the last
    // window is drawn.
    HelpersAndSmallWindows helpers_and_small;
    helpers_and_small.add_to(windows);
    // Options, each page with the tabs and the bottom buttons about it.
    for (const std::uint64_t page : app::options::page_order) {
        // The page is captured by value, because the loop variable is gone when the body runs. The
        // options are captured by reference and told the page anew at each draw.
        windows.push_back({"Options page " + std::to_string(page), ui::options::options_size.width, ui::options::options_size.height,
                           [&options, page](memory::WidgetUi& ui) {
                               options.page = page;
                               ui::options::options_body(ui, options, {0, 0});
                           },
                           40});
    }
    // The progress window's three pages.
    for (const std::uint8_t tab : {0, 1, 2}) {
        // Captured as on the Options pages: the tab by value, the shared progress state by
        // reference.
        windows.push_back({"Progress page " + std::to_string(tab), progress::content_width, 420,
                           [&progress, &running, tab](memory::WidgetUi& ui) {
                               progress.tab = tab;
                               progress::progress_content(ui, progress,
                                                          {.row = running, .live = {}, .shown_fraction = 0.37,
                                                           .rename_block_reason = std::nullopt,
                                                           .live_limit = std::nullopt, .segments = {},
                                                           .torrent_view = nullptr},
                                                          {0, 0});
                           },
                           45});
    }
    // The help windows, the extraction queue's two, the category dialogs
    // and the checksum window; the update window in each state that
    // changes its buttons.
    const app::help::AvailableUpdate release{.version = "9.0.0", .date = "2027-01-01", .notes = "- Faster.",
                                             .page = "https://h.test/9.0.0"};
    bool check_at_start = true;
    // state_of stores the address of this object in each state, so it must outlive them.
    const app::help::InstallStatus no_install = app::help::NoInstall{};
    const auto state_of = [&](bool asset, app::help::TaskPhase phase, std::optional<float> fraction) {
        return dialogs::help::UpdateBodyState{
            .package_manager = false, .asset = asset, .phase = phase, .fraction = fraction, .status = &no_install};
    };
    // Pairs the outcome of a check with the state of the update's own task; the two together
    // decide which buttons the window has.
    struct UpdateCase {
        std::string name;
        app::help::UpdateCheck check;
        dialogs::help::UpdateBodyState state;
    };
    using app::help::TaskPhase;
    // The bodies made below refer to the elements of this vector. It is const and so never moves
    // them, and it lives until the windows are drawn.
    const std::vector<UpdateCase> updates{
        {"a release to update with", release, state_of(true, TaskPhase::none, std::nullopt)},
        {"a release's page", release, state_of(false, TaskPhase::none, std::nullopt)},
        {"a failed check", app::help::CheckFailed{"no network"}, state_of(false, TaskPhase::none, std::nullopt)},
        {"the update downloading", release, state_of(true, TaskPhase::downloading, 0.4f)},
    };
    for (const UpdateCase& update : updates) {
        windows.push_back({"Check for updates: " + update.name, dialogs::help::update_width,
                           dialogs::help::update_height(update.check),
                           [&update, &check_at_start](memory::WidgetUi& ui) {
                               dialogs::help::update_body(ui, update.check, update.state, check_at_start, {0, 0});
                           },
                           7});
    }
    app::extractq::PasswordWait password;
    password.archive.job.archive = "/downloads/films & shows.7z";
    // Copied before the flag is set, so the two cases differ in nothing but the wrong password.
    app::extractq::PasswordWait wrong_password = password;
    wrong_password.wrong = true;
    model::CategoryEditor new_category;
    model::CategoryEditor general;
    general.kind = model::CategoryKind::General;
    general.folder = "/home/user/Downloads";
    app::CategoryDeletion category_deletion{.category = model::Category{model::CategoryKind::Music, 0}};
    // Given a file path, while the next one gets none; that is the difference between a finished
    // and an unfinished download here.
    app::ChecksumWindowState finished = app::checksum_window_state(9, std::nullopt, "/home/user/Downloads/a.zip");
    app::ChecksumWindowState unfinished = app::checksum_window_state(9, std::nullopt, std::nullopt);
    // Does nothing, so drawing the window cannot start a real checksum.
    const app::checksum::CheckStarter no_check = [](app::launch::ChecksumCheck) {};
    const app::help::TellFriendStatus no_status{};
    const std::vector<std::string> labels{"General", "Music"};
    windows.insert(
        windows.end(),
        {
            {"Keyboard shortcuts", dialogs::shortcuts_size.width, dialogs::shortcuts_size.height,
             [](memory::WidgetUi& ui) {
                 dialogs::shortcuts_body(ui, dialogs::shortcuts_size.width, dialogs::help::shortcut_table.size(),
                                         {0, 0});
             },
             8},
            {"Tell a friend", dialogs::help::tell_friend_size.width, dialogs::help::tell_friend_size.height,
             [&](memory::WidgetUi& ui) { dialogs::help::tell_friend_body(ui, 0, "Try it.", no_status, {0, 0}); }, 9},
            {"7-Zip needed", dialogs::needs_7zip_size.width, dialogs::needs_7zip_size.height,
             [](memory::WidgetUi& ui) { dialogs::needs_7zip_body(ui, "set.rar", {0, 0}); }, 15},
            {"Archive password", dialogs::archive_password_size.width, dialogs::archive_password_size.height,
             [&](memory::WidgetUi& ui) { dialogs::password_body(ui, password, {0, 0}); }, 16},
            {"Archive password: a wrong one", dialogs::archive_password_size.width,
             dialogs::archive_password_size.height,
             [&](memory::WidgetUi& ui) { dialogs::password_body(ui, wrong_password, {0, 0}); }, 16},
            {"Add category", dialogs::category_editor_size.width, dialogs::category_editor_size.height,
             [&](memory::WidgetUi& ui) { dialogs::category_editor_body(ui, new_category, labels, "", {0, 0}); }, 17},
            {"Category properties of General", dialogs::category_editor_size.width,
             dialogs::category_editor_size.height,
             [&](memory::WidgetUi& ui) { dialogs::category_editor_body(ui, general, labels, "General", {0, 0}); },
             17},
            {"Delete category", dialogs::delete_category_width, dialogs::delete_category_height,
             [&](memory::WidgetUi& ui) { dialogs::delete_category_body(ui, category_deletion, 0, {0, 0}); }, 18},
            {"Verify checksum of a finished file", dialogs::checksum_size.width, dialogs::checksum_size.height,
             [&](memory::WidgetUi& ui) { dialogs::checksum_body(ui, finished, no_check, {0, 0}); }, 27},
            {"Verify checksum of an unfinished download", dialogs::checksum_size.width,
             dialogs::checksum_size.height,
             [&](memory::WidgetUi& ui) { dialogs::checksum_body(ui, unfinished, no_check, {0, 0}); }, 27},
        });
    // Holds the list of cases against the program's own frame order, so a row added there fails
    // here until someone draws it or gives a reason.
    for (const dialogs::PendingRow& row : dialogs::pending_rows()) {
        // Matched by number alone; the names of the cases play no part.
        const bool drawn = std::ranges::any_of(windows, [&](const Window& w) { return w.row == row.step; });
        if (windowless_rows.contains(row.step)) continue;
        // Comes before the expectation, so a row in this table is printed even if one of its
        // windows is drawn. Row 41 is such a row: its limits page is among the cases, its queue
        // pages are not.
        if (const auto gap = not_walked_yet.find(row.step); gap != not_walked_yet.end()) {
            std::printf("not walked yet: row %d, %s\n", row.step, gap->second);
            continue;
        }
        // An EXPECT and not an ASSERT, so one run names all the rows without a case and still goes
        // on to check the letters.
        EXPECT_TRUE(drawn) << "row " << int(row.step) << " (" << row.what << ") opens a window no case draws";
    }
    for (const std::string language : {"en", "fa"}) {
        // Must precede the drawing: the captions and their letters are translated while a body
        // draws.
        i18n::set_ui_language(language);
        for (const Window& window : windows) {
            SCOPED_TRACE(language + " " + window.name);
            const std::vector<memory::AccessNode> found = controls(window);
            // Without this, a body that draws nothing would pass, as there would be no control
            // left to fail.
            EXPECT_FALSE(found.empty()) << "no controls drawn";
            // New for each window, since letters have to differ only within one.
            std::map<std::string, std::string> taken;
            std::string list;
            for (const memory::AccessNode& node : found) {
                const bool field = node.role == memory::AccessRole::edit;
                // Written before anything is skipped, so the printed table also shows the spared
                // controls and those with no letter.
                list += "  " + node.access_key + "  " + (field ? "field " : "") + node.name + "\n";
                // A caption carries the letter: a field without a label of its
                // own (a number inside a sentence, a greyed note) has none to carry.
                if (!has_letter(node.name) || (field && !node.enabled)) continue;
                // Ends the work on this control, which keeps the empty key out of the map and
                // makes the access_key[0] below valid.
                if (node.access_key.empty()) {
                    ADD_FAILURE() << "\"" << node.name << "\" has no access letter";
                    continue;
                }
                // The same first-byte test as for the menus: below 0x80 is ASCII, so the caption
                // has kept an English letter.
                if (language == "fa" && static_cast<unsigned char>(node.access_key[0]) < 0x80)
                    ADD_FAILURE() << "\"" << node.name << "\" keeps the Latin letter " << node.access_key;
                // Controls come in tree order, so the one drawn later is reported, with the name
                // of the one that took the letter first.
                const auto [at, fresh] = taken.emplace(node.access_key, node.name);
                if (!fresh)
                    ADD_FAILURE() << "\"" << node.name << "\" and \"" << at->second << "\" share "
                                  << node.access_key;
            }
            std::printf("%s, %s:\n%s", window.name.c_str(), language.c_str(), list.c_str());
        }
    }
}

// A queue's two Scheduler pages hold more captioned controls than the
// Latin letters: all but the seven days of the week have their own letter,
// as have the buttons under them; the files page's picture buttons draw no
// caption to mark.
TEST_F(access_letters, TheSchedulersQueuePagesLetterAllButTheDaysAndThePictureButtons) {
    // Indexed by the page number, with the names in the order the page draws them, because the
    // comparison at the end is by sequence. A queue's pages are 0 and 1, so there are two lists.
    const std::vector<std::vector<std::string_view>> unlettered{
        {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
        {"Move down", "Move up", "Remove from the queue"}};
    HelpersAndSmallWindows windows;
    for (const std::string language : {"en", "fa"}) {
        i18n::set_ui_language(language);
        for (std::size_t page = 0; page < unlettered.size(); ++page) {
            SCOPED_TRACE(language + " Scheduler page " + std::to_string(page));
            std::vector<std::string> without, expected;
            // Translated after the language is set, to match the names the tree will hold.
            for (const std::string_view name : unlettered[page]) expected.push_back(i18n::tr(name));
            std::set<std::string> keys;
            // The nodes are copies, so they stay valid although the window made for the call is
            // gone once the loop starts.
            for (const memory::AccessNode& node : controls(windows.scheduler_page(page))) {
                // Skips the same controls as the common check, so the two tests mean the same by a
                // control that needs a letter.
                if (!has_letter(node.name) || (node.role == memory::AccessRole::edit && !node.enabled)) continue;
                // Collected instead of failed, as some controls are expected here; the comparison
                // after the loop judges them together.
                if (node.access_key.empty()) {
                    without.push_back(node.name);
                    continue;
                }
                // insert reports false in `second` when the letter is already in the set, that is,
                // when an earlier control of the page has it.
                EXPECT_TRUE(keys.insert(node.access_key).second) << node.name << " repeats " << node.access_key;
                if (language == "fa") {
                    EXPECT_GE(static_cast<unsigned char>(node.access_key[0]), 0x80) << node.name << " keeps a Latin letter";
                }
            }
            // Works both ways: a control that loses its letter makes the list longer, and a day or
            // picture button that gains one makes it shorter. Either way the list above has to be
            // brought up to date.
            EXPECT_EQ(without, expected);
        }
    }
}

}  // namespace
}  // namespace harvel::ui
