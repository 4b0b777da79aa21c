// The category editor's rules on the process's category tables: typed
// file types made tidy, names that clash with another category's label or
// its translation, General and Torrents locked, accepted edits stored only
// where they differ from what ships, and deletions.

#include "model/categories/category_edit.h"

#include <gtest/gtest.h>

#include <cctype>

#include "model/categories/category_folders.h"
#include "model/categories/category_names.h"
#include "model/categories/category_tables.h"

namespace harvel::model {
namespace {

namespace fs = std::filesystem;

constexpr Category music{CategoryKind::Music, 0};

// The category tables belong to the process, not to a test, so they are emptied before and after
// each one; otherwise a category left by one test would change names and ids in the next. The
// settings are new for each test, and changing them by hand does not reach the tables until they
// are set as well.
class CategoryEdit : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear() {
        set_custom_categories({});
        set_builtin_edits({});
    }
    Settings settings;
    const fs::path downloads = "/home/ann/Downloads";
};

TEST(CategoryTypes, TypedListsAreJoinedBySingleBlanksKeepingCaseAndOrder) {
    // Commas, semicolons and blanks all separate, and runs of them count once. Leading stars and
    // dots go, so "*.*.zip" becomes "zip", but the star inside "r0*" is part of the type and
    // stays.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"*.mp4, .MKV; r0*", "mp4 MKV r0*"},
        {"jpg,png;;*.gif .WEBP", "jpg png gif WEBP"},
        {"*.*.zip ..tar", "zip tar"},
        {" , ; ", ""},
    };
    for (const auto& [typed, kept] : cases) EXPECT_EQ(normalize_type_list(typed), kept) << typed;
}

TEST_F(CategoryEdit, ANameClashesWithAnotherCategoryButNeverWithItself) {
    settings.custom_categories.push_back({1, "Photos", "jpg", std::nullopt});
    // category_names reads the tables and not these settings, so Photos has to be published before
    // its label can clash.
    set_custom_categories(settings.custom_categories);
    const auto labels = category_names();
    ASSERT_EQ(labels.back(), "Photos") << "the user's categories come last";
    struct Case {
        std::string_view name, current;
        bool taken;
    };
    // Names are compared without letter case and outer blanks. The current name is left out of the
    // comparison, which lets a category be respelled; an empty current name stands for a new
    // category, for which each label counts.
    const Case cases[] = {
        {"photos", "Photos", false},  // renaming Photos by its letter case
        {"music", "Photos", true},    // the built-in Music
        {"  Photos ", "", true},      // a new one under a taken name
        {"Pictures", "", false},
        {"MUSIC", "Music", false},
    };
    for (const auto& c : cases) EXPECT_EQ(category_name_taken(c.name, labels, c.current), c.taken) << c.name;
}

TEST_F(CategoryEdit, GeneralAndTorrentsAreLockedAndNeverDeleted) {
    for (const CategoryKind kind : {CategoryKind::General, CategoryKind::Torrents}) {
        EXPECT_TRUE(category_locked(CategoryEditor::for_category({kind, 0}, settings, downloads)));
        EXPECT_FALSE(delete_category(settings, {kind, 0}));
    }
    const auto editor = CategoryEditor::for_category(music, settings, downloads);
    EXPECT_FALSE(category_locked(editor));
    EXPECT_EQ(editor.name, "Music");
    // The editor shows the default folder in full although none is stored, so accepting it
    // unchanged must not store it.
    EXPECT_EQ(editor.folder, (downloads / "Music").string());
    EXPECT_FALSE(category_locked(CategoryEditor{}));
}

TEST_F(CategoryEdit, NewCategoriesTakeTheNextIdTrimmedAndTidied) {
    CategoryEditor editor{.name = "  Photos ", .types = "jpg,png;;*.gif .WEBP", .folder = "", .kind = std::nullopt,
                          .id = 0, .focused = false};
    EXPECT_EQ(apply_category_edit(settings, accept_category(editor), downloads), Category::custom(1));
    // Put in by hand to leave a gap in the ids: the next one is 6, one above the highest, and not
    // 3, which counting the entries would give.
    settings.custom_categories.push_back({5, "Books", "epub", std::nullopt});
    editor.name = "Scans";
    EXPECT_EQ(apply_category_edit(settings, accept_category(editor), downloads), Category::custom(6));
    ASSERT_EQ(settings.custom_categories.size(), 3U);
    EXPECT_EQ(settings.custom_categories[0].name, "Photos");
    EXPECT_EQ(settings.custom_categories[0].types, "jpg png gif WEBP");
    EXPECT_EQ(settings.custom_categories[0].folder, std::nullopt);
    EXPECT_EQ(category_label(Category::custom(6)), "Scans") << "the tables were republished";
}

