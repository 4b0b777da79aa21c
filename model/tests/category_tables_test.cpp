// The category tables as every window reads them: which category a file
// name falls into under the user's categories and edits, the keys and
// names they make, the folders new downloads go to, and when the tables
// (and their index) are replaced.

#include "model/categories/category_tables.h"

#include <gtest/gtest.h>

#include "i18n/tr.h"
#include "model/categories/absolute_folder.h"
#include "model/categories/category_folders.h"
#include "model/categories/category_names.h"
#include "model/categories/file_types.h"
#include "platform/tests/scoped_environment.h"
#include "testing/temp_folder.h"

namespace harvel::model {
namespace {

namespace fs = std::filesystem;

// A default Category is General. For the built-in kinds the second member is 0, since the id takes
// part in comparison only for custom categories.
constexpr Category general{};
constexpr Category compressed{CategoryKind::Compressed, 0};
constexpr Category music{CategoryKind::Music, 0};
constexpr Category video{CategoryKind::Video, 0};

// The tables are the process's: every test starts and ends with them empty.
class CategoryTables : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    // Both lists must be emptied, because a leftover custom category or edit would change the
    // lookups and the change counts of the next test.
    static void clear() {
        set_custom_categories({});
        set_builtin_edits({});
    }
};

TEST_F(CategoryTables, FileNamesFindTheFirstCategoryThatClaimsTheirExtension) {
    struct Case {
        const char* what;
        std::vector<CustomCategory> custom;
        std::vector<BuiltinEdit> edits;
        const char* file_name;
        Category expected;
    };
    // The types are typed text: the star and dot are stripped and the letters made small, so
    // "*.IMG" claims "disc.img".
    const CustomCategory images{1, "Images", "iso, *.IMG", std::nullopt};
    const CustomCategory zips{2, "Zips", "zip", std::nullopt};
    // A lone star takes any extension that no other category claims, even the empty one in
    // "file.", but a name without a dot stays in General.
    const CustomCategory everything{3, "Everything", "*", std::nullopt};
    // A trailing star makes a prefix. "pa*" claims "PA" with nothing after it and also "part", but
    // not "p", which is shorter than the prefix.
    const CustomCategory parts{4, "Parts", "pa*", std::nullopt};
    // Only ASCII letters are folded. The bytes C3 89 are a capital É and stay as they are, so
    // "ÉXE" matches after X and E become small, while "éxe" (C3 A9) does not.
    const CustomCategory accented{5, "Accented", "\xC3\x89xe", std::nullopt};
    const BuiltinEdit music_deleted{music, std::nullopt, std::nullopt, true};
    // An edit's types replace the default list and do not add to it: Music gains flac and loses
    // mp3.
    const BuiltinEdit music_flac{music, std::nullopt, "flac", false};
    // Built-in types are tried before custom ones, so "a.zip" stays in Compressed although Zips
    // names it too. Only the text after the last dot counts: "film.part1.R05" gives "r05", which
    // the built-in prefix "r0*" claims.
    const Case cases[] = {
        {"a prefix type", {}, {}, "film.part1.R05", compressed},
        {"only the last extension", {}, {}, "src.tar.gz", compressed},
        {"xz", {}, {}, "notes.xz", compressed},
        {"tar.xz", {}, {}, "linux-6.1.tar.xz", compressed},
        {"tar.zst", {}, {}, "backup.tar.zst", compressed},
        {"7z", {}, {}, "set.7z", compressed},
        {"rar", {}, {}, "set.part1.rar", compressed},
        {"ogg is video", {}, {}, "song.ogg", video},
        {"case does not matter", {}, {}, "ARCHIVE.ZIP", compressed},
        {"unknown", {}, {}, "notes.txt", general},
        {"no dot", {}, {}, "README", general},
        {"a trailing dot", {}, {}, "file.", general},
        {"a lone star claims a trailing dot", {everything}, {}, "file.", everything.key()},
        {"a lone star claims what no one else does", {everything}, {}, "notes.txt", everything.key()},
        {"a lone star leaves earlier claims", {everything}, {}, "a.mp3", music},
        {"a lone star needs a dot", {everything}, {}, "README", general},
        {"a custom category after the built-ins", {images}, {}, "disc.img", images.key()},
        {"a custom zip after Compressed", {zips}, {}, "a.zip", compressed},
        {"a two-letter prefix alone", {parts}, {}, "x.PA", parts.key()},
        {"a two-letter prefix and more", {parts}, {}, "x.part", parts.key()},
        {"a two-letter prefix needs both", {parts}, {}, "x.p", general},
        {"a non-ASCII capital stays itself", {accented}, {}, "a.\xC3\x89XE", accented.key()},
        {"a non-ASCII capital is not its small form", {accented}, {}, "a.\xC3\xA9xe", general},
        {"Music deleted", {}, {music_deleted}, "a.mp3", general},
        {"Music with types flac claims flac", {}, {music_flac}, "a.FLAC", music},
        {"Music with types flac lets mp3 go", {}, {music_flac}, "a.mp3", general},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both lists are set for every row, even when empty, so that no row sees the records of
        // the one before.
        set_custom_categories(c.custom);
        set_builtin_edits(c.edits);
        EXPECT_EQ(category_for_file_name(c.file_name), c.expected) << c.file_name;
    }
}

TEST_F(CategoryTables, TypedTextsAreSplitStrippedAndLowerCased) {
    struct Case {
        const char* text;
        std::vector<std::string> types;
    };
    // Commas, semicolons and white space separate the types, including the no-break space U+00A0
    // and the em space U+2003. Leading "*." pairs and dots are stripped repeatedly, so "*.*.iso"
    // becomes "iso", and a piece with nothing left, such as "*.", is dropped. A lone star and the
    // star that ends a prefix remain, and duplicates are kept.
    const Case cases[] = {
        {"*.MP3, .flac; Ogg", {"mp3", "flac", "ogg"}},
        {"*.*.iso\u00a0..img\u2003r0*", {"iso", "img", "r0*"}},
        {" ,;  ", {}},
        {"*.", {}},
        {"*", {"*"}},
        {"zip zip", {"zip", "zip"}},
        {"\xC3\x89XE", {"\xC3\x89xe"}},
        {"*.*.Mp3\t.JPG", {"mp3", "jpg"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_category_types(c.text), c.types) << c.text;
    }
    // The media dialogs' filters keep the letter case.
    EXPECT_EQ(split_type_list("*.Mp3;;.JPG *"), (std::vector<std::string_view>{"Mp3", "JPG", "*"}));
}

TEST_F(CategoryTables, KeysFollowDeletionsAndTheUsersOrder) {
    const std::vector<Category> built_ins{general, compressed, {CategoryKind::Documents, 0}, music,
                                          {CategoryKind::Programs, 0}, video, {CategoryKind::Torrents, 0}};
    EXPECT_EQ(category_keys(), built_ins);

    // The ids run 9, then 4, to show that custom categories keep the order of the list and are not
    // sorted by id.
    const std::vector<CustomCategory> custom{{9, "B", "", std::nullopt}, {4, "A", "", std::nullopt}};
    set_custom_categories(custom);
    set_builtin_edits(std::vector<BuiltinEdit>{{music, std::nullopt, std::nullopt, true}});
    // The typed keys leave out General and the deleted Music, and the custom categories follow the
    // built-in ones.
    EXPECT_EQ(typed_category_keys(), (std::vector<Category>{compressed, {CategoryKind::Documents, 0},
                                                            {CategoryKind::Programs, 0}, video,
                                                            {CategoryKind::Torrents, 0}, Category::custom(9),
                                                            Category::custom(4)}));
    EXPECT_TRUE(builtin_deleted(music));
    EXPECT_FALSE(builtin_deleted(Category::custom(9)));
}

TEST_F(CategoryTables, TypesNamesAndLabels) {
    // Only two names have a translation, and a nullopt answer makes the English text stand.
    i18n::set_catalogue([](std::string_view english) -> std::optional<std::string> {
        if (english == "Video") return "Vidéo";
        if (english == "Compressed") return "Compressé";
        return std::nullopt;
    });
    set_custom_categories(std::vector<CustomCategory>{{5, "Disc images", "ISO img", std::nullopt}});
    set_builtin_edits(std::vector<BuiltinEdit>{{video, "Films", "mkv", false}});

    // The description follows an edit's types, so Video shows just "mkv", while
    // default_category_types_text still gives the built-in list.
    EXPECT_EQ(compressed.description(), "zip rar r0* r1* arj gz sit sitx sea ace bz2 7z xz zst");
    EXPECT_EQ(video.description(), "mkv");
    EXPECT_EQ(default_category_types_text(video), "avi mpg mpe mpeg asf wmv mov qt rm mp4 flv m4v webm ogv ogg mkv ts tsv");
    EXPECT_EQ(category_types(Category::custom(5)), (std::vector<std::string>{"iso", "img"}));
    // No custom category has the id 6, and asking for its types gives an empty list.
    EXPECT_TRUE(default_category_types(Category::custom(6)).empty());

    struct Case {
        Category key;
        const char* english;
        const char* display;
        const char* name;
        const char* label;
    };
    // english_name and display_name ignore an edit's new name, while category_name and
    // category_label use it. Without an edit the name stays English and the label is translated,
    // as for Compressed. A name the user typed, such as "Films", is shown untranslated, and an id
    // with no record reads "?".
    const Case cases[] = {
        {video, "Video", "Vidéo", "Films", "Films"},
        {compressed, "Compressed", "Compressé", "Compressed", "Compressé"},
        {Category::custom(5), "Disc images", "", "Disc images", "Disc images"},
        {Category::custom(6), "?", "", "?", "?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english);
        EXPECT_EQ(c.key.english_name(), c.english);
        EXPECT_EQ(c.key.display_name(), c.display);
        EXPECT_EQ(category_name(c.key), c.name);
        EXPECT_EQ(category_label(c.key), c.label);
    }
    // The fixture clears only the category lists, so the catalogue has to be reset here or later
    // tests would get the translated names.
    i18n::set_catalogue({});
}

TEST_F(CategoryTables, FoldersComeFromTheEntriesTheCustomRecordsOrTheBase) {
    platform::test::ScopedEnvironment environment;
    // Relative entries are resolved against HOME, so it is fixed to make the expected paths the
    // same on every machine.
    environment.set("HOME", "/home/ann");
    // The slash in "Disc/images" would split the name into two folders, so it becomes "_" in the
    // path. A custom record's own folder is used without the base.
    set_custom_categories(std::vector<CustomCategory>{{1, "Disc/images", "iso", std::nullopt},
                                                      {2, "Kept", "", "/srv/kept"}});
    set_builtin_edits(std::vector<BuiltinEdit>{{video, "Films", std::nullopt, false}});
    const fs::path downloads = "/data/Downloads";
    const std::vector<CategoryDir> no_entries;
    // Entries are looked up by a built-in's English name: "Video" applies although the category is
    // renamed, and "Films" does not. General's text is trimmed and becomes the base for categories
    // without an entry, so Compressed goes to /home/ann/Base/Compressed.
    const std::vector<CategoryDir> entries{{"General", "  Base  "}, {"Video", "/mnt/films"},
                                           {"Music", "Tunes"}, {"Films", "/ignored"}};
    struct Case {
        const char* what;
        Category key;
        // This is a reference, so the lists must be declared before the cases and outlive them.
        const std::vector<CategoryDir>& dirs;
        fs::path expected;
    };
    // A custom category with no record gets the base itself, with no subfolder.
    const Case cases[] = {
        {"General without entries", general, no_entries, downloads},
        {"a renamed kind under its English name", video, no_entries, downloads / "Video"},
        {"an absolute entry", video, entries, "/mnt/films"},
        {"a relative entry under the home folder", music, entries, "/home/ann/Tunes"},
        {"no entry: under the General entry", compressed, entries, "/home/ann/Base/Compressed"},
        {"General's entry", general, entries, "/home/ann/Base"},
        {"a custom name made safe", Category::custom(1), entries, "/home/ann/Base/Disc_images"},
        {"a custom folder as it stands", Category::custom(2), entries, "/srv/kept"},
        {"a deleted custom category", Category::custom(3), no_entries, downloads},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(category_folder(c.key, downloads, c.dirs), c.expected) << c.what;
    }

    environment.set("HOME", "");
    EXPECT_TRUE(absolute_folder("rel").is_absolute()) << "the account's home folder stands in";
}

TEST_F(CategoryTables, AFinishedFileIsMissingOnlyBesideAnExistingFolder) {
    testing::TempFolder folder;
    const fs::path present = folder.write("present.bin", "x");
    EXPECT_FALSE(completed_file_missing(present));
    EXPECT_TRUE(completed_file_missing(folder.path() / "gone.bin"));
    // When the folder is absent too, as with a drive that is not mounted, the file is not reported
    // missing.
    EXPECT_FALSE(completed_file_missing(folder.path() / "no-folder" / "gone.bin"));
}

TEST_F(CategoryTables, AnEqualListKeepsTheTablesAndTheirIndex) {
    const std::vector<CustomCategory> custom{{1, "Images", "iso", std::nullopt}};
    // The count belongs to the process and earlier calls may have raised it, so the test compares
    // differences only.
    const std::uint64_t start = category_change_count();
    set_custom_categories(custom);
    EXPECT_EQ(category_change_count(), start + 1);
    // This lookup runs under the first list, so the later ones would expose an index that kept its
    // old answer.
    EXPECT_EQ(category_for_file_name("a.iso"), Category::custom(1));

    // A fresh copy shows that lists are compared by their values. The empty edits equal what the
    // fixture set, so neither call raises the count.
    set_custom_categories(std::vector<CustomCategory>(custom));
    set_builtin_edits({});
    EXPECT_EQ(category_change_count(), start + 1) << "equal lists replace nothing";

    auto changed = custom;
    changed[0].folder = "";
    set_custom_categories(changed);
    EXPECT_EQ(category_change_count(), start + 2) << "an empty folder is not an absent one";

    // The copy is taken before the list is replaced and read afterwards, so it must not depend on
    // the current table.
    auto copy = custom_category(1);
    set_custom_categories(std::vector<CustomCategory>{{1, "Other", "img", std::nullopt}});
    EXPECT_EQ(copy->name, "Images") << "a copy handed out stays as it was";
    EXPECT_EQ(category_for_file_name("a.iso"), general) << "the index follows a replacement";
    EXPECT_EQ(category_for_file_name("a.img"), Category::custom(1));
}

}  // namespace
}  // namespace harvel::model
