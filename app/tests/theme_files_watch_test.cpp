// One cycle of the theme-file watch at a time, over a folder of the
// test's own: what makes it build the list again, what makes it read the
// theme file in use again, and that an unchanged cycle publishes nothing.

#include "app/watch/theme_files_watch.h"

#include <gtest/gtest.h>

#include "testing/temp_folder.h"

namespace harvel::app::lookwatch {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Wraps the default source so that its calls are counted, with folders of the test's own. The
// functions given to the watch hold a pointer to this object, so the Rig must stay in place and
// outlive every watch it made.
struct Rig {
    // Declared first because the two paths below are built from it when the members are
    // initialised in order.
    testing::TempFolder data;
    fs::path themes = data.path() / "themes";
    // Its parent folder is not created here, so a watch starts with no pywal file.
    fs::path pywal = data.path() / "wal" / "colors.json";
    std::optional<ThemeInUse> in_use;
    int lists = 0;
    int reads = 0;

    Rig() { fs::create_directories(themes); }
    ThemeFilesWatch watch() {
        ThemeFileSource source = default_theme_file_source();
        source.themes_folder = themes;
        source.pywal_colors = pywal;
        // The capture copies the default function before the member is replaced, so the wrapper
        // calls the original and not itself.
        source.list = [this, list = source.list](const auto& folder, const auto& colours) {
            ++lists;
            return list(folder, colours);
        };
        source.read = [this, read = source.read](const fs::path& path) {
            ++reads;
            return read(path);
        };
        // Reads the member at each call, so a test can change the theme in use between two cycles
        // without making a new watch.
        source.in_use = [this] { return in_use; };
        return ThemeFilesWatch(std::move(source));
    }
    // Moves a file's or folder's time on, as a later write would.
    static void touch(const fs::path& path) { fs::last_write_time(path, fs::last_write_time(path) + 3s); }
};

TEST(ThemeFilesWatch, ReadsTheFileInUseAgainOnlyWhenItsStampOrTheSettingChanges) {
    Rig rig;
    const fs::path dusk = rig.themes / "dusk.toml";
    testing::write_file(dusk, "colour = 1");
    rig.in_use = ThemeInUse{.path = dusk, .setting_text = "dusk"};
    auto watch = rig.watch();
    ThemeFilesCell cell;

    ASSERT_TRUE(theme_files_cycle(cell, watch));
    EXPECT_EQ(cell.read()->result, ThemeFileResult("colour = 1"));
    // Nothing changed since the first cycle, so the file is not read again and the generation
    // stays at 1: readers of the cell see no new snapshot.
    ASSERT_TRUE(theme_files_cycle(cell, watch));
    EXPECT_EQ(rig.reads, 1);
    EXPECT_EQ(cell.generation(), 1u);

    // With an equal size only the time can tell the two versions apart. The touch that follows
    // moves it 3 s on, since two writes close together may carry the same time.
    testing::write_file(dusk, "colour = 2");  // the same size, edited in place
    Rig::touch(dusk);
    ASSERT_TRUE(theme_files_cycle(cell, watch));
    EXPECT_EQ(rig.reads, 2);
    EXPECT_EQ(cell.read()->result, ThemeFileResult("colour = 2"));
    EXPECT_EQ(cell.generation(), 2u);

    // The file is untouched here; the changed setting text alone calls for the third read.
    rig.in_use->setting_text = "dusk (edited)";
    ASSERT_TRUE(theme_files_cycle(cell, watch));
    EXPECT_EQ(rig.reads, 3);

    // With no theme in use the snapshot must drop the old text too, not keep the last result.
    rig.in_use.reset();
    ASSERT_TRUE(theme_files_cycle(cell, watch));
    EXPECT_EQ(cell.read()->in_use, std::nullopt);
    EXPECT_FALSE(cell.read()->result.has_value());
}

TEST(ThemeFilesWatch, BuildsTheListAgainWhenTheFolderOrThePywalFileChanges) {
    Rig rig;
    testing::write_file(rig.themes / "dusk.toml", "");
    auto watch = rig.watch();
    const auto names = [](const ThemeFileSnapshot& snapshot) {
        std::vector<std::string> names;
        for (const ThemeEntry& entry : snapshot.themes) names.push_back(entry.name);
        return names;
    };
    EXPECT_EQ(names(watch.cycle()), std::vector<std::string>{"dusk"});
    // A second cycle over an unchanged folder must not build the list: the count stays at 1.
    watch.cycle();
    EXPECT_EQ(rig.lists, 1);

    testing::write_file(rig.themes / "aurora.json", "");
    // Adding a file changes the folder's own time, but perhaps by too little to notice, so it is
    // moved on clearly.
    Rig::touch(rig.themes);
    EXPECT_EQ(names(watch.cycle()), (std::vector<std::string>{"aurora", "dusk"}));

    // Neither this file nor its folder existed until now, so its appearing counts as a change. It
    // is the third build, after the first one and the one for aurora.
    fs::create_directories(rig.pywal.parent_path());
    testing::write_file(rig.pywal, "{}");
    EXPECT_EQ(names(watch.cycle()), (std::vector<std::string>{"aurora", "dusk", "pywal"}));
    EXPECT_EQ(rig.lists, 3);

    // A themes folder that vanishes empties its part of the list, while the pywal entry stays
    // because its file lies elsewhere.
    fs::remove_all(rig.themes);
    EXPECT_EQ(names(watch.cycle()), std::vector<std::string>{"pywal"});
}

TEST(ThemeFilesWatch, AStoppedCellEndsTheWatch) {
    Rig rig;
    auto watch = rig.watch();
    ThemeFilesCell cell;
    // Stopped before the first cycle, so the cycle must return false and leave the cell without a
    // snapshot.
    cell.stop();
    EXPECT_FALSE(theme_files_cycle(cell, watch));
    EXPECT_EQ(cell.read(), std::nullopt);
}

}  // namespace
}  // namespace harvel::app::lookwatch
