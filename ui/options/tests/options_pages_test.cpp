// The Save to and Downloads pages without a display, the registry's reads
// handed in: "Automatic" shows the look-up's state and the automatic agent
// on hover and fills or empties the agent when clicked; a ticked "Show
// start download dialog" greys the queue-only box without changing it;
// "New", "Edit..." and "Restore the built-in categories" open their
// windows above the Options window with the typed folder applied first;
// the Sites Logins page's Edit and Remove wait for a row inside the list,
// and Delete on the selected row removes it; its cookie radios are one key
// group writing the choice, and the cookie controls show their hover texts.

#include <gtest/gtest.h>

#include "app/options/options_state.h"
#include "engine/web/user_agent.h"
#include "memory_support.h"
#include "model/categories/category_folders.h"
#include "model/categories/category_tables.h"
#include "ui/memory/labels/label.h"
#include "ui/options/options_window.h"

namespace harvel::ui::options {
namespace {

using namespace memory::testing;

class OptionsPages : public MemoryTest {
protected:
    ~OptionsPages() override {
        model::set_custom_categories({});
        model::set_builtin_edits({});
    }
    ui::testing::HeadlessWindow window{430, 506};
    app::options::OptionsState state = app::options::open_options_state(model::Settings{}, {.downloads_folder = "/home/user/Downloads"});
    std::optional<memory::TipRequest> tip;
    float automatic_x = 0;

    void run() {
        engine();
        frame(window, [this](memory::WidgetUi& ui) {
            options_body(ui, state, {0, 0});
            automatic_x = 400 - 16 - memory::winui::body_text_width(ui, "Automatic");
            ui.finish();
            tip = ui.memory().tip;
        });
    }
    void click_at(float x, float y) { memory::testing::click_at(window, x, y, [this] { run(); }, true); }
};

TEST_F(OptionsPages, AutomaticTellsTheLookUpAndFillsOrEmptiesTheAgent) {
    state.page = 3;
    state.agent = {.looked_up = false, .browser = std::nullopt, .agent = std::string(engine::default_browser_agent)};
    run();
    window.push(move_to(automatic_x + 5, 384));
    run();
    window.advance(std::chrono::seconds(1));
    run();
    ASSERT_TRUE(tip) << "the switch explains itself on hover";
    EXPECT_EQ(tip->text, "Looking for your default browser...\n" + std::string(engine::default_browser_agent));

    state.agent = {.looked_up = true, .browser = "Chromium", .agent = "Chromium agent"};
    click_at(automatic_x + 5, 384);
    EXPECT_FALSE(state.agent_automatic);
    EXPECT_EQ(state.working.user_agent, "Chromium agent");
    click_at(automatic_x + 5, 384);
    EXPECT_TRUE(state.agent_automatic);
    EXPECT_EQ(state.working.user_agent, "");
}

TEST_F(OptionsPages, ATickedStartDialogGreysTheQueueOnlyBoxWithoutChangingIt) {
    state.page = 3;
    for (const bool start_dialog : {true, false}) {
        state.working.show_start_dialog = start_dialog;
        state.working.only_add_to_queue = true;
        run();
        click_at(56, 147);
        EXPECT_EQ(state.working.only_add_to_queue, start_dialog) << "flipped only while the start dialog is off";
        EXPECT_EQ(state.working.show_start_dialog, start_dialog);
    }
}

TEST_F(OptionsPages, TheCategoryButtonsOpenTheirWindowsAfterApplyingTheFolder) {
    state.page = 2;
    const auto keys = model::category_keys();
    state.category_selected = static_cast<std::size_t>(std::ranges::find(keys, model::Category{model::CategoryKind::Video, 0}) - keys.begin());
    state.category_folder_text = "/home/user/Downloads/Video/";
    run();
    state.category_folder_text = " /srv/films ";

    click_at(385, 116);  // New
    ASSERT_TRUE(state.category_editor);
    EXPECT_FALSE(state.category_editor->kind) << "a new category";
    ASSERT_EQ(state.working.category_dirs.size(), 1U);
    EXPECT_EQ(state.working.category_dirs[0], model::CategoryDir("Video", "/srv/films"));

    state.category_editor.reset();
    click_at(385, 148);  // Edit...
    ASSERT_TRUE(state.category_editor);
    EXPECT_EQ(state.category_editor->kind, model::CategoryKind::Video);
    EXPECT_EQ(state.category_editor->folder, "/srv/films");

    state.category_editor.reset();
    click_at(100, 488);  // Restore the built-in categories
    EXPECT_TRUE(state.restore_question);
}

TEST_F(OptionsPages, LoginsEditAndRemoveWaitForARowInsideTheList) {
    state.page = 6;
    run();
    click_at(160, 251);  // Edit
    click_at(255, 251);  // Remove
    EXPECT_FALSE(state.sub_window) << "greyed with no logins";

    state.working.site_logins = {{"127.0.0.1", "anna", "one"}, {"b.example", "bob", "two"}};
    state.logins_view.selected = 5;
    run();
    click_at(160, 251);
    EXPECT_FALSE(state.sub_window) << "greyed while the selection is past the list";

    click_at(100, 146);  // the second row
    ASSERT_EQ(state.logins_view.selected, 1U);
    click_at(160, 251);
    ASSERT_TRUE(state.sub_window);
    const auto* edit = std::get_if<app::options::LoginEdit>(&*state.sub_window);
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->site, "b.example");
    state.sub_window.reset();

