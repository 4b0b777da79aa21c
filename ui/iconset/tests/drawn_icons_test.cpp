// The drawn two-colour icons: the template's text, the colour pairs by
// state and style, the images' URIs and the cache's keys, and every icon
// rasterising to something visible.

#include <gtest/gtest.h>

#include <algorithm>

#include "ui/iconset/drawn/drawn_icons.h"
#include "ui/theme/color_hex.h"
#include "ui/theme/colour_math.h"
#include "ui/theme/theme.h"
#include "ui/widgets/images/decode_image.h"

namespace harvel::ui::icons {
namespace {

using theme::IconMode;

// Lets a loop over row numbers reach every icon, which relies on the enumerators running from 0
// without gaps.
DrawnIcon icon(std::size_t row) { return static_cast<DrawnIcon>(row); }

// The head, the two stops and the body are checked apart, so a failure tells which part of the
// template changed. The colours are passed in as text and must come out in the order given, the
// first at offset 0.
TEST(DrawnIcons, TheTemplateCarriesTheStopsInOrderAroundTheBody) {
    const std::string text = svg_text(DrawnIcon::add_url, "#9ad9b0", "#7fb4c0");
    EXPECT_TRUE(text.starts_with(R"x(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 24 24")x"
                                 R"x( fill="none" stroke="url(#g)" stroke-width="1.5" stroke-linecap="round")x"
                                 R"x( stroke-linejoin="round"><defs><linearGradient id="g")x"
                                 R"x( gradientUnits="userSpaceOnUse" x1="2" y1="2" x2="22" y2="22">)x"))
        << text;
    EXPECT_NE(text.find(R"x(<stop offset="0" stop-color="#9ad9b0"/><stop offset="1" stop-color="#7fb4c0"/>)x"),
              std::string::npos);
    EXPECT_TRUE(text.ends_with(R"x(<path d="M9.5 2.5h5v7h7v5h-7v7h-5v-7h-7v-5h7z"/></svg>)x")) << text;
    // A second icon, with two shapes in its body, shows that the body follows the id while the
    // closing tag stays.
    EXPECT_TRUE(svg_text(DrawnIcon::stop, "#000000", "#ffffff")
                    .ends_with(R"x(<circle cx="12" cy="12" r="10"/><rect x="8.5" y="8.5" width="7" height="7" rx="1.5"/></svg>)x"));
    // Two ids may share one drawing: with the same colours their texts are equal to the last byte.
    EXPECT_EQ(svg_text(DrawnIcon::resume, "#101010", "#202020"), svg_text(DrawnIcon::page_downloads, "#101010", "#202020"));
}

// The dark palette starts as a copy of the light one and changes three colours. Its end colour for
// disabled icons is therefore still the light one's, which is why the last case expects #505050
// paired with #a0a0a0.
TEST(DrawnIcons, ColoursFollowStateAndStyleTheTablesPairsNever) {
    theme::Palette light = theme::classic_theme().light;
    light.text = theme::rgb(0x20, 0x20, 0x20);
    light.accent = theme::rgb(0x00, 0x78, 0xd4);
    light.icon_disabled = theme::rgb(0x90, 0x90, 0x90);
    light.icon_disabled_end = theme::rgb(0xa0, 0xa0, 0xa0);
    theme::Palette dark = light;
    // The window is set as well because the enabled colour style depends on it: on this dark face
    // the grey pair is used as it stands, while on a light one it is darkened.
    dark.window = theme::rgb(0x39, 0x39, 0x39);
    dark.text = theme::rgb(0xf0, 0xf0, 0xf0);
    dark.icon_disabled = theme::rgb(0x50, 0x50, 0x50);

    const struct {
        bool enabled;
        IconMode style;
        const theme::Palette* palette;
        StopColours expected;
    } cases[] = {
        {true, IconMode::colour, &dark, {"#e2e2e2", "#b4b4b4"}},
        {true, IconMode::mono, &light, {"#202020", "#202020"}},
        {true, IconMode::mono, &dark, {"#f0f0f0", "#f0f0f0"}},
        {true, IconMode::accent, &light, {"#0078d4", "#0078d4"}},
        {false, IconMode::colour, &light, {"#909090", "#a0a0a0"}},
        {false, IconMode::accent, &dark, {"#505050", "#a0a0a0"}},
    };
    for (const auto& c : cases) {
        // The same icon serves every row, so differences in the result come from the state, the
        // style and the palette alone.
        const DrawnKey key = drawn_key(DrawnIcon::resume, c.enabled, c.style, *c.palette);
        EXPECT_EQ(stop_colors(key), c.expected) << c.enabled << int(c.style);
    }
    // On a light face the grey pair is darkened until it reads, so that an
    // enabled Resume is darker than a disabled one, never paler.
    for (const DrawnIcon id : {DrawnIcon::resume, DrawnIcon::stop, DrawnIcon::stop_all, DrawnIcon::delete_one}) {
        const DrawnKey key = drawn_key(id, true, IconMode::colour, light);
        // Both ends of the gradient are held to the ratio, since a readable first colour could
        // still fade into a second that is too pale.
        EXPECT_GE(theme::contrast_ratio(key.first, light.window), 4.5F) << int(id);
        EXPECT_GE(theme::contrast_ratio(key.second, light.window), 4.5F) << int(id);
        // Lower luminance is darker. This compares the enabled icon with the disabled one, which
        // the contrast with the window alone would not settle.
        EXPECT_LT(theme::relative_luminance(key.first), theme::relative_luminance(light.icon_disabled)) << int(id);
        // Seven characters are the # and six digits; anything color_hex writes after them is cut
        // off before the comparison.
        EXPECT_EQ(stop_colors(key).first, theme::color_hex(key.first).substr(0, 7)) << int(id);
    }
    // Otherwise in the colour style the key holds no palette colour: every
    // theme shares one image per enabled id.
    EXPECT_EQ(drawn_key(DrawnIcon::options, true, IconMode::colour, light),
              drawn_key(DrawnIcon::options, true, IconMode::colour, dark));
}

// The URI is made up of the icon's name, on or off, and the two colours without their #. The bytes
// behind it must be the template filled with the same two colours, so the URI and the picture
// cannot drift apart.
TEST(DrawnIcons, TheUriNamesTheIconItsStateAndBothColours) {
    const theme::Palette& palette = theme::classic_theme().light;
    const DrawnImage on = load(drawn_key(DrawnIcon::add_url, true, IconMode::colour, palette));
    EXPECT_EQ(on.uri, "bytes://qrv/toolbar/add-url-on-9ad9b07fb4c0.svg");
    const std::string text(on.bytes->begin(), on.bytes->end());
    EXPECT_EQ(text, svg_text(DrawnIcon::add_url, "#9ad9b0", "#7fb4c0"));
    // A second request is the cached image itself.
    EXPECT_EQ(load(drawn_key(DrawnIcon::add_url, true, IconMode::colour, palette)).bytes, on.bytes);

    // The key's colours are overwritten by hand to show that the URI follows the key and not the
    // palette. With 1, 2 and 3 the first must read 010203: the two colours stand together without
    // a separator, so each needs its leading zeros.
    DrawnKey off = drawn_key(DrawnIcon::stop_queue, false, IconMode::colour, palette);
    off.first = theme::rgb(1, 2, 3);
    off.second = theme::rgb(0xaa, 0xbb, 0xcc);
    EXPECT_EQ(load(off).uri, "bytes://qrv/toolbar/stop-queue-off-010203aabbcc.svg");
}

TEST(DrawnIcons, EveryIconRasterisesVisiblyAtEachSize) {
    for (std::size_t row = 0; row < drawn_icon_count; ++row) {
        const std::string text = svg_text(icon(row), "#3d8ee6", "#2bb3a3");
        // Steps over the 7 characters of </defs> to where the icon's own shapes begin.
        const std::size_t body = text.find("</defs>") + 7;
        // The 6 taken off are the closing </svg>, which leaves the length of the shapes alone. The
        // limits below catch a body that is nearly empty or that has run into another.
        const std::size_t length = text.size() - body - 6;
        EXPECT_GE(length, 48u) << drawn_icon_name(icon(row));
        EXPECT_LE(length, 370u) << drawn_icon_name(icon(row));
        // The span borrows the text's memory, so the string has to live through all three sizes.
        const std::span bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        for (int size : {16, 24, 32}) {
            const auto image = widgets::decode_image(bytes, size);
            ASSERT_TRUE(image) << drawn_icon_name(icon(row)) << " at " << size;
            EXPECT_EQ(image->width, size);
            std::size_t covered = 0;
            // Each comparison adds 0 or 1, which counts the pixels with any alpha.
            for (std::size_t i = 3; i < image->rgba.size(); i += 4) covered += image->rgba[i] > 0;
            // More pixels than one full row must be covered: at 16 that is at least 17 of 256, so
            // a stray dot or a single hairline does not pass.
            EXPECT_GT(covered, static_cast<std::size_t>(size)) << drawn_icon_name(icon(row)) << " at " << size;
        }
    }
    // Some drawn icons have a counterpart among the names of the icon sets and some have none; one
    // of each is checked.
    EXPECT_EQ(set_icon_name(DrawnIcon::stop_queue), "tb-stop-queue");
    EXPECT_EQ(set_icon_name(DrawnIcon::drag_out), std::nullopt);
}

}  // namespace
}  // namespace harvel::ui::icons
