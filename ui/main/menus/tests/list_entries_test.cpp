// Menu rows built from lists: ampersands in names shown as themselves,
// the columns menu, combo and menu button rows, and a text field's
// history cut to 20 texts of at most 72 characters.

#include <gtest/gtest.h>

#include "ui/main/chrome/captions.h"
#include "ui/main/menus/list_entries.h"

namespace harvel::ui::chrome {
namespace {

// Counts pieces, not bytes: 36 times "é" gives 72 bytes.
std::string repeat(std::string_view piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// The row builders have to escape the ampersand of a plain name, because a row's label is read for
// access keys later. Parsing the label again must give back the name unchanged and no key.
TEST(ListEntries, AnAmpersandInANameUnderlinesNothing) {
    const std::vector<std::string> names{"Tom & Jerry"};
    // The braced list holds copies of the labels, so they outlive the temporary vectors they are
    // read from.
    for (const auto& label : {combo_menu_entries(names, 0, 0)[0].label, menu_button_entries(names, 0)[0].label,
                              text_list_entries(names, "none")[0].label}) {
        const AccessKeyCaption caption = parse_access_key(label);
        EXPECT_EQ(caption.display, "Tom & Jerry");
        EXPECT_FALSE(caption.has_key);
    }
}

TEST(ListEntries, HistoryTextsAreCutInTheMiddleAndLimitedTo20) {
    // 'é' is two bytes: the cut counts characters.
    const std::string head = repeat("é", 36);
    const std::string tail = repeat("z", 35);
    // The middle text has 36 + 2 + 35 = 73 characters, one over the limit. Exactly the two x give
    // way to the ellipsis, which brings it back to 72.
    const std::vector<std::string> texts{repeat("a", 72), head + "xx" + tail, repeat("b", 3)};
    const auto items = text_list_entries(texts, "No addresses yet");
    ASSERT_EQ(items.size(), 3U);
    EXPECT_EQ(items[0].label, repeat("a", 72)) << "72 characters stay whole";
    EXPECT_EQ(items[1].label, head + "\u2026" + tail) << "73 become 36 + … + 35";
    // The command is the text's index in the list, so the full text can be found again behind a
    // shortened label.
    EXPECT_EQ(items[2].command, 2U);

    std::vector<std::string> many;
    // Five more than fit: rows 0 to 19 stay and the end of the list is dropped.
    for (int i = 0; i < 25; ++i) many.push_back("text " + std::to_string(i));
    const auto shown = text_list_entries(many, "none");
    ASSERT_EQ(shown.size(), 20U);
    EXPECT_EQ(shown.back().label, "text 19");
}

TEST(ListEntries, AnEmptyHistoryShowsOneDisabledRow) {
    const auto items = text_list_entries({}, "No addresses yet");
    ASSERT_EQ(items.size(), 1U);
    EXPECT_EQ(items[0].label, "No addresses yet");
    EXPECT_FALSE(items[0].enabled);
    EXPECT_FALSE(items[0].checked);
    // With at most 20 rows no text has this index, so the placeholder can't be taken for a history
    // entry.
    EXPECT_EQ(items[0].command, std::numeric_limits<std::uint64_t>::max());
}

TEST(ListEntries, ComboChecksTheCurrentChoice) {
    const std::vector<std::string> texts{"Low", "Normal", "High"};
    // Commands count up from the given first one, 10, so "Normal" at index 1 gets 11, which is
    // also the current choice and brings the check.
    const auto items = combo_menu_entries(texts, 10, 11);
    ASSERT_EQ(items.size(), 3U);
    EXPECT_EQ(items[1].command, 11U);
    EXPECT_TRUE(items[1].checked);
    EXPECT_FALSE(items[0].checked);
    // A menu button has no current choice to pass, so the same texts stay unchecked.
    EXPECT_FALSE(menu_button_entries(texts, 10)[1].checked);
}

TEST(ListEntries, TheColumnsMenu) {
    const std::vector<std::string> names{"File Name", "Q", "Size"};
    const bool shown[] = {true, false, true};
    for (bool filtered : {false, true}) {
        const auto items = column_menu_entries(names, shown, filtered);
        // Three columns, the separator, clearing the filters and resetting the columns.
        ASSERT_EQ(items.size(), 6U);
        EXPECT_FALSE(items[0].enabled) << "the file name can't be hidden";
        // The narrow heading "Q" is spelled out in the menu, where there is room for the word.
        EXPECT_EQ(items[1].label, "Queue");
        EXPECT_FALSE(items[1].checked);
        EXPECT_TRUE(items[2].checked);
        EXPECT_EQ(items[3].kind, MenuItemKind::separator);
        EXPECT_EQ(items[4].enabled, filtered) << "clearing filters needs one";
        EXPECT_EQ(items[5].command.kind, ColumnMenuCommand::Kind::reset_columns);
    }
}

}  // namespace
}  // namespace harvel::ui::chrome
