// The torrent file tree's rows over real window passes: a folder's
// expander and box fill the dialog's slots (a file row has no expander),
// a folder's size is muted unless its row is selected, a long name is cut
// before the size with its whole text as a tip, and each row shows the
// file-type icon of its file or folder.

#include <gtest/gtest.h>

#include "edit_support.h"
#include "i18n/bidi.h"
#include "i18n/ui_locale.h"
#include "ui/dialog_tables/rows/torrent_tree.h"
#include "ui/dialogs/helpers/body_texts.h"
#include "ui/fileicons/builtin_icons.h"
#include "ui/fileicons/file_icon_cache.h"
#include "ui/theme/dark_mode.h"

namespace harvel::ui::dialog_tables {
namespace {

using memory::testing::move_to;
using model::FileNode;
using model::FileNodeKind;
using ui::testing::HeadlessWindow;

const std::string long_name = std::string(120, 'n') + ".mkv";

// root → folder "d" (three files, two wanted) and a long-named file.
model::FileTree fixture() {
    const auto node = [](FileNodeKind kind, std::string name, std::vector<std::size_t> children,
                         std::uint64_t size, std::size_t depth, bool wanted) {
        return FileNode{.kind = kind, .name = std::move(name), .children = std::move(children), .size = size,
                        .wanted = wanted, .expanded = false, .depth = depth, .file = std::nullopt};
    };
    model::FileTree tree{node(FileNodeKind::Folder, "t", {1, 5}, 35, 0, true),
                         node(FileNodeKind::Folder, "d", {2, 3, 4}, 15, 1, true),
                         node(FileNodeKind::File, "x", {}, 5, 2, true),
                         node(FileNodeKind::File, "y", {}, 5, 2, false),
                         node(FileNodeKind::File, "z", {}, 5, 2, true),
                         node(FileNodeKind::File, long_name, {}, 20, 1, true)};
    tree[0].expanded = true;
    return tree;
}

class TreeRows : public edit::testing::EditTest {
protected:
    HeadlessWindow window{600, 300};
    model::FileTree tree = fixture();
    table::RowListState state;
    torrentdlg::TreeSlots slots;
    std::optional<std::string> tip;
    // Row r's top: the frame and inner edge (1 + 1) below y 10.
    static float top(int r) { return 12 + 17.0f * static_cast<float>(r); }

    void run() {
        frame_of(window, [&](memory::WidgetUi& ui) {
            slots = {};
            torrentdlg::file_tree_table(ui, {10, 10, 410, 210}, tree, model::listed_nodes(tree), state, slots);
            tip = ui.memory().tip ? std::optional(ui.memory().tip->text) : std::nullopt;
        });
    }
    void click_at(float x, float y) {
        click(window, x, y);
        run();
    }
    std::optional<theme::Colour> colour_of(std::string_view text) const {
        for (const auto& item : painted(text)) return item.colour;
        return std::nullopt;
    }
};

TEST_F(TreeRows, ExpanderAndBoxFillTheSlots) {
    run();
    // Folder "d" (row 1, depth 1): expander from 11 + 6 + 16, box 16 on.
    click_at(38, top(1) + 8);
    EXPECT_EQ(slots.arrow, 1u);
    EXPECT_EQ(state.selected, std::nullopt) << "the expander's click does not select the row";
    click_at(55, top(1) + 8);
    EXPECT_EQ(slots.check, 1u);
    // The file row has no expander in that place.
    click_at(38, top(2) + 8);
    EXPECT_EQ(slots.arrow, std::nullopt);
}

TEST_F(TreeRows, FolderSizesMutedUnlessSelected) {
    run();
    const theme::Palette& palette = theme::active_palette();
    EXPECT_EQ(colour_of(dialogs::size_label(15)), palette.text_muted);
    EXPECT_EQ(colour_of(dialogs::size_label(20)), palette.text);
    state.selected = 1;
    run();
    EXPECT_NE(colour_of(dialogs::size_label(15)), palette.text_muted);
}

TEST_F(TreeRows, RowsShowTheFileTypeIconOfTheirNode) {
    run();
    // The desktop's icon of the key once it arrived, else the built-in one.
    const auto shows = [](const std::string& image, const platform::FileIconKey& key) {
        return image == fileicons::texture_name(key, 16) ||
               image.ends_with("/16/" + std::string(fileicons::icon_name(key)) + ".png");
    };
    std::vector<std::pair<float, std::string>> icons;
    for (const auto& item : record)
        if (item.kind == "image") icons.emplace_back(item.rect.y0, item.text);
    // Rows: "t" and "d" (folders), then the long .mkv file; the icon's top
    // half a point under the row's, on the pixel grid.
    const platform::FileIconKey folder{.kind = platform::FileIconKey::Kind::folder, .extension = std::nullopt};
    const platform::FileIconKey keys[] = {folder, folder, platform::file_icon_key(long_name)};
    ASSERT_EQ(icons.size(), std::size(keys));
    for (std::size_t r = 0; r < icons.size(); ++r) {
        EXPECT_EQ(icons[r].first, top(static_cast<int>(r)) + 1) << r;
        EXPECT_TRUE(shows(icons[r].second, keys[r])) << r << ": " << icons[r].second;
    }
}

TEST_F(TreeRows, ALongNameIsCutBeforeTheSizeWithATip) {
    run();
    bool cut = false;
    for (const auto& item : record) {
        // The name is one isolate, cut inside it: the marks close it after the dots.
        if (item.kind == "text" && i18n::strip_isolate(item.text).ends_with("...")) {
            cut = true;
            EXPECT_LT(item.rect.x1, 409 - 7 - 20) << "the name ends before the size column";
        }
    }
    EXPECT_TRUE(cut);
    window.push(move_to(150, top(2) + 8));
    run();
    window.advance(std::chrono::milliseconds(600));
    run();
    EXPECT_EQ(tip, i18n::isolate_auto(long_name));
}

}  // namespace
}  // namespace harvel::ui::dialog_tables
