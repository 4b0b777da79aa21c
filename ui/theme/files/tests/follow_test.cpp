// A theme built from pywal's colours follows the file when pywal writes
// new ones, through the real look watch's cycle; a snapshot about another
// theme's file changes nothing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "ipc/data_dir.h"
#include "ui/theme/apply.h"
#include "ui/theme/color_hex.h"
#include "ui/theme/files/follow.h"
#include "ui/theme/publication.h"

namespace harvel::ui::theme {
namespace {

namespace fs = std::filesystem;

void write_colours(const fs::path& file, std::string_view background, fs::file_time_type when) {
    // The stream is a temporary, so the file is written and closed at the end of this statement.
    // Were it still open below, a later flush could overwrite the time being set.
    std::ofstream(file) << R"({"special": {"background": ")" << background << R"(", "foreground": "#101010"},
        "colors": {"color1": "#a00000", "color2": "#006000", "color3": "#705000", "color4": "#0030a0"}})";
    fs::last_write_time(file, when);
}

TEST(themefile_follow, pywal_theme_follows_its_file) {
    const auto root = fs::temp_directory_path() / ("themefile-follow-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "wal");
    fs::create_directories(root / "data");
    // The data folder and pywal's folder both point into the scratch root before apply runs, so
    // the user's own files stay out of the test.
    ipc::set_data_dir(root / "data");
    ::setenv("PYWAL_CACHE_DIR", (root / "wal").c_str(), 1);
    const auto file = root / "wal" / "colors.json";
    // An hour back, so the second write can be dated a minute later without waiting and still not
    // lie in the future.
    const auto start = fs::file_time_type::clock::now() - std::chrono::hours(1);
    write_colours(file, "#f8f8f8", start);

    ASSERT_EQ(apply("pywal"), std::vector<std::string>{});
    EXPECT_EQ(color_hex(current().light.field), "#f8f8f8");

    list_themes_in_watch();
    app::lookwatch::ThemeFilesWatch watch(app::lookwatch::default_theme_file_source());
    const auto unchanged = watch.cycle();
    EXPECT_FALSE(follow_theme_file(unchanged)) << "nothing changed yet";
    // An ASSERT, because the next line indexes entry 9.
    ASSERT_GE(unchanged.themes.size(), 10U);
    EXPECT_EQ(unchanged.themes[9].name, "pywal");

    write_colours(file, "#e0f0e0", start + std::chrono::minutes(1));
    auto changed = watch.cycle();
    // The path is changed in a copy, as the untouched snapshot is needed next to show that the
    // same change is followed for the right file.
    auto elsewhere = changed;
    elsewhere.in_use->file.path = root / "other.json";
    EXPECT_FALSE(follow_theme_file(elsewhere)) << "a reload for another theme is dropped";
    EXPECT_TRUE(follow_theme_file(changed));
    EXPECT_EQ(color_hex(current().light.field), "#e0f0e0");
    EXPECT_FALSE(follow_theme_file(changed)) << "one change is followed once";
    fs::remove_all(root);
}

}  // namespace
}  // namespace harvel::ui::theme
