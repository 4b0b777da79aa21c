// The theme's icons as textures with their tints: the tint of each kind,
// the palette colour un-premultiplied before the icon is made, and the
// icons drawn on the headless harness in "text" or "icon.disabled", read
// back from the painter's record and the images the renderer was given.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "ui/iconset/icon_set.h"
#include "ui/iconset/icon_texture.h"
#include "ui/iconset/theme_icon.h"
#include "ui/memory/widget_ui.h"
#include "ui/testing/headless_window.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"

namespace harvel::ui::themeicons {
namespace {

using theme::rgba;

TEST(themeicons_tint, TintOfEachKind) {
    // Already multiplied by its alpha, as the tints are: no channel exceeds 128.
    const theme::Colour half = rgba(100, 50, 25, 128);
    struct Case {
        IconKind kind;
        theme::Colour colour;
        bool enabled;
        theme::Colour tint;
    };
    // A tint multiplies the texture. A picture has its own colours, so it gets white, or white at
    // 0x73 of 255 when disabled. A recoloured icon already holds the colour and needs just its
    // alpha, here 128 in all four channels. A mask is white, so its tint is the colour itself. For
    // the last two kinds enabled changes nothing, as the caller has already chosen the colour.
    const Case cases[] = {
        {IconKind::picture, half, true, theme::white},
        {IconKind::picture, half, false, rgba(0x73, 0x73, 0x73, 0x73)},
        {IconKind::recoloured, half, true, rgba(128, 128, 128, 128)},
        {IconKind::recoloured, theme::rgb(1, 2, 3), false, theme::white},
        {IconKind::mask, half, true, half},
        {IconKind::mask, half, false, half},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tint_for(c.kind, c.colour, c.enabled), c.tint) << static_cast<int>(c.kind) << " " << c.enabled;
}

TEST(themeicons_tint, PaletteColoursAreUnpremultiplied) {
    // In the first row red is 100 × 255 / 128 + 0.5 = 199.7, cut to 199. In the clamped row 200 ×
    // 255 / 100 = 510 becomes 255, while 1 gives 2.55 + 0.5 = 3.05 and so 3. Alpha 0 is a case of
    // its own because it cannot be divided by.
    const std::pair<theme::Colour, Rgb> cases[] = {
        {rgba(100, 50, 25, 128), {199, 100, 50}},  // channel × 255 / alpha + 0.5, cut
        {rgba(10, 20, 30, 255), {10, 20, 30}},
        {rgba(7, 8, 9, 0), {7, 8, 9}},          // as it is at alpha 0
        {rgba(200, 1, 0, 100), {255, 3, 0}},    // clamped
        {rgba(64, 64, 64, 64), {255, 255, 255}},
    };
    for (const auto& [colour, expected] : cases) EXPECT_EQ(unpremultiply(colour), expected) << std::hex << colour;
    EXPECT_EQ(colour_text({199, 100, 50}), "#c76432");
}

// Gives an empty vector when the file cannot be opened; SetUp checks for that.
std::vector<std::uint8_t> adwaita(std::string_view file) {
    std::ifstream in("/usr/share/icons/Adwaita/" + std::string(file), std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A set of real icons of each kind made the theme's, a palette with known
// "text" and "icon.disabled", and a renderer stand-in that keeps each
// image it is given.
class themeicons_draw : public ::testing::Test {
protected:
    static constexpr std::string_view set_name = "tint-test";
    // Differs from the disabled colour in every channel, so a mix-up of the two shows. Both are
    // opaque, which is why recoloured icons get a plain white tint in these tests.
    static constexpr theme::Colour text = theme::rgb(0x20, 0x60, 0xa0);
    static constexpr theme::Colour disabled = theme::rgb(0x90, 0x50, 0x30);

    void SetUp() override {
        std::vector<FoundFile> found;
        // The names choose the kind: without "-symbolic" the file is a picture, with it an SVG is
        // recoloured and a PNG becomes a mask. Drawing asks for the name without suffix or
        // extension, such as "ft-text".
        for (auto [file, name] : {std::pair{"16x16/mimetypes/image-x-generic.png", "ft-image.png"},
                                  {"scalable/mimetypes/text-x-generic-symbolic.svg", "ft-text-symbolic.svg"},
                                  {"16x16/mimetypes/package-x-generic-symbolic.symbolic.png", "ft-archive-symbolic.png"}}) {
            found.push_back({name, 16, adwaita(file)});
            // A fatal failure here makes GoogleTest skip the test body, but TearDown still runs.
            ASSERT_FALSE(found.back().content.empty()) << file << ": adwaita-icon-theme is installed by scripts/setup";
        }
        register_set(std::string(set_name), std::make_shared<const IconSet>(build_icon_set(std::move(found), false)));
        publish_colours(text, disabled);
        widgets::image_store().set_texture_hooks(
            {.upload = [this](const widgets::DecodedImage& image) -> std::optional<ImTextureID> {
                 // Keeps a copy of the image, so the tests can inspect its pixels after the frame.
                 // The id is the count after adding, so the first is 1 and no texture gets 0.
                 uploaded.push_back(image);
                 return reinterpret_cast<ImTextureID>(uploaded.size());
             },
             .release = [](ImTextureID) {}});
    }
    void TearDown() override {
        // Textures are dropped while the hooks are still set, and the hooks are then cleared
        // because the upload one holds a pointer to this fixture, which is about to be destroyed.
        widgets::image_store().drop_textures();
        widgets::image_store().set_texture_hooks({});
        theme::publish(original);
    }

    void publish_colours(theme::Colour text_colour, theme::Colour disabled_colour) {
        // Starts from the saved theme and not the current one, so a second call within a test
        // carries nothing over from the first.
        theme::Theme t = original;
        t.icon_set = std::string(set_name);
        // Both palettes get the colours, so the results do not depend on whether dark mode is on.
        for (theme::Palette* palette : {&t.light, &t.dark}) {
            palette->text = text_colour;
            palette->icon_disabled = disabled_colour;
        }
        theme::publish(t);
    }

    // Draws one icon in a frame; the record of what was painted.
    widgets::PaintRecord draw_one(std::string_view name, bool enabled, bool* drawn = nullptr) {
        ui::testing::HeadlessWindow window(100, 100);
        widgets::PaintRecord record;
        window.frame([&](host::Ui& host_ui) {
            memory::WidgetUi ui(host_ui, nullptr, &record);
            // The rectangle runs from 10 to 26, so the icon is 16 wide, the size the set's files
            // were registered under.
            const bool result = draw(ui, ui.painter(), name, {10, 10, 26, 26}, enabled);
            if (drawn) *drawn = result;
        });
        return record;
    }

    // The colour of the made image's most opaque pixel, unpremultiplied.
    static Rgb solid_colour(const widgets::DecodedImage& image) {
        // Here i walks the alpha bytes while best is the offset of a pixel's first byte, hence the
        // 3 added and taken away. The first of equally opaque pixels wins. The most opaque one is
        // used because dividing by a small alpha magnifies rounding: at alpha 4 one step of a
        // channel becomes about 64.
        std::size_t best = 0;
        for (std::size_t i = 3; i < image.rgba.size(); i += 4)
            if (image.rgba[i] > image.rgba[best + 3]) best = i - 3;
        return unpremultiply(rgba(image.rgba[best], image.rgba[best + 1], image.rgba[best + 2], image.rgba[best + 3]));
    }

    // Initialised when the fixture is constructed, before SetUp publishes the test theme, so it
    // holds what TearDown must restore.
    const theme::Theme original = theme::current();
    std::vector<widgets::DecodedImage> uploaded;
};

TEST_F(themeicons_draw, ColourPicturesKeepTheirColoursAndFadeWhenDisabled) {
    for (bool enabled : {true, false}) {
        const auto record = draw_one("ft-image", enabled);
        ASSERT_EQ(record.size(), 1u);
        EXPECT_EQ(record[0].kind, "image");
        EXPECT_EQ(record[0].text, "ft-image");
        EXPECT_EQ(record[0].rect, (widgets::Rect{10, 10, 26, 26}));
        EXPECT_EQ(record[0].colour, enabled ? theme::white : theme::rgba(0x73, 0x73, 0x73, 0x73));
    }
    // Both states share one upload because the fading is done by the tint alone.
    ASSERT_EQ(uploaded.size(), 1u) << "one texture for both";
    EXPECT_NE(solid_colour(uploaded[0]), (Rgb{0x20, 0x60, 0xa0}));
}

TEST_F(themeicons_draw, OneColourSvgsAreMadeInTextOrIconDisabled) {
    for (bool enabled : {true, false}) {
        const auto record = draw_one("ft-text", enabled);
        ASSERT_EQ(record.size(), 1u);
        EXPECT_EQ(record[0].colour, theme::white) << "already in the colour: white of its alpha";
    }
    // The colour is part of the pixels here, so each state needs its own image. They arrive in the
    // order of the loop, enabled first.
    ASSERT_EQ(uploaded.size(), 2u);
    EXPECT_EQ(uploaded[0].width, 16);
    EXPECT_EQ(solid_colour(uploaded[0]), (Rgb{0x20, 0x60, 0xa0}));
    EXPECT_EQ(solid_colour(uploaded[1]), (Rgb{0x90, 0x50, 0x30}));
}

TEST_F(themeicons_draw, OneColourPngsAreWhiteAndTintedWithTheColour) {
    const auto record = draw_one("ft-archive", false);
    ASSERT_EQ(record.size(), 1u);
    // The disabled colour shows up in the tint while the uploaded pixels stay white, the reverse
    // of the recoloured SVG.
    EXPECT_EQ(record[0].colour, disabled);
    ASSERT_EQ(uploaded.size(), 1u);
    EXPECT_EQ(solid_colour(uploaded[0]), (Rgb{255, 255, 255}));
}

TEST_F(themeicons_draw, HalfTransparentTextIsUnpremultipliedBeforeTheIconIsMade) {
    publish_colours(rgba(100, 50, 25, 128), disabled);
    const auto record = draw_one("ft-text", true);
    ASSERT_EQ(record.size(), 1u);
    // The alpha is applied once, by the tint: the image holds red 199, and 199 × 128 / 255 is
    // about 100, the palette's premultiplied red.
    EXPECT_EQ(record[0].colour, rgba(128, 128, 128, 128));
    ASSERT_EQ(uploaded.size(), 1u);
    const Rgb made = solid_colour(uploaded[0]);
    EXPECT_NEAR(made.red, 199, 1);
    EXPECT_NEAR(made.green, 100, 1);
    EXPECT_NEAR(made.blue, 50, 1);
}

TEST_F(themeicons_draw, NothingIsDrawnWithoutTheIconOrTheSet) {
    // Starts as true so that the check below passes only if draw really reported false.
    bool drawn = true;
    EXPECT_TRUE(draw_one("ft-video", true, &drawn).empty());
    EXPECT_FALSE(drawn);
    theme::Theme t = theme::current();
    // With no set named in the theme, even an icon that was registered in SetUp must not be found.
    t.icon_set.reset();
    theme::publish(t);
    EXPECT_TRUE(draw_one("ft-image", true, &drawn).empty());
    EXPECT_FALSE(drawn);
    EXPECT_FALSE(texture("ft-image", 16, text, true));
}

TEST_F(themeicons_draw, CallersColourDrawsOneColourIcons) {
    // The caption buttons pick their own glyph colour.
    ui::testing::HeadlessWindow window(100, 100);
    widgets::PaintRecord record;
    window.frame([&](host::Ui& host_ui) {
        memory::WidgetUi ui(host_ui, nullptr, &record);
        // Uses the one-colour PNG because its tint is the colour itself, so the caller's value
        // appears unchanged in the record. The recoloured SVG would have recorded white.
        EXPECT_TRUE(paint_theme_icon(ui.painter(), "ft-archive", {0, 0, 16, 16}, theme::rgb(1, 2, 3)));
    });
    ASSERT_EQ(record.size(), 1u);
    EXPECT_EQ(record[0].colour, theme::rgb(1, 2, 3));
}

}  // namespace
}  // namespace harvel::ui::themeicons
