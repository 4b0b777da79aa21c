// A theme's file by the formats' order, regular files only, and never a
// name that would reach outside the themes folder.
#include "app/watch/theme_file_names.h"

#include <gtest/gtest.h>

#include "testing/temp_folder.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;

TEST(ThemeFileNames, TheFormatsOrderDecidesAndOnlyFilesCount) {
    testing::TempFolder themes;
    // Both formats lie in one folder with the JSON written first; the TOML file must win by rank
    // and not by age.
    const fs::path both = themes.path() / "both";
    fs::create_directories(both);
    testing::write_file(both / "theme.json", "{}");
    testing::write_file(both / "theme.toml", "");
    EXPECT_EQ(theme_file_in_folder(both), both / "theme.toml");
    const fs::path folder_named_like_a_file = themes.path() / "odd";
    // A folder called theme.toml must not end the search: it is passed over and the next format,
    // theme.json, is taken.
    fs::create_directories(folder_named_like_a_file / "theme.toml");
    testing::write_file(folder_named_like_a_file / "theme.json", "{}");
    EXPECT_EQ(theme_file_in_folder(folder_named_like_a_file), folder_named_like_a_file / "theme.json");
    // A folder that does not exist gives an empty answer and no exception.
    EXPECT_EQ(theme_file_in_folder(themes.path() / "missing"), std::nullopt);

    testing::write_file(themes.path() / "night.yml", "");
    testing::write_file(themes.path() / "day.yaml", "");
    // "day" exists as .yaml and .json, and the JSON file is expected. With the check above this
    // fixes the order TOML, JSON, YAML.
    testing::write_file(themes.path() / "day.json", "{}");
    EXPECT_EQ(theme_file_by_name(themes.path(), "night"), themes.path() / "night.yml");
    EXPECT_EQ(theme_file_by_name(themes.path(), "day"), themes.path() / "day.json");
    EXPECT_EQ(theme_file_by_name(themes.path(), "dusk"), std::nullopt);
}

TEST(ThemeFileNames, ANameThatHoldsAPathFindsNothing) {
    testing::TempFolder root;
    const fs::path themes = root.path() / "themes";
    fs::create_directories(themes / "sub");
    // This file and inner.toml below really exist, so "../outside" or "sub/inner" with ".toml"
    // added would find one if the name were simply joined to the folder.
    testing::write_file(root.path() / "outside.toml", "");
    testing::write_file(themes / "sub" / "inner.toml", "");
    // The last three names hold no file name of their own: the parent, the folder itself and
    // nothing at all.
    for (const char* name : {"../outside", "sub/inner", "..", ".", ""}) {
        EXPECT_EQ(theme_file_by_name(themes, name), std::nullopt) << name;
    }
}

}  // namespace
}  // namespace harvel::app
