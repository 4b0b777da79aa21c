// The size keys of theme files and the five text styles made from sizes.

#include <gtest/gtest.h>

#include <cmath>

#include "ui/theme/text_styles.h"
#include "ui/theme/theme.h"

namespace harvel::ui::theme {
namespace {

// A rejected key must leave the sizes untouched, so each case begins with a fresh copy of the
// classic sizes and compares the whole record afterwards. Setting a key twice is allowed, and the
// later value wins.
TEST(SizeKeys, AKeyMatchesOnlyWholeAndWithItsLetterCase) {
    struct Case {
        const char* key;
        bool taken;
    };
    // Rejected keys come close to real ones: a capital first letter, a bare prefix, an extra part,
    // a leading space, an empty key, and an underscore. None is trimmed, case-folded or matched in
    // part.
    const Case cases[] = {
        {"list.row", true},       {"radius.toolkit", true}, {"tooltip.margin-bottom", true},
        {"List.row", false},      {"list", false},          {"list.row.x", false},
        {" list.row", false},     {"", false},              {"radius.menu_item", false},
    };
    for (const auto& c : cases) {
        Sizes sizes = classic_theme().sizes;
        EXPECT_EQ(set_size(sizes, c.key, 19), c.taken) << c.key;
        if (!c.taken) {
            EXPECT_EQ(sizes, classic_theme().sizes) << c.key << " changed a size";
        }
    }
    Sizes sizes = classic_theme().sizes;
    ASSERT_TRUE(set_size(sizes, "list.row", 19));
    EXPECT_EQ(sizes.list_row, 19);
    set_size(sizes, "list.row", 21);
    EXPECT_EQ(sizes.list_row, 21) << "the last of two settings is kept";
    // Setting does no rounding or clamping. 400.5 is exact in a float, so plain equality holds.
    set_size(sizes, "radius", 400.5f);
    EXPECT_EQ(sizes.radius, 400.5f) << "stored as given";
}

TEST(SizeKeys, EveryKeyReachesItsOwnField) {
    for (const auto& size : size_keys()) {
        Sizes sizes{};
        ASSERT_TRUE(set_size(sizes, size.key, 7));
        Sizes expected{};
        // Comparing whole records catches a key that writes the wrong field as well as one that
        // writes a second field besides its own.
        expected.*size.field = 7;
        EXPECT_EQ(sizes, expected) << size.key;
    }
}

TEST(TextStyles, FiveStylesFromTheSmallBodyAndHeadingSizes) {
    struct Case {
        const char* language;
        float font_small, font_body, font_heading, font_cjk;
        float small, body, button, monospace, heading;
    };
    // In the "ko" row the least size 10 lifts small, body, button and monospace from 9 to 10,
    // while the heading stays at 12. "en" and "fa" ignore a least size of 12, and NAN means no
    // least size, so "zh-hans" keeps 9.
    const Case cases[] = {
        {"en", 9, 9, 12, 12, 9, 9, 9, 9, 12},
        {"fa", 9, 9, 12, 12, 9, 9, 9, 9, 12},
        // A CJK least size above the small size raises small text only.
        {"ja", 8, 11, 16, 10, 10, 11, 11, 11, 16},
        {"ko", 9, 9, 12, 10, 10, 10, 10, 10, 12},
        {"zh-hans", 9, 9, 12, NAN, 9, 9, 9, 9, 12},
    };
    for (const auto& c : cases) {
        Sizes sizes = classic_theme().sizes;
        sizes.font_small = c.font_small;
        sizes.font_body = c.font_body;
        sizes.font_heading = c.font_heading;
        sizes.font_cjk = c.font_cjk;
        const auto table = text_styles(sizes, c.language);
        EXPECT_EQ(text_style(table, TextStyleKind::small).size, c.small) << c.language;
        EXPECT_EQ(text_style(table, TextStyleKind::body).size, c.body) << c.language;
        EXPECT_EQ(text_style(table, TextStyleKind::button).size, c.button) << c.language;
        EXPECT_EQ(text_style(table, TextStyleKind::monospace).size, c.monospace) << c.language;
        EXPECT_EQ(text_style(table, TextStyleKind::heading).size, c.heading) << c.language;
        // Entry i must hold the style whose enum value is i, so the table's order and the enum's
        // order have to change together.
        for (std::size_t i = 0; i < table.size(); ++i) EXPECT_EQ(static_cast<std::size_t>(table[i].style), i);
    }
    const auto table = text_styles(classic_theme().sizes, "en");
    EXPECT_EQ(text_style(table, TextStyleKind::monospace).family, FontFamily::monospace);
    EXPECT_EQ(monospace_family_name, "monospace");
    for (const auto kind : {TextStyleKind::small, TextStyleKind::body, TextStyleKind::button, TextStyleKind::heading}) {
        EXPECT_EQ(text_style(table, kind).family, FontFamily::proportional);
    }
}

}  // namespace
}  // namespace harvel::ui::theme
