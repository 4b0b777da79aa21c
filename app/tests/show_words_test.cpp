// The `show` words: how a target text splits into its word and argument,
// what each word plans over the list (the menus, the rows they need, the
// off-screen-only words, the categories by name), and the App carrying the
// plans out: one progress window for "progress" twice, "tray" staying
// hidden for a request that only brings the window forward, the menus
// handed to the main window, the notice of windows not in this build, and
// unknown words doing nothing.

#include <gtest/gtest.h>

#include "app/media/gallery/gallery_adds.h"
#include "app/show/show_target.h"
#include "app/tests/app_rig.h"
#include "model/categories/category_tables.h"

namespace harvel::app {
namespace {

using namespace show;

// The cut falls at the first colon, so "menu:3:theme" gives the word Menu with the argument
// "3:theme", and the path "/tmp/a:b.txt" keeps its own colon. A missing colon and a colon with
// nothing after it both give an empty argument. The word must match to the letter: another case or
// a space on either side makes the whole text no target, and "bogus:find" is refused although its
// argument is a known word.
TEST(ShowTarget, SplitsAtTheFirstColonAndComparesExactly) {
    struct Case {
        const char* text;
        std::optional<Target> target;
    };
    const Case cases[] = {
        {"menu:3:theme", Target{Word::Menu, "3:theme"}},
        {"find", Target{Word::Find, ""}},
        {"rss:", Target{Word::Rss, ""}},
        {"import:/tmp/a:b.txt", Target{Word::Import, "/tmp/a:b.txt"}},
        {"drop-target-menu", Target{Word::DropTargetMenu, ""}},
        {"Find", std::nullopt},
        {" find", std::nullopt},
        {"find ", std::nullopt},
        {"", std::nullopt},
        {"bogus:find", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_target(c.text), c.target) << c.text;
}

TEST(ShowTarget, MenuNumbersAndZoomFactors) {
    // Zero stands for "no number": an empty text, a minus sign, trailing letters, a doubled sign
    // and a value too large for std::size_t all end there. One leading plus is accepted, which the
    // "menu:+3:draw" cases below rely on.
    const std::pair<const char*, std::size_t> numbers[] = {
        {"3", 3}, {"+2", 2}, {"", 0}, {"-1", 0}, {"2x", 0}, {"++1", 0}, {"99999999999999999999999", 0}};
    for (const auto& [text, number] : numbers) EXPECT_EQ(menu_number(text), number) << text;
    // Both ends of the range, 0.5 and 4, are accepted, and a factor outside it is refused, not
    // clamped. "nan" needs a case of its own because it compares false with both bounds, so a
    // check for "too small or too large" would let it through. The accepted factors are exact in
    // binary, so comparing floats for equality holds here.
    const std::pair<const char*, std::optional<float>> factors[] = {
        {"4", 4.0f}, {"0.5", 0.5f}, {"1.25", 1.25f}, {"4.5", std::nullopt}, {"0.49", std::nullopt},
        {"abc", std::nullopt}, {"", std::nullopt}, {"2x", std::nullopt}, {"nan", std::nullopt}};
    for (const auto& [text, factor] : factors) EXPECT_EQ(zoom_factor(text), factor) << text;
}

// The order of the rows is the order of the list, which decides what "first row" and "last row"
// mean in the plans. The category names are part of the facts, so a plan finds "Films" as custom
// category 7 without reading any shared table.
Facts facts_of(std::vector<RowFacts> rows, bool offscreen = false) {
    Facts facts;
    facts.rows = std::move(rows);
    facts.offscreen = offscreen;
    facts.categories = {{"General", model::Category{}}, {"Music", model::Category{model::CategoryKind::Music}},
                        {"Films", model::Category::custom(7)}};
    return facts;
}

// The command's payload stays at its defaults. A case that expects a flag, a text or a category
// sets it on the returned value, and a command that concerns no row leaves the row empty.
RunCommand command_on(CommandKind kind, std::optional<std::uint64_t> row = std::nullopt) {
    return RunCommand{command_of(kind), row};
}

TEST(ShowTarget, EachWordPlansItsStep) {
    // Row 2 is the one that "context:x" must choose: it is complete and the first volume of an
    // archive. Row 3 is complete but a later volume, row 4 is an archive that is not complete, and
    // row 5 is complete but no archive.
    const std::vector<RowFacts> rows{{1, false, "a.iso"},
                                     {2, true, "movie.part1.rar"},
                                     {3, true, "movie.part2.rar"},
                                     {4, false, "setup.zip"},
                                     {5, true, "notes.txt"}};
    // Each row misses one condition for "context:x": no archive, not complete, not the first
    // volume. The plan then falls back to the last row, 3.
    const std::vector<RowFacts> no_archives{{1, true, "a.txt"}, {2, false, "b.zip"}, {3, true, "c.part2.rar"}};
    RunCommand rules = command_on(CommandKind::RssFeeds);
    rules.command.flag = true;
    RunCommand theme = command_on(CommandKind::Theme);
    theme.command.text = "nord";
    RunCommand music = command_on(CommandKind::CategoryProps);
    music.command.category = model::Category{model::CategoryKind::Music};
    // The menu is expected 28 to the right of and below the drop target's position: 100 and 200
    // become 128 and 228.
    Facts drop = facts_of(rows, true);
    drop.drop_target = std::pair{100.0, 200.0};
    // Differs from the case above in the off-screen flag alone, so an empty plan can be put down
    // to that flag and not to a missing drop target.
    Facts drop_normal_run = drop;
    drop_normal_run.offscreen = false;

    struct Case {
        const char* text;
        Facts facts;
        Plan plan;
    };
    // For "menu", a leading digit chooses the menu bar even while there are rows. Any other
    // argument goes to the first row's menu, and with an empty list it falls back to the menu bar,
    // where text that is no number gives menu 0. So "menu:+3:draw" opens bar menu 3 on an empty
    // list but the row menu, without a submenu, on a filled one. An unknown submenu name still
    // opens the menu itself.
    const Case cases[] = {
        // The menu bar's menus by number, the row menu while there are rows.
        {"menu:3:theme", facts_of(rows), BarMenu{3, "T&heme"}},
        {"menu:1:theme", facts_of(rows), BarMenu{1, "T&heme"}},  // File has no Theme: File alone
        {"menu:1", facts_of(rows), BarMenu{1, std::nullopt}},
        {"menu:+3:draw", facts_of({}), BarMenu{3, "Draw &with"}},
        {"menu:+3:draw", facts_of(rows), ListMenu{1, 240, 150, true, false, std::nullopt}},  // "+" is no digit
        {"menu:3:size", facts_of(rows), BarMenu{3, "&Interface size"}},
        {"menu:3:colour", facts_of(rows), BarMenu{3, std::nullopt}},
        {"menu:torrent", facts_of(rows), ListMenu{1, 240, 150, true, false, "&Torrent"}},
        {"menu", facts_of(rows), ListMenu{1, 240, 150, true, false, std::nullopt}},
        {"menu:torrent", facts_of({}), BarMenu{0, std::nullopt}},
        {"menu:-1", facts_of({}), BarMenu{0, std::nullopt}},
        // The list's context menus.
        {"context:blank", facts_of(rows), ListMenu{std::nullopt, 360, 220, false, false, std::nullopt}},
        {"context:all", facts_of(rows), ListMenu{std::nullopt, 360, 220, false, true, std::nullopt}},
        {"context:x", facts_of(rows), ListMenu{2, 360, 220, true, false, std::nullopt}},
        {"context:x", facts_of(no_archives), ListMenu{3, 360, 220, true, false, std::nullopt}},
        {"context:x", facts_of({}), Nothing{}},
        // Words on the first or the last row, nothing on an empty list.
        {"delete", facts_of(rows), command_on(CommandKind::Remove, 1)},
        {"delete", facts_of({}), Nothing{}},
        {"checksum", facts_of(rows), command_on(CommandKind::VerifyChecksum, 1)},
        {"properties", facts_of(rows), command_on(CommandKind::Properties, 1)},
        {"add-trackers", facts_of({}), Nothing{}},
        {"progress:peers", facts_of(rows), Progress{5, "peers"}},
        {"progress", facts_of({}), Nothing{}},
        // Commands with their payloads.
        {"rss:rules", facts_of(rows), rules},
        {"rss:rule", facts_of(rows), command_on(CommandKind::RssFeeds)},
        {"theme:nord", facts_of(rows), theme},
        {"move-rename", facts_of(rows), command_on(CommandKind::MoveRename)},
        {"video-subs:1080p · H.264 · 60 fps", facts_of(rows), VideoDialogShow{Word::VideoSubs, "1080p · H.264 · 60 fps"}},
        {"video-page", facts_of(rows), VideoDialogShow{Word::VideoPage, ""}},
        {"video-helpers", facts_of(rows), VideoDialogShow{Word::VideoHelpers, ""}},
        {"speedlimit", facts_of(rows), command_on(CommandKind::LimiterSettings)},
        // Categories by their names, exactly.
        {"category:Music", facts_of(rows), music},
        {"category:music", facts_of(rows), Nothing{}},
        {"category-delete:Films", facts_of(rows), DeleteCategory{model::Category::custom(7), false}},
        {"category-remove:Films", facts_of(rows), DeleteCategory{model::Category::custom(7), true}},
        {"category-remove:Nope", facts_of(rows), Nothing{}},
        // Off-screen only.
        {"zoom:4", facts_of(rows, true), Zoom{4.0f}},
        {"zoom:4", facts_of(rows), Nothing{}},
        {"zoom:4.5", facts_of(rows, true), Nothing{}},
        {"drop-target-menu", drop, DropTargetMenu{128, 228}},
        {"drop-target-menu", drop_normal_run, Nothing{}},
        {"drop-target-menu", facts_of(rows, true), Nothing{}},  // no drop target open
        // The rest.
        {"tray", facts_of(rows), HideToTray{}},
        {"minimized", facts_of(rows), Minimize{}},
        {"safari-steps", facts_of(rows), ExtensionSetup{true}},
        {"import:/tmp/list.txt", facts_of(rows), ImportList{"/tmp/list.txt"}},
        {"options:remote", facts_of(rows), OptionsPage{"remote"}},
        {"gallery", facts_of(rows), GalleryPage{}},
        {"existing-files", facts_of(rows), ExistingFiles{}},
        {"renderer-lost", facts_of(rows, true), Nothing{}},
        {"bogus", facts_of(rows), Nothing{}},
    };
    for (const Case& c : cases) EXPECT_EQ(plan_show(c.text, c.facts), c.plan) << c.text;
}

// Stands in for the real window and records what the App asks of it. Repaint requests are dropped,
// since these tests call the App directly and wait for no frame.
class RecordingWindow final : public FrameContext {
public:
    void request_repaint_after(std::chrono::milliseconds) override {}
    void show_window() override { ++shown; }
    void send_viewport_command(viewport::Command command) override { commands.push_back(command); }

    // Counts calls, not whether the window is visible, so the tests compare it with a value taken
    // just before the step they look at.
    int shown = 0;
    std::vector<viewport::Command> commands;
};

class ShowWords : public test::AppRig {
protected:
    // The middle row is the first volume of an archive, which the "context:x" test needs. The
    // window already exists here, because member initialisers run before SetUp.
    void SetUp() override {
        app = make_app({}, system_clock(), true, window);
        for (const char* name : {"first.iso", "movie.part1.rar", "last.zip"}) add_row(*app, "/file.bin", name);
    }
    // Sends the word the way a request to the running program arrives. Each use also checks that
    // the request returns nothing, for unknown words as well.
    void show(std::string word) {
        ipc::IpcRequest request;
        request.show = std::move(word);
        EXPECT_EQ(app->apply_request(std::move(request)), std::nullopt);
    }

    // Declared before the App, so it is destroyed after it; the test keeps its own share to read
    // the recordings.
    std::shared_ptr<RecordingWindow> window = std::make_shared<RecordingWindow>();
    std::unique_ptr<App> app;
};

TEST_F(ShowWords, ProgressTwiceKeepsOneWindowOnTheSectionAsked) {
    show("progress:peers");
    show("progress:limit");
    // Stops the test here on an empty list, since front() below would be undefined.
    ASSERT_EQ(app->progress_windows.size(), 1u);
    const progress::ProgressWindow& window = app->progress_windows.front();
    EXPECT_EQ(window.id, app->items.back().id);
    EXPECT_EQ(window.torrent_tab, 1);
    EXPECT_EQ(window.tab, 1);
    EXPECT_EQ(window.show_complete_dialog, app->settings.show_complete);
}

TEST_F(ShowWords, TrayStaysHiddenForABringForwardUntilTheWindowIsShown) {
    show("tray");
    EXPECT_TRUE(app->hidden);
    ASSERT_FALSE(window->commands.empty());
    // The last command counts: whatever the request sent before it, the window must end up hidden.
    EXPECT_EQ(window->commands.back(), viewport::Command{viewport::Visible{false}});
    // Taken after "tray", so a show made by that request itself does not count.
    const int shown = window->shown;
    app->bring_forward();
    EXPECT_TRUE(app->hidden);
    EXPECT_EQ(window->shown, shown);
    app->show_window();
    EXPECT_FALSE(app->hidden);
    EXPECT_EQ(window->shown, shown + 1);
}

TEST_F(ShowWords, MenusGoToTheMainWindowWithTheirRowSelected) {
    // Starts on the last row, so that the move of the selection to the first row can be seen.
    app->selection.selected = {app->items.back().id};
    show("menu:torrent");
    EXPECT_EQ(app->selection.selected, std::vector<std::uint64_t>{app->items.front().id});
    ASSERT_TRUE(app->show_menu_ask);
    EXPECT_EQ(std::get<ListMenu>(*app->show_menu_ask).row, app->items.front().id);
    show("menu:3:theme");
    // The new request replaces the row menu still waiting to be opened.
    EXPECT_EQ(*app->show_menu_ask, (std::variant<BarMenu, ListMenu>{BarMenu{3, "T&heme"}}));
    // Without this the archive's first volume would not qualify for "context:x", which looks for a
    // complete one.
    app->items[1].status = model::Status::Complete;
    show("context:x");
    EXPECT_EQ(app->selection.selected, std::vector<std::uint64_t>{app->items[1].id}) << "the first volume";
}

TEST_F(ShowWords, UnknownWordsDoNothingAndTheGalleryWordOpensItsDialog) {
    test::LogLines lines;
    const int shown = window->shown;
    // Each word fails for its own reason: unknown, wrong case, a hyphen where the colon belongs, a
    // category that does not exist, and a zoom in an App that is not off screen.
    for (const char* word : {"bogus", "Menu:1", "options-x", "category:nope", "zoom:4"}) show(word);
    EXPECT_EQ(window->shown, shown + 5) << "the window still comes up";
    EXPECT_FALSE(app->show_menu_ask);
    EXPECT_FALSE(app->message);
    EXPECT_FALSE(app->category_editor);
    EXPECT_DOUBLE_EQ(app->ctx->zoom(), 1.0) << "zoom acts off screen only";
    EXPECT_FALSE(lines.has("error"));
    EXPECT_FALSE(lines.has("warn"));

    show("gallery");
    EXPECT_FALSE(app->message);
    ASSERT_TRUE(app->gallery_dialog) << "the gallery word opens its dialog";
    EXPECT_EQ(app->gallery_dialog->address, media::sample_gallery_address);
    EXPECT_TRUE(app->gallery_dialog->limit.empty());
    show("batch");
    EXPECT_FALSE(app->message);
    EXPECT_TRUE(app->batch) << "the batch window opens";
}

TEST_F(ShowWords, CategoryWordsFindTheCategoryByItsName) {
    app->settings.custom_categories.push_back({4, "Photos", "jpg", std::nullopt});
    // The model keeps its own table of custom categories apart from the App's settings, so the new
    // one is handed to both.
    model::set_custom_categories(app->settings.custom_categories);
    show("category-remove:General");
    EXPECT_FALSE(app->delete_category_question) << "the General category is never deleted";
    show("category-delete:Photos");
    ASSERT_TRUE(app->delete_category_question);
    EXPECT_EQ(app->delete_category_question->category, model::Category::custom(4));
    EXPECT_FALSE(app->delete_category_question->remove_downloads);
    // The earlier question about Photos is still open; this one takes its place. The two words
    // differ in whether the downloads are removed as well.
    show("category-remove:Music");
    ASSERT_TRUE(app->delete_category_question);
    EXPECT_EQ(app->delete_category_question->category, model::Category{model::CategoryKind::Music});
    EXPECT_TRUE(app->delete_category_question->remove_downloads);
    show("category:Photos");
    EXPECT_TRUE(app->category_editor);
    // The table outlives this App, so it is emptied for the tests that run after this one in the
    // same process.
    model::set_custom_categories({});
}

}  // namespace
}  // namespace harvel::app
