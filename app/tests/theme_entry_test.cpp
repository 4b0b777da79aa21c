// Entries of a themes folder read as the themes the list offers: a
// folder's own file in the formats' order, files by their extension in
// any case, and names that are not UTF-8 left out.

#include <gtest/gtest.h>

#include "app/watch/theme_entry_candidate.h"
#include "testing/temp_folder.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;

TEST(theme_entry, FoldersAndFilesOfTheThemesFolder) {
    const testing::TempFolder themes;
    const fs::path root = themes.path();
    // theme.json is written first, yet theme.toml is expected below, so the order of writing does
    // not matter, only that of the formats.
    fs::create_directories(root / "Both");
    testing::write_file(root / "Both" / "theme.json", "{}");
    testing::write_file(root / "Both" / "theme.toml", "");
    fs::create_directories(root / "json only");
    testing::write_file(root / "json only" / "theme.json", "{}");
    // A folder counts by the theme file in it; colors.json is not one of those names, so this
    // folder offers nothing.
    fs::create_directories(root / "colours");
    testing::write_file(root / "colours" / "colors.json", "{}");
    fs::create_directories(root / "folder.toml");  // a folder, whatever its name says
    testing::write_file(root / "Night.TOML", "");
    testing::write_file(root / "شب.yml", "");
    testing::write_file(root / "dawn.Yaml", "");
    testing::write_file(root / "day.json", "{}");
    testing::write_file(root / "notes.txt", "");
    testing::write_file(root / "README", "");
    // Only the last extension is cut off for the name, which leaves "two.dots".
    testing::write_file(root / "two.dots.toml", "");

    struct Case {
        const char* entry;
        std::optional<ThemeCandidate> candidate;
    };
    // A folder's theme is called by the folder's full name and points at the file inside it; a
    // file's theme is called by its name without the extension and points at the file itself, its
    // spelling kept, as in "Night.TOML".
    const Case cases[] = {
        {"Both", ThemeCandidate{"Both", root / "Both" / "theme.toml"}},
        {"json only", ThemeCandidate{"json only", root / "json only" / "theme.json"}},
        {"colours", std::nullopt},
        {"folder.toml", std::nullopt},
        {"Night.TOML", ThemeCandidate{"Night", root / "Night.TOML"}},
        {"شب.yml", ThemeCandidate{"شب", root / "شب.yml"}},
        {"dawn.Yaml", ThemeCandidate{"dawn", root / "dawn.Yaml"}},
        {"day.json", ThemeCandidate{"day", root / "day.json"}},
        {"notes.txt", std::nullopt},
        {"README", std::nullopt},
        {"two.dots.toml", ThemeCandidate{"two.dots", root / "two.dots.toml"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // The entry is made from the path after all files are written, so it sees whether the path
        // is a file or a folder as it stands now.
        EXPECT_EQ(theme_entry_candidate(fs::directory_entry(root / c.entry)), c.candidate);
    }
}

TEST(theme_entry, NamesThatAreNotUtf8AreLeftOut) {
    const testing::TempFolder themes;
    const fs::path root = themes.path();
    // In UTF-8 0xE9 opens a three-byte sequence, and here no continuation bytes follow it.
    const std::string bad = "caf\xE9";  // Latin-1, not UTF-8
    testing::write_file(root / (bad + ".toml"), "");
    // Here the stem is plain ASCII and the bad byte sits in the extension, so checking the stem
    // alone would not cover this case.
    testing::write_file(root / ("good.t" + std::string("\xF6") + "ml"), "");
    fs::create_directories(root / bad);
    // The folder holds a proper theme file, so its own name is the one reason to leave it out.
    testing::write_file(root / bad / "theme.toml", "");
    // Walking the folder gives the names back as the raw bytes on disk, and the order of the
    // entries does not matter because the same answer is expected for each.
    for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
        EXPECT_EQ(theme_entry_candidate(entry), std::nullopt) << entry.path();
    }
}

}  // namespace
}  // namespace harvel::app
