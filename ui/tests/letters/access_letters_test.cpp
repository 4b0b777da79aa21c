// Every window's access letters, in English and in Persian: each window's
// body drawn over the headless harness with the screen reader's tree on,
// its buttons, check boxes and radio buttons listed with the letter their
// caption marks, and its text fields with the letter their label marks. A
// control without a letter fails, as do two alike in one window, and a
// Persian caption whose letter is a Latin one (its row missing from the
// catalogue). The printed table is the letters' list.
// Spared: a caption with no letter to mark ("..." browse buttons), a
// row's own check box, reached through its list (it lies inside one), a
// number box's arrows, which Up and Down in the box press, and a field on
// the line of the check box whose caption introduces it.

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
#include "ui/dialogs/add_url/add_url_dialog.h"
#include "ui/dialogs/torrents/add_trackers_window.h"
#include "ui/dialogs/torrents/torrent_settings_window.h"
#include "ui/feeds/rss_window.h"
#include "ui/grabber/grabber_window.h"
#include "ui/media/video/video_page.h"
#include "ui/memory/access/access_bridge.h"
#include "ui/memory/widget_ui.h"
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

struct Window {
    const char* name;
    float width, height;
    std::function<void(memory::WidgetUi&)> body;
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
        const auto in_a_list = [&](const memory::AccessNode& node) {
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
        // A field that a check box's caption introduces on its line: the
        // box's letter reaches the line, and Tab the field after it.
        const auto after_its_check_box = [&](const memory::AccessNode& node) {
            return node.role == memory::AccessRole::edit && node.access_key.empty() &&
                   std::ranges::any_of(tree.nodes, [&](const memory::AccessNode& box) {
                       return box.role == memory::AccessRole::check_box && box.top < node.bottom &&
                              node.top < box.bottom;
                   });
        };
        std::vector<memory::AccessNode> found;
        for (const memory::AccessNode& node : tree.nodes) {
            const bool row_check = node.role == memory::AccessRole::check_box && in_a_list(node);
            if (is_control(node.role) && !row_check && !spin_arrow(node) && !after_its_check_box(node))
                found.push_back(node);
        }
        return found;
    }
};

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

    const std::vector<Window> windows{
        {"Add URL", 580, 130, [&](memory::WidgetUi& ui) { dialogs::add_url_body(ui, add_url, {0, 0}); }},
        {"Add torrent", 620, 500,
         [&](memory::WidgetUi& ui) {
             torrent_add::add_torrent_body(ui, add_torrent, {0, 0}, {now, [](app::LookupStart) {}});
         }},
        {"Link grabber", 640, 476, [&](memory::WidgetUi& ui) { grabber::grabber_body(grabber, ui, {0, 0}); }},
        {"Batch", 474, 387,
         [&](memory::WidgetUi& ui) { batch::batch_body(batch, ui, {0, 0}, app::batch_check(batch)); }},
        {"RSS feeds: feeds", 760, 500,
         [&](memory::WidgetUi& ui) { feeds::feeds_panel(feeds_tab, ui, {0, 0}, store, fetching, feeds_kept); }},
        {"RSS feeds: rules", 760, 500,
         [&](memory::WidgetUi& ui) { feeds::rules_panel(rules_tab, ui, {0, 0}, store, rules_kept); }},
        {"Video", 500, 422,
         [&](memory::WidgetUi& ui) { media::video_page(ui, video, {0, 0}, no_work); }},
        {"Add trackers", 520, 300,
         [&](memory::WidgetUi& ui) { dialogs::extra_trackers_body(ui, trackers, {0, 0}); }},
        {"Torrent settings", 520, 400,
         [&](memory::WidgetUi& ui) { dialogs::torrent_settings_body(ui, settings, {0, 0}); }},
    };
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
                // A field is named by its label: one without a name has none.
                if (!has_letter(node.name) && !(field && node.name.empty())) continue;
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
            std::printf("%s, %s:\n%s", window.name, language.c_str(), list.c_str());
        }
    }
}

}  // namespace
}  // namespace harvel::ui
