// The colour syntax of theme files and schemes, palette keys, control
// styles and icon styles.

#include <gtest/gtest.h>

#include "ui/theme/color_hex.h"
#include "ui/theme/files/colour_text.h"
#include "ui/theme/files/schemes.h"

namespace harvel::ui::theme {
namespace {

TEST(themefile_colours, palette_colour_texts) {
    struct Case {
        std::string_view text;
        std::optional<std::string> written;
    };
    // Unlike the scheme parser, this one takes eight digits and refuses three. A case without a
    // written form expects a refusal.
    const Case cases[] = {
        {"ff0000", "#ff0000"},       {"##ff0000", "#ff0000"}, {"  #FF0000 ", "#ff0000"},
        {"#f00", std::nullopt},      {"#00000080", "#00000080"}, {"#ffffff00", "#00000000"},
        {"#ff00zz", std::nullopt},   {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto colour = palette::parse_color(c.text);
        // Has to be an ASSERT: if a colour came back where none was expected, the comparison below
        // would dereference an empty optional.
        ASSERT_EQ(colour.has_value(), c.written.has_value()) << c.text;
        if (colour) {
            EXPECT_EQ(color_hex(*colour), *c.written) << c.text;
        }
    }
}

// Three digits are doubled, so "f80" is ff, 88, 00. Five digits and eight digits are both refused.
TEST(themefile_colours, scheme_colour_texts) {
    EXPECT_EQ(schemes::parse_color("f80"), rgb(0xff, 0x88, 0x00));
    EXPECT_EQ(schemes::parse_color(" #FFFFFF "), white);
    EXPECT_FALSE(schemes::parse_color("fffff"));
    EXPECT_FALSE(schemes::parse_color("#ffffff80"));
}

TEST(themefile_colours, palette_keys_exact) {
    Palette palette{};
    EXPECT_TRUE(set_palette_color(palette, "window", white));
    EXPECT_EQ(palette.window, white);
    for (std::string_view key : {"Window", " window", "segments.done", "dark"}) {
        // The copy shows that a refused key leaves the whole palette untouched, not just that it
        // returns false. Case and blanks count in a key.
        Palette before = palette;
        EXPECT_FALSE(set_palette_color(palette, key, black)) << key;
        EXPECT_EQ(palette, before) << key;
    }
}

// Style names are matched by exact case, and a style that one control takes may be refused for
// another. After the refusal, caption still holds 0.
TEST(themefile_colours, control_and_icon_styles) {
    Controls controls;
    EXPECT_TRUE(set_control_style(controls, "check", "aqua"));
    EXPECT_EQ(controls.check, 6);
    EXPECT_FALSE(set_control_style(controls, "check", "Aqua"));
    EXPECT_FALSE(set_control_style(controls, "caption", "fluent"));
    EXPECT_EQ(controls.caption, 0);
    EXPECT_EQ(parse_icon_style("colour"), IconMode::colour);
    EXPECT_EQ(parse_icon_style("accent"), IconMode::accent);
    EXPECT_FALSE(parse_icon_style("Mono"));
}

}  // namespace
}  // namespace harvel::ui::theme