    click_at(100, 146);  // the table takes the keys again
    window.push(press(Key::Delete));
    window.push(release(Key::Delete));
    run();
    ASSERT_EQ(state.working.site_logins.size(), 1U);
    EXPECT_EQ(state.working.site_logins[0].site, "127.0.0.1");
    EXPECT_FALSE(state.logins_view.selected);
}

TEST_F(OptionsPages, TheCookieRadiosAreOneKeyGroupThatWritesTheChoice) {
    state.page = 6;
    state.cookie_browser = 2;
    run();
    click_at(40, 320);  // From browser:
    EXPECT_EQ(state.working.video_cookies, "edge");
    tap(window, Key::ArrowUp, [this] { run(); });
    EXPECT_EQ(state.working.video_cookies, "") << "Up moves to Off, which empties it";
    tap(window, Key::ArrowDown, [this] { run(); });
    EXPECT_EQ(state.working.video_cookies, "edge");
    click_at(40, 294);  // Off
    EXPECT_EQ(state.working.video_cookies, "");
}

TEST_F(OptionsPages, TheCookieControlsExplainThemselvesOnHover) {
    state.page = 6;
    state.working.video_cookies = "firefox";
    const std::pair<float, float> places[] = {{60, 294}, {60, 320}, {280, 349}, {378, 349}};
    const std::string_view tips[] = {
        "yt-dlp signs in to video sites with this browser's cookies, read from its files on this computer only. "
        "Used when the browser's extension didn't pass the page's own: a pasted address, a playlist.",
        "yt-dlp signs in to video sites with this browser's cookies, read from its files on this computer only. "
        "Used when the browser's extension didn't pass the page's own: a pasted address, a playlist.",
        "A profile's name or its folder. Empty: the profile used last. For a browser built on Chromium that isn't "
        "listed (Helium, Thorium...), choose Chromium and its profile's folder.",
        "Choose the profile's folder"};
    for (std::size_t i = 0; i < std::size(places); ++i) {
        run();
        window.push(move_to(places[i].first, places[i].second));
        run();
        window.advance(std::chrono::seconds(1));
        run();
        ASSERT_TRUE(tip) << places[i].first << ", " << places[i].second;
        EXPECT_EQ(tip->text, tips[i]);
    }
}

}  // namespace
}  // namespace harvel::ui::options
