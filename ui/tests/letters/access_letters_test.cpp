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

namespace harvel::ui {
namespace {

using namespace memory::testing;
using ui::testing::HeadlessWindow;

bool is_control(memory::AccessRole role) {
    return role == memory::AccessRole::push_button || role == memory::AccessRole::check_box ||
           role == memory::AccessRole::radio_button || role == memory::AccessRole::edit;
}

// A caption with nothing a letter could mark: "...".
bool has_letter(std::string_view name) {
    for (const char c : name) {
        if (static_cast<unsigned char>(c) >= 0x80 || std::isalnum(static_cast<unsigned char>(c))) return true;
    }
    return false;
}

// Rows whose labels are data, not texts of the program: sizes in
// percent, theme and renderer names, languages in their own names, queues.
bool data_row(const app_menus::MenuEntry& entry) {
    using K = app::CommandKind;
    switch (entry.command.kind) {
        case K::InterfaceSize:
        case K::Theme:
        case K::DrawWith:
        case K::Language: return true;
        case K::StartQueue:
        case K::StopQueue:
        case K::AddToQueue: return !chrome::parse_access_key(entry.label).has_key;
        default: return false;
    }
}

// Each level of a menu: every row with its own letter, none Latin in
// Persian; the letters listed as the printed table.
void check_menu_level(const app_menus::MenuEntries& level, const std::string& path, bool persian,
                      std::string& list) {
    std::map<std::string, std::string> taken;
    for (const app_menus::MenuEntry& entry : level) {
        if (entry.kind == chrome::MenuItemKind::separator) continue;
        const std::string caption = i18n::tr_ctx("menu", entry.label);
        const chrome::AccessKeyCaption parsed = chrome::parse_access_key(caption);
        const std::string key = parsed.has_key ? chrome::mnemonic(caption) : std::string{};
        list += "  " + path + "  " + key + "  " + parsed.display + "\n";
        if (entry.kind == chrome::MenuItemKind::submenu)
            check_menu_level(entry.items, path + " > " + parsed.display, persian, list);
        if (data_row(entry)) continue;
        if (key.empty()) {
            ADD_FAILURE() << path << ": \"" << parsed.display << "\" has no access letter";
            continue;
        }
        if (persian && static_cast<unsigned char>(key[0]) < 0x80)
            ADD_FAILURE() << path << ": \"" << parsed.display << "\" keeps the Latin letter " << key;
        const auto [at, fresh] = taken.emplace(key, parsed.display);
        if (!fresh)
            ADD_FAILURE() << path << ": \"" << parsed.display << "\" and \"" << at->second << "\" share " << key;
    }
}

struct Window {
    std::string name;
    float width, height;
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
    {1, "first-run video tools question"}, {2, "Helpers"},
    {4, "browser extension offer"}, {5, "browser extension set-up"}, {6, "About"}, {7, "Check for updates"},
    {8, "Keyboard shortcuts"}, {9, "Tell a friend"}, {15, "7-Zip needed"},
    {16, "Archive password"}, {17, "Category editor"}, {18, "Delete category"},
    {27, "Verify checksum"}, {36, "gallery page"}, {41, "Scheduler"},
    {28, "Find file"}, {42, "Speed Limiter settings"},
};

class access_letters : public MemoryTest {
protected:
    void SetUp() override {
        MemoryTest::SetUp();
        theme::set_dark_mode(false);
        memory::ui_store().clear_for_test();
        memory::ui_access::set_bridge_active(true);
    }
    void TearDown() override {
        memory::ui_access::set_bridge_active(false);
        i18n::set_ui_language("en");
        MemoryTest::TearDown();
    }
    // The window's controls after two passes (the second sees the first's layout).
    std::vector<memory::AccessNode> controls(const Window& window) {
        HeadlessWindow headless{window.width, window.height};
        std::uint64_t key = 0;
        for (int pass = 0; pass < 2; ++pass) {
            recorded_frame(headless, [&](memory::WidgetUi& ui) {
                key = ui.window_key();
                window.body(ui);
            });
        }
        const memory::AccessTree& tree = memory::ui_access::last_tree(key);
        std::vector<const memory::AccessNode*> lists;
        for (const memory::AccessNode& node : tree.nodes) {
            if (node.role == memory::AccessRole::list || node.role == memory::AccessRole::tree_view)
                lists.push_back(&node);
        }
        // Inside a list: within its box, or the row's own check box drawn
        // after the row's node (rows scrolled out of the box among them).
        const auto in_a_list = [&](std::size_t at) {
            const memory::AccessNode& node = tree.nodes[at];
            if (at > 0) {
                const memory::AccessNode& row = tree.nodes[at - 1];
                if ((row.role == memory::AccessRole::list_option || row.role == memory::AccessRole::tree_item) &&
                    row.top == node.top)
                    return true;
            }
            return std::ranges::any_of(lists, [&](const memory::AccessNode* list) {
                return node.left >= list->left && node.right <= list->right && node.top >= list->top &&
                       node.bottom <= list->bottom;
            });
        };
        // A number box's arrows: Up and Down in its field step it.
        const auto spin_arrow = [](const memory::AccessNode& node) {
            return node.role == memory::AccessRole::push_button &&
                   (node.name == i18n::tr("Increase") || node.name == i18n::tr("Decrease"));
        };
        // A field that a check box's caption introduces on its line, or
        // names (the box's folder under it): the box's letter reaches it,
        // and Tab the field after it.
        const auto after_its_check_box = [&](const memory::AccessNode& node) {
            return node.role == memory::AccessRole::edit && node.access_key.empty() &&
                   std::ranges::any_of(tree.nodes, [&](const memory::AccessNode& box) {
                       return box.role == memory::AccessRole::check_box &&
                              ((box.top < node.bottom && node.top < box.bottom) || box.name == node.name);
                   });
        };
        std::vector<memory::AccessNode> found;
        for (std::size_t at = 0; at < tree.nodes.size(); ++at) {
            const memory::AccessNode& node = tree.nodes[at];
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
    list.items = {row(1, model::Status::Stopped), row(2, model::Status::Complete, Kind::torrent)};
    list.selected = {1};
    list.visible = {1, 2};
    list.queues = {queue(std::string(model::main_queue_name)), queue("Music & Films")};
    for (const app_menus::NamedMenu& menu : app_menus::every_menu(list.facts(), 1, 2)) {
        SCOPED_TRACE(menu.name);
        std::string table;
        check_menu_level(menu.entries, menu.name, persian, table);
        std::printf("menu %s, %s:\n%s", menu.name.c_str(), persian ? "fa" : "en", table.c_str());
    }
}

TEST_F(access_letters, EveryMenuRowHasItsOwnLetterInBothLanguages) {
    for (const std::string language : {"en", "fa"}) {
        i18n::set_ui_language(language);
        check_every_menu(language == "fa");
    }
}

TEST_F(access_letters, EveryControlOfEveryWindowHasItsOwnLetterInBothLanguages) {
    app::AddUrlDialog add_url;
    add_url.use_authorization = true;

    app::AddTorrentDialog add_torrent;
    add_torrent.torrents_folder = "/home/user/Downloads";
    add_torrent.folder = add_torrent.torrents_folder;
    add_torrent.focus_given = true;
    const app::AddTorrentDialog::Instant now{};
    std::vector<app::LookupStart> started;
    add_torrent.entry = "magnet:?xt=urn:btih:aa";
    app::start_lookup(add_torrent, now, [&](app::LookupStart s) { started.push_back(s); });
    started.back().slot->fill(torrent::TorrentInfo{.name = "film.mkv", .info_hash = "aa",
                                                   .files = {{"film.mkv", 2048, false}}, .metainfo = {}, .peers = {},
                                                   .piece_length = 16384});
    app::take_lookup_answer(add_torrent);

    app::Grabber grabber{app::GrabberSettings{{}, "/downloads", false, false}};
    app::GrabberEntry link;
    link.address = "https://a.example/set.part1.rar";
    grabber.add_links(std::vector{link}, "Click'n'Load", nullptr);

    app::BatchDialog batch;
    batch.use_auth = true;

    model::rss::Store store = model::rss::Store::empty();
    model::rss::Feed feed;
    feed.id = store.take_id();
    feed.url = "http://127.0.0.1/shows.xml";
    store.feeds.push_back(feed);
    model::rss::Rule rule = model::rss::Rule::create(store.take_id(), "shows");
    rule.feeds = {feed.id};
    store.rules.push_back(rule);
    feeds::RssDialog feeds_tab = feeds::RssDialog::create(store, 0);
    feeds::RssDialog rules_tab = feeds::RssDialog::create(store, 0);
    rules_tab.tab = 1;
    const std::set<std::uint64_t> fetching;
    feeds::PanelMemory feeds_kept, rules_kept;

    app::media::VideoDialog video;
    const media::VideoPageWork no_work{.lookups = nullptr, .installs = {}, .wake = app::wake_calling([] {})};

    app::AddTrackersForm trackers;
    app::TorrentSettingsForm settings;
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

    app::options::OptionsState options =
        app::options::open_options_state(model::Settings{}, {.downloads_folder = "/home/user/Downloads"});

    app::FileInfoDialog file_info =
        app::FileInfoDialog::create(*engine::Url::parse("https://files.example/get/report.zip"), std::nullopt, {}, {},
                                    model::Settings{}, "/home/user/Downloads", app::WakeFunction(nullptr));
    file_info.service_label = "Files Plus";
    file_info.focus_given = true;

    model::Item running =
        model::Item::create(9, *engine::Url::parse("http://127.0.0.1:8080/big.bin"), "/tmp/big.bin", model::Category{});
    running.status = model::Status::Downloading;
    running.size = 1000;
    running.downloaded = 370;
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
    group.failed_rows.push_back({"f.bin", "HTTP 404"});

    std::vector<Window> windows{
        {"Add URL", 580, 130, [&](memory::WidgetUi& ui) { dialogs::add_url_body(ui, add_url, {0, 0}); }, 21},
        {"Add torrent", 620, 500,
         [&](memory::WidgetUi& ui) {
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
    // Options, each page with the tabs and the bottom buttons about it.
    for (const std::uint64_t page : app::options::page_order) {
        windows.push_back({"Options page " + std::to_string(page), ui::options::options_size.width, ui::options::options_size.height,
                           [&options, page](memory::WidgetUi& ui) {
                               options.page = page;
                               ui::options::options_body(ui, options, {0, 0});
                           },
                           40});
    }
    // The progress window's three pages.
    for (const std::uint8_t tab : {0, 1, 2}) {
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
    for (const dialogs::PendingRow& row : dialogs::pending_rows()) {
        const bool drawn = std::ranges::any_of(windows, [&](const Window& w) { return w.row == row.step; });
        if (windowless_rows.contains(row.step)) continue;
        if (const auto gap = not_walked_yet.find(row.step); gap != not_walked_yet.end()) {
            std::printf("not walked yet: row %d, %s\n", row.step, gap->second);
            continue;
        }
        EXPECT_TRUE(drawn) << "row " << int(row.step) << " (" << row.what << ") opens a window no case draws";
    }
    for (const std::string language : {"en", "fa"}) {
        i18n::set_ui_language(language);
        for (const Window& window : windows) {
            SCOPED_TRACE(language + " " + window.name);
            const std::vector<memory::AccessNode> found = controls(window);
            EXPECT_FALSE(found.empty()) << "no controls drawn";
            std::map<std::string, std::string> taken;
            std::string list;
            for (const memory::AccessNode& node : found) {
                const bool field = node.role == memory::AccessRole::edit;
                list += "  " + node.access_key + "  " + (field ? "field " : "") + node.name + "\n";
                // A caption carries the letter: a field without a label of its
                // own (a number inside a sentence, a greyed note) has none to carry.
                if (!has_letter(node.name) || (field && !node.enabled)) continue;
                if (node.access_key.empty()) {
                    ADD_FAILURE() << "\"" << node.name << "\" has no access letter";
                    continue;
                }
                if (language == "fa" && static_cast<unsigned char>(node.access_key[0]) < 0x80)
                    ADD_FAILURE() << "\"" << node.name << "\" keeps the Latin letter " << node.access_key;
                const auto [at, fresh] = taken.emplace(node.access_key, node.name);
                if (!fresh)
                    ADD_FAILURE() << "\"" << node.name << "\" and \"" << at->second << "\" share "
                                  << node.access_key;
            }
            std::printf("%s, %s:\n%s", window.name.c_str(), language.c_str(), list.c_str());
        }
    }
}

}  // namespace
}  // namespace harvel::ui
