// The options window's edits merged into live settings that changed while
// it was open, and the program's own small edits: category folders and
// the histories.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "model/categories/category_folders.h"
#include "model/categories/category_tables.h"
#include "model/settings/merge.h"
#include "testing/temp_folder.h"

namespace harvel::model {
namespace {

// A secret written with the raw switch off would be sealed under a key in
// the user's configuration folder: keep any such key in a folder of the test.
class SettingsMerge : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("HOME", home.path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home.path() / "config").c_str(), 1);
    }
    // Built before `SetUp` runs, and anew for each test, since GoogleTest makes a fresh fixture
    // object every time.
    harvel::testing::TempFolder home;
};

using Edit = std::function<void(Settings&)>;

// The merge is three-way: a key that differs between the starting and the edited settings is taken
// from the window, and the others come from the live settings. With a speed limit of 5 in the
// window and 99 live, the result is 5; had the window left it alone, it would be 99.
TEST_F(SettingsMerge, OnlyWhatTheWindowChangedReplacesTheLiveValue) {
    struct Case {
        std::string what;
        Edit in_window;     // applied to the edited copy
        Edit meanwhile;     // applied to the live settings
        Edit expected;      // applied to a copy of the starting settings
    };
    // Clearing an optional value in the window does not count as an edit, because an unset key is
    // absent from the stored form and leaves nothing to compare. The snooze time therefore ends at
    // the live 1'700'000'001 and not unset.
    const Case cases[] = {
        {"an edit and a live change of other keys",
         [](Settings& s) { s.max_connections = 16; }, [](Settings& s) { s.speed_limit_kb = 99; },
         [](Settings& s) { s.max_connections = 16; s.speed_limit_kb = 99; }},
        {"a key the window left alone keeps its live value", [](Settings&) {},
         [](Settings& s) { s.speed_limit_kb = 99; }, [](Settings& s) { s.speed_limit_kb = 99; }},
        {"both changed one key: the window's value", [](Settings& s) { s.speed_limit_kb = 5; },
         [](Settings& s) { s.speed_limit_kb = 99; }, [](Settings& s) { s.speed_limit_kb = 5; }},
        {"nested lists are compared whole",
         [](Settings& s) { s.site_logins.push_back({"b.test", "bob", "pw-b"}); },
         [](Settings& s) { s.url_history = {"http://a.test/"}; },
         [](Settings& s) {
             s.site_logins.push_back({"b.test", "bob", "pw-b"});
             s.url_history = {"http://a.test/"};
         }},
        {"secrets renewed while the window was open survive",
         [](Settings& s) { s.theme = "dark"; },
         [](Settings& s) {
             // The window's copy still holds "old", equal to the starting value, so the renewed
             // secret must win. Taking the edited settings whole would bring the stale one back.
             s.proxy_pass = "renewed";
             s.debrid_accounts[0].secret = R"({"kind":"token","token":"renewed"})";
         },
         [](Settings& s) {
             s.theme = "dark";
             s.proxy_pass = "renewed";
             s.debrid_accounts[0].secret = R"({"kind":"token","token":"renewed"})";
         }},
        {"a secret changed in the window is taken", [](Settings& s) { s.proxy_pass = "typed"; },
         [](Settings& s) { s.window_maximized = true; },
         [](Settings& s) { s.proxy_pass = "typed"; s.window_maximized = true; }},
        {"a held secret that looks like a reference stays as held",
         [](Settings& s) { s.proxy_pass = "keychain:not-a-reference"; }, [](Settings&) {},
         [](Settings& s) { s.proxy_pass = "keychain:not-a-reference"; }},
        {"a key left out when unset keeps its live value",
         [](Settings& s) { s.complete_snoozed_until.reset(); },
         [](Settings& s) { s.complete_snoozed_until = 1'700'000'001; },
         [](Settings& s) { s.complete_snoozed_until = 1'700'000'001; }},
    };
    for (const Case& c : cases) {
        // Seeded so that the cases have something to change or clear; the renewal case indexes the
        // first debrid account and relies on it being here.
        Settings starting;
        starting.proxy_pass = "old";
        starting.complete_snoozed_until = 1'700'000'000;
        starting.site_logins = {{"a.test", "ann", "pw-a"}};
        starting.debrid_accounts = {{.id = 1, .service = ServiceKind::TorBox, .enabled = true, .user = "ann",
                                     .state = "", .secret = R"({"kind":"token","token":"old"})"}};
        Settings live = starting;
        c.meanwhile(live);
        Settings edited = starting;
        c.in_window(edited);
        // Built from the starting settings and not from the live ones, so each case has to state
        // the live changes it expects to survive as well.
        Settings expected = starting;
        c.expected(expected);
        EXPECT_EQ(merge_settings_edits(live, starting, edited), expected) << c.what;
    }
}

TEST_F(SettingsMerge, ANewerBuildsMembersSurviveTheMerge) {
    Settings starting;
    // `carried` holds members that this build has no field for. They have to come out unchanged,
    // or saving after a merge would lose them.
    starting.carried = {{"from_a_newer_build", nlohmann::ordered_json{{"on", true}}}, {"zz_misspelt", 7}};
    Settings live = starting;
    live.speed_limit_kb = 99;
    Settings edited = starting;
    edited.max_connections = 16;
    const Settings merged = merge_settings_edits(live, starting, edited);
    EXPECT_EQ(merged.carried, starting.carried);
    EXPECT_EQ(merged.max_connections, 16u);
    EXPECT_EQ(merged.speed_limit_kb, 99u);
}

TEST_F(SettingsMerge, AnUnwritableRecordGivesTheEditedSettings) {
    Settings starting;
    Settings live = starting;
    // These bytes are not valid UTF-8, so the live settings cannot be turned into the record that
    // the merge compares.
    live.proxy_host = "\xff\xfe";  // no stored form
    Settings edited = starting;
    edited.max_connections = 3;
    // The fallback is the edited copy as a whole: live changes, here the proxy host, are not
    // carried over.
    EXPECT_EQ(merge_settings_edits(live, starting, edited), edited);
}

TEST(CategoryFolders, RememberingMovesOrKeepsTheCategorysFolder) {
    const std::filesystem::path downloads = "/home/ann/Downloads";
    Settings settings;
    settings.category_dirs = {{"Music", "/srv/music"}, {"Video", "/srv/video"}};
    // The result tells whether anything changed. No folder, the folder already stored, and the one
    // the category resolves to anyway all give false, and the last adds no entry for Documents.
    EXPECT_FALSE(remember_category_folder(settings, {CategoryKind::Music, 0}, std::nullopt, downloads));
    EXPECT_FALSE(remember_category_folder(settings, {CategoryKind::Music, 0}, "/srv/music", downloads));
    EXPECT_FALSE(remember_category_folder(settings, {CategoryKind::Documents, 0},
                                          category_folder({CategoryKind::Documents, 0}, downloads,
                                                          settings.category_dirs),
                                          downloads));
    EXPECT_EQ(settings.category_dirs, (std::vector<CategoryFolder>{{"Music", "/srv/music"}, {"Video", "/srv/video"}}));

    EXPECT_TRUE(remember_category_folder(settings, {CategoryKind::Music, 0}, "/srv/new", downloads));
    // A changed folder is removed and appended again, so Music now comes after Video; the
    // comparison depends on that order.
    EXPECT_EQ(settings.category_dirs, (std::vector<CategoryFolder>{{"Video", "/srv/video"}, {"Music", "/srv/new"}}));
    // Here no folder means removing the entry, whereas `remember_category_folder` takes it as
    // nothing to remember.
    set_category_folder(settings, {CategoryKind::Video, 0}, std::nullopt);
    EXPECT_EQ(settings.category_dirs, (std::vector<CategoryFolder>{{"Music", "/srv/new"}}));
}

TEST(CategoryFolders, AUsersCategoryKeepsItsFolderInItsRecord) {
    Settings settings;
    settings.custom_categories = {{.id = 4, .name = "Books", .types = "epub", .folder = std::nullopt}};
    // No record has id 9, so the call must change nothing: neither the record with id 4 nor the
    // list of built-in categories' folders.
    set_category_folder(settings, Category::custom(9), "/srv/none");
    EXPECT_EQ(settings.custom_categories[0].folder, std::nullopt);
    EXPECT_TRUE(settings.category_dirs.empty());

    EXPECT_TRUE(remember_category_folder(settings, Category::custom(4), "/srv/books", "/home/ann/Downloads"));
    EXPECT_EQ(settings.custom_categories[0].folder, "/srv/books");
    EXPECT_TRUE(settings.category_dirs.empty());
    // The table the folders are resolved from follows the record.
    EXPECT_EQ(category_folder(Category::custom(4), "/home/ann/Downloads", settings.category_dirs),
              std::filesystem::path("/srv/books"));
}

TEST(History, NewestFirstOnceAndAtMostTwenty) {
    std::vector<std::string> full;
    // Exactly at the limit of twenty, so any new text has to push one out.
    for (int i = 0; i < 20; ++i) full.push_back("t" + std::to_string(i));
    struct Case {
        std::vector<std::string> before;
        std::string text;
        std::vector<std::string> after;
    };
    std::vector<std::string> dropped = {"new"};
    // Leaves out "t19", the oldest, to make room for "new" at the front.
    dropped.insert(dropped.end(), full.begin(), full.end() - 1);
    std::vector<std::string> moved = {"t5"};
    // Text that is already present moves to the front, so the length stays at twenty and nothing
    // is dropped.
    for (const auto& t : full) if (t != "t5") moved.push_back(t);
    // Text is trimmed before it is stored, and blank text leaves the history alone. Comparison is
    // case-sensitive, so both spellings of the address remain. Every earlier copy goes, not just
    // the first: "a", "b", "a" with "a" remembered becomes "a", "b".
    const Case cases[] = {
        {full, "  new ", dropped},
        {full, "t5", moved},
        {{"a", "b"}, "   ", {"a", "b"}},
        {{"Http://A.test", "x"}, "http://a.test", {"http://a.test", "Http://A.test", "x"}},
        {{"a", "b", "a"}, "a", {"a", "b"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> history = c.before;
        remember_in_history(history, c.text);
        EXPECT_EQ(history, c.after) << c.text;
    }
}

TEST(RestoreBuiltinCategories, OnlyTheFiveBuiltInCategoriesComeBackAsShipped) {
    Settings settings;
    // General is edited too, but it is not among the categories restored, so its edit is the one
    // that must remain.
    settings.builtin_categories = {{Category{CategoryKind::Music, 0}, "Songs", "MP3", false},
                                   {Category{CategoryKind::Video, 0}, std::nullopt, std::nullopt, true},
                                   {Category{CategoryKind::General, 0}, "Everything", std::nullopt, false}};
    // "Books" names a user's category, so its folder entry has to outlive those of Music and
    // Documents.
    settings.category_dirs = {{"Music", "/music"}, {"Documents", "/docs"}, {"Books", "/books"}};
    settings.custom_categories = {CustomCategory{.id = 3, .name = "Books", .types = "epub", .folder = "/books"}};
    restore_builtin_categories(settings);
    // An assertion that stops the test, since the next line reads element 0.
    ASSERT_EQ(settings.builtin_categories.size(), 1U);
    EXPECT_EQ(settings.builtin_categories[0].category.kind, CategoryKind::General);
    EXPECT_EQ(settings.category_dirs, (std::vector<CategoryFolder>{{"Books", "/books"}}));
    EXPECT_EQ(settings.custom_categories.size(), 1U);
    // These lookups are not given the settings: they read shared tables, which the restore must
    // have brought in line with the record.
    EXPECT_FALSE(builtin_edit(Category{CategoryKind::Music, 0}));
    EXPECT_TRUE(custom_category(3));
    // Empties those shared tables again, so that tests run later in the process do not find this
    // one's categories.
    set_custom_categories({});
    set_builtin_edits({});
}

}  // namespace
}  // namespace harvel::model
