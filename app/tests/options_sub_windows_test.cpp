// The Options window's small editors without a window: when OK may be
// pressed (a table of typed counts), what OK writes into the working copy
// (trimmed sites, counts kept between 1 and the maximum, addresses and
// panel sites cleaned up, an entry that vanished added rather than
// written outside the list), new account ids, and the category windows'
// answers, which change the working copy and the process-wide tables at
// once and keep the selection inside the list.

#include <gtest/gtest.h>

#include "app/options/category_answers.h"
#include "app/options/options_state.h"
#include "app/options/sub_window_slot.h"
#include "app/options/sub_windows.h"
#include "model/categories/category_tables.h"

namespace harvel::app::options {
namespace {

TEST(ExceptionEditor, OkNeedsAServerAndACountFromOneToTheMaximum) {
    struct Case {
        std::string server, connections;
        bool many;
        bool enabled;
    };
    const Case cases[] = {
        {"example.org", "1", false, true},     {"example.org", "+12", false, true},
        {"example.org", "32", false, true},    {"example.org", "33", false, false},
        {"example.org", "128", true, true},    {"example.org", "129", true, false},
        {"example.org", "0", false, false},    {"example.org", "", false, false},
        {"example.org", "ab", false, false},   {"example.org", " 1", false, false},
        {"example.org", "1 ", false, false},   {"example.org", "4294967296", true, false},
        {"   ", "4", false, false},            {"", "4", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server + "|" + c.connections);
        model::Settings working;
        working.many_connections = c.many;
        EXPECT_EQ(exception_ok_enabled({std::nullopt, c.server, c.connections}, working), c.enabled);
    }
    EXPECT_EQ(new_exception().connections, "1");
}

TEST(ExceptionEditor, OkKeepsTheCountSoundWhateverItIsHanded) {
    struct Case {
        std::string typed;
        bool many;
        std::uint32_t stored;
    };
    const Case cases[] = {{"+12", false, 12}, {"0", false, 1},   {"abc", false, 1},         {"500", false, 32},
                          {"500", true, 128}, {"", true, 1},     {"4294967296", true, 1},   {"77", true, 77}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        model::Settings working;
        working.many_connections = c.many;
        apply_sub_window(working, ExceptionEdit{std::nullopt, "  mirror.example.org\t", c.typed});
        ASSERT_EQ(working.conn_exceptions.size(), 1u);
        EXPECT_EQ(working.conn_exceptions[0], (model::ConnectionException{"mirror.example.org", c.stored}));
    }
}

TEST(EditedEntries, ReplaceTheirEntryOrAreAddedWhenItIsGone) {
    model::Settings working;
    working.conn_exceptions = {{"a.example", 4}, {"b.example", 8}};
    ExceptionEdit edit = *edit_exception(working, 1);
    EXPECT_EQ(edit.connections, "8");
    EXPECT_EQ(sub_window_frame(edit).title, "Edit exception");
    edit.connections = "9";
    apply_sub_window(working, edit);
    EXPECT_EQ(working.conn_exceptions[1], (model::ConnectionException{"b.example", 9}));

    // The entry went while the editor was open: nothing is written outside
    // the list and what was typed is kept as a new entry.
    working.conn_exceptions.resize(1);
    apply_sub_window(working, edit);
    ASSERT_EQ(working.conn_exceptions.size(), 2u);
    EXPECT_EQ(working.conn_exceptions[1], (model::ConnectionException{"b.example", 9}));
    EXPECT_FALSE(edit_exception(working, 5).has_value());

    working.site_logins = {{"old.example", "u", "p"}};
    LoginEdit login = *edit_login(working, 0);
    login.site = " example.org ";
    login.user = " me ";
    login.password = " secret ";
    EXPECT_TRUE(login_ok_enabled(login));
    apply_sub_window(working, login);
    ASSERT_EQ(working.site_logins.size(), 1u);
    EXPECT_EQ(working.site_logins[0], (model::SiteLogin{"example.org", " me ", " secret "}));
    EXPECT_FALSE(login_ok_enabled({std::nullopt, " \t ", "me", "pw"}));
    apply_sub_window(working, LoginEdit{std::nullopt, "new.example", "", ""});
    EXPECT_EQ(working.site_logins.size(), 2u);
}

TEST(ListEditors, AddressesAndPanelSitesAreCleanedUp) {
    model::Settings working;
    working.excluded_addresses = {"one.example/*", "two.example"};
    AddressesEdit addresses = open_addresses(working);
    EXPECT_EQ(addresses.text, "one.example/*\ntwo.example");
    addresses.text = "\n  one.example/* \n\n\tthree.example\r\n   \n";
    apply_sub_window(working, addresses);
    EXPECT_EQ(working.excluded_addresses, (std::vector<std::string>{"one.example/*", "three.example"}));
    apply_sub_window(working, AddressesEdit{""});
    EXPECT_TRUE(working.excluded_addresses.empty());

    PanelsEdit panels = open_panels(working);
    panels.sites = "  video.example   clips.example\n\n music.example  ";
    panels.on = false;
    apply_sub_window(working, panels);
    EXPECT_EQ(working.video_panel_sites, "video.example clips.example music.example");
    EXPECT_FALSE(working.video_panel);

    working.capture_opened = true;
    working.show_progress = true;
    apply_sub_window(working, KeysEdit{false});
    apply_sub_window(working, ProgressEdit{false});
    EXPECT_FALSE(working.capture_opened);
    EXPECT_FALSE(working.show_progress);
}

TEST(NewAccounts, TakeOneMoreThanTheLargestId) {
    std::vector<model::DebridAccount> accounts;
    EXPECT_EQ(next_account_id(accounts), 1u);
    accounts.resize(2);
    accounts[0].id = 3;
    accounts[1].id = 7;
    EXPECT_EQ(next_account_id(accounts), 8u);
}

TEST(SubWindowSlot, EditsStayUntilOkAndOnlyOkWritesTheWorkingCopy) {
    OptionsState state = open_options_state(model::Settings{});
    // Frames pass and pages change: the edits come back each time.
    settle_sub_window(state, AddressesEdit{"kept.example"}, SubWindowAnswer::keep_open);
    state.page = 3;
    ASSERT_TRUE(state.sub_window);
    EXPECT_EQ(std::get<AddressesEdit>(*state.sub_window).text, "kept.example");

    // A page opens a second one: the first goes unapplied.
    state.sub_window = new_exception();
    EXPECT_TRUE(state.working.excluded_addresses.empty());

    settle_sub_window(state, AddressesEdit{"later.example"}, SubWindowAnswer::keep_open);
    EXPECT_TRUE(std::holds_alternative<ExceptionEdit>(*state.sub_window)) << "the newly opened one wins";

    OptionsSubWindow taken = std::move(*state.sub_window);
    state.sub_window.reset();
    settle_sub_window(state, std::move(taken), SubWindowAnswer::cancel);
    EXPECT_FALSE(state.sub_window);
    EXPECT_TRUE(state.working.conn_exceptions.empty());

    settle_sub_window(state, ProgressEdit{!state.working.show_progress}, SubWindowAnswer::ok);
    EXPECT_FALSE(state.sub_window);
    EXPECT_NE(state.working.show_progress, state.base.show_progress) << "OK writes the working copy";
}

class CategoryAnswers : public ::testing::Test {
protected:
    ~CategoryAnswers() override {
        model::set_custom_categories({});
        model::set_builtin_edits({});
    }
    OptionsState state = open_options_state(model::Settings{}, {.downloads_folder = "/home/user/Downloads"});
};

TEST_F(CategoryAnswers, TheEditorsOkChangesTheCopyAndTheTablesAndSelectsTheCategory) {
    const std::uint64_t before = model::category_change_count();
    accept_category_edit(state, model::AcceptedCategory{"Photos", "jpg png", "", std::nullopt, 0});
    ASSERT_EQ(state.working.custom_categories.size(), 1u);
    EXPECT_EQ(state.working.custom_categories[0].name, "Photos");
    EXPECT_GT(model::category_change_count(), before);
    const std::vector<model::Category> keys = model::category_keys();
    ASSERT_LT(state.category_selected, keys.size());
    EXPECT_EQ(keys[state.category_selected], state.working.custom_categories[0].key());
    EXPECT_TRUE(state.category_folder_text.ends_with("/Photos/")) << state.category_folder_text;
    EXPECT_TRUE(state.base.custom_categories.empty()) << "only the working copy changes";
}

TEST_F(CategoryAnswers, RestoringKeepsTheSelectionInsideTheList) {
    state.working.builtin_categories.push_back({model::Category{model::CategoryKind::Music, 0}, "Tunes", "mp3", false});
    state.working.builtin_categories.push_back({model::Category{model::CategoryKind::Video, 0}, std::nullopt, std::nullopt, true});
    state.working.category_dirs.emplace_back("Music", "/srv/tunes");
    model::set_builtin_edits(state.working.builtin_categories);
    state.category_selected = 40;
    restore_categories(state);
    EXPECT_TRUE(state.working.builtin_categories.empty());
    EXPECT_TRUE(state.working.category_dirs.empty());
    EXPECT_FALSE(model::builtin_deleted(model::Category{model::CategoryKind::Video, 0}));
    const std::vector<model::Category> keys = model::category_keys();
    EXPECT_EQ(state.category_selected, keys.size() - 1);
    EXPECT_TRUE(state.category_folder_text.ends_with("/")) << state.category_folder_text;
}

}  // namespace
}  // namespace harvel::app::options