TEST_F(CategoryEdit, ABuiltInEditKeepsOnlyWhatDiffersFromWhatShips) {
    auto editor = CategoryEditor::for_category(music, settings, downloads);
    // The cast to unsigned char is needed because toupper is undefined for negative values.
    for (char& c : editor.types) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    editor.folder = (downloads / "Music").string() + "/";
    apply_category_edit(settings, accept_category(editor), downloads);
    EXPECT_TRUE(settings.builtin_categories.empty()) << "its own name, its shipped types in other case";
    EXPECT_TRUE(settings.category_dirs.empty()) << "the default folder with a trailing separator";

    editor.name = "Songs";
    editor.types = "mp3 flac";
    editor.folder = "/srv/music";
    // The name and types go into the built-in edit, while the folder is stored apart in
    // category_dirs, where category_folder looks it up.
    apply_category_edit(settings, accept_category(editor), downloads);
    ASSERT_EQ(settings.builtin_categories.size(), 1U);
    EXPECT_EQ(settings.builtin_categories[0].name, "Songs");
    EXPECT_EQ(settings.builtin_categories[0].types, "mp3 flac");
    EXPECT_EQ(category_folder(music, downloads, settings.category_dirs), fs::path("/srv/music"));
    EXPECT_EQ(category_label(music), "Songs");
}

TEST_F(CategoryEdit, TheDefaultFolderOrNoneRemovesAStoredOne) {
    settings.custom_categories.push_back({2, "Photos", "jpg", "/srv/photos"});
    set_custom_categories(settings.custom_categories);
    // A folder stored for General moves the base of the others, so Music's default here is
    // /srv/all/Music and no longer lies under the downloads folder.
    settings.category_dirs = {{"Music", "/srv/music"}, {"General", "/srv/all"}};
    struct Case {
        Category key;
        std::string folder;
    };
    // General has to come last: once its stored folder is removed the defaults are measured from
    // the downloads folder again, and /srv/all/Music would then count as a folder of the user's
    // own and be kept.
    const Case cases[] = {
        {music, "/srv/all/Music\\"},  // measured from General's folder, a trailing backslash
        {Category::custom(2), "/srv/all/Photos/"},
        {Category{}, (downloads / "").string()},  // General's default is the downloads folder
    };
    for (const Case& c : cases) {
        auto editor = CategoryEditor::for_category(c.key, settings, downloads);
        editor.folder = c.folder;
        apply_category_edit(settings, accept_category(editor), downloads);
    }
    EXPECT_TRUE(settings.category_dirs.empty());
    EXPECT_EQ(settings.custom_categories[0].folder, std::nullopt);

    settings.category_dirs = {{"Music", "/srv/music"}};
    auto editor = CategoryEditor::for_category(music, settings, downloads);
    editor.folder = "";
    apply_category_edit(settings, accept_category(editor), downloads);
    EXPECT_TRUE(settings.category_dirs.empty()) << "an empty folder box";
}

// A user's category can simply be erased. A built-in one ships with the program and would be back
// at the next look, so its deletion is stored as an entry with a mark.
TEST_F(CategoryEdit, DeletingRemovesAUsersCategoryAndMarksABuiltInOne) {
    settings.custom_categories.push_back({3, "Photos", "jpg", std::nullopt});
    set_custom_categories(settings.custom_categories);
    EXPECT_TRUE(delete_category(settings, Category::custom(3)));
    EXPECT_TRUE(settings.custom_categories.empty());
    EXPECT_TRUE(delete_category(settings, music));
    ASSERT_EQ(settings.builtin_categories.size(), 1U);
    EXPECT_TRUE(settings.builtin_categories[0].deleted);
    // Asked without the settings, so this passes only if the deletion also reached the tables.
    EXPECT_TRUE(builtin_deleted(music));
}

}  // namespace
}  // namespace harvel::model
