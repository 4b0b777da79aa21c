// The column layout's way through the list file: an old layout read with
// the store, taken by the list, drawn, saved back and read by python3's
// json; and the save and reset right after a restore.

#include <gtest/gtest.h>

#include "list_support.h"
#include "model/store/list_writer.h"
#include "model/store/store.h"
#include "testing/program_output.h"
#include "testing/temp_folder.h"

namespace harvel::ui::list::testing {
namespace {

namespace fs = std::filesystem;
using model::store::Saver;

class Layout : public ListTest {};

TEST_F(Layout, AnOldLayoutComesBackWholeAfterAFrameAndASave) {
    const harvel::testing::TempFolder folder;
    const fs::path list_file = folder.path() / "downloads.json";
    // The save below writes to the same path it was loaded from, so the test works on a copy and
    // the data file stays as it is.
    fs::copy_file(fs::path(HARVEL_TEST_DATA) / "old_layout.json", list_file);

    model::store::LoadedList loaded = model::store::load_from(list_file);
    ASSERT_TRUE(loaded.columns.has_value());
    restore_layout(view, *loaded.columns);
    // The frame between restore and save is part of the test: drawing must not alter what the list
    // file brought.
    draw();

    // The saver is given the real list writer, so the file that python reads has the program's own
    // format.
    auto saver = Saver::spawn("list saver", [](const fs::path& path, const i18n::SaveContent& content) {
        return model::store::write_list(path, content);
    });
    ASSERT_TRUE(model::store::save_to(*saver, list_file, loaded.next_id, loaded.rows, loaded.kept_rows,
                                      current_layout(view), loaded.settings, loaded.queues));
    // A true from save_to does not yet mean that the file is written. The outcome is taken once
    // the saver is idle, and only Written lets the test go on to read.
    saver->wait_idle();
    ASSERT_EQ(saver->take_outcome().kind, model::store::SaveOutcome::Kind::Written);

    // A separate JSON parser reads the file, so a mistake shared by the program's writer and
    // reader cannot hide. With -c, the first argument after the script is sys.argv[1], here the
    // path.
    const auto read = harvel::testing::program_output(
        {"python3", "-c",
         "import json, sys\n"
         "c = json.load(open(sys.argv[1]))['columns']\n"
         "print(c['order'])\n"
         "print(len(c['widths']), len(c['visible']))\n"
         "print(c['widths'][0], c['widths'][2], c['widths'][3], c['widths'][9], c['status_fits'])\n"
         "print(c['sort'])\n",
         list_file.string()});
    ASSERT_TRUE(read.has_value()) << read.error();
    ASSERT_EQ(read->exit_code, 0) << read->output;
    // Python prints JSON's true as True. The sort is stored as a pair, column and ascending.
    EXPECT_EQ(read->output,
              "[9, 0, 1, 2, 3, 4, 5, 12, 10, 11, 6, 8, 7]\n"
              "13 13\n"
              "180 75 132 62 True\n"
              "[2, True]\n");
}

TEST_F(Layout, SaveAndResetKeepWhatTheyShould) {
    model::Layout stored;
    // Each list is shorter than the 13 columns: 8 places, 2 widths and 3 visibility flags.
    // Restoring has to fill in the rest.
    stored.order = {0, 1, 2, 3, 4, 5, 6, 7};
    stored.widths = {3, 20};
    stored.visible = {false, true, false};
    stored.sort = model::ColumnSort{5, false};
    restore_layout(view, stored);
    const model::Layout saved = current_layout(view);
    EXPECT_EQ(saved.widths.size(), column_count);
    EXPECT_EQ(saved.visible.size(), column_count);
    EXPECT_EQ(saved.widths[0], 16);   // a stored 3 is raised to the least width
    EXPECT_TRUE(saved.visible[0]);    // File Name is always shown
    EXPECT_FALSE(saved.visible[2]);
    // The test never sets status_fits, yet the saved layout holds a definite false and not an
    // empty optional.
    EXPECT_EQ(saved.status_fits, std::optional(false));

    model::Layout refused = stored;
    // Column 0 appears twice, making 14 entries for 13 columns. The whole layout is then refused,
    // including its widths and sort, which were accepted above.
    refused.order = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ListView untouched;
    // A width off the default shows that a refused layout resets the view and does not just leave
    // it alone.
    untouched.layout.widths[4] = 99;
    restore_layout(untouched, refused);
    EXPECT_EQ(untouched.layout, model::default_layout());

    // The reset covers order, widths and visibility; the sort is the user's current one and has to
    // survive.
    view.layout.sort = model::ColumnSort{2, true};
    reset_columns(view);
    const model::Layout defaults = model::default_layout();
    EXPECT_EQ(view.layout.order, defaults.order);
    EXPECT_EQ(view.layout.widths, defaults.widths);
    EXPECT_EQ(view.layout.visible, defaults.visible);
    EXPECT_EQ(view.layout.sort, std::optional(model::ColumnSort{2, true}));
}

}  // namespace
}  // namespace harvel::ui::list::testing
