// Palettes derived from seeds: their golden dumps, the rules that differ
// between light and dark, every contrast floor for random seeds, and the
// high-contrast form reading each value before it changes.

#include <gtest/gtest.h>

#include <random>

#include "ui/theme/color_hex.h"
#include "ui/theme/colour_math.h"
#include "ui/theme/derive_palette.h"
#include "ui/theme/tests/seed_sets.h"
#include "ui/theme/tests/theme_toml.h"

namespace harvel::ui::theme {
namespace {

using testing::dark_seeds;
using testing::light_seeds;

TEST(DerivePalette, TwoSeedSetsWriteOutAsTheirGoldenDumps) {
    const auto light = testing::palette_toml(derive_palette(light_seeds));
    const auto dark = testing::palette_toml(derive_palette(dark_seeds));
    EXPECT_EQ(light, testing::golden("derived_light.toml", light));
    EXPECT_EQ(dark, testing::golden("derived_dark.toml", dark));
}

TEST(DerivePalette, DarkAndLightBackgroundsShapeButtonsAndEtchesApart) {
    const Palette dark = derive_palette(dark_seeds);
    const Colour b = dark_seeds.background;
    const Colour t = dark_seeds.text;
    EXPECT_TRUE(dark.dark);
    EXPECT_TRUE(dark.tree_chevrons);
    EXPECT_FALSE(dark.focus_line_straight);
    EXPECT_FALSE(dark.access_keys_always);
    EXPECT_EQ(dark.button, mix_colors_oklab(b, t, 0.06f));
    // The button lies 6% of the way from background to text. The negative share then steps back
    // from the text, which is why the contrast checked next must grow.
    EXPECT_EQ(dark.button_pressed, mix_colors_oklab(dark.button, t, -0.02f));
    EXPECT_GT(contrast_ratio(dark.button_pressed, t), contrast_ratio(dark.button, t))
        << "a pressed dark button moves away from the text";
    EXPECT_EQ(dark.etch_light, mix_colors_oklab(b, t, 0.08f));
    // The dark seeds must carry a selection, since the optional is read without a test. The light
    // seeds must have none for the fallback checked below.
    EXPECT_EQ(dark.selection, *dark_seeds.selection) << "a selection seed is used as it is";

    const Palette light = derive_palette(light_seeds);
    EXPECT_FALSE(light.dark);
    EXPECT_FALSE(light.tree_chevrons);
    // A light button mixes surface and background and leaves the text out, unlike the dark one.
    EXPECT_EQ(light.button, mix_colors_oklab(light_seeds.surface, light_seeds.background, 0.15f));
    EXPECT_EQ(light.button_pressed, mix_colors_oklab(light.button, light_seeds.text, 0.03f));
    EXPECT_EQ(light.etch_light, mix_colors_oklab(light_seeds.background, white, 0.8f));
    EXPECT_EQ(light.selection, light.accent) << "without a seed the selection is the raised accent";
    // The accent is raised to 3:1 against the background before the selection takes it over, so
    // the selection follows the raised colour, not the seed.
    EXPECT_EQ(light.accent, ensure_contrast(light_seeds.accent, light_seeds.background, 3));
}

TEST(DerivePalette, TranslucentKeysArePremultipliedAndTheFixedOnesHoldTheirValues) {
    const Palette p = derive_palette(light_seeds);
    EXPECT_EQ(p.list_marquee, with_alpha(p.accent, 64));
    // The colours are mixed while opaque, and the alpha of 160 is applied last. Mixing
    // premultiplied channels instead would give another colour.
    EXPECT_EQ(p.list_drag_ghost, with_alpha(mix_colors_oklab(light_seeds.surface, light_seeds.text, 0.4f), 160));
    EXPECT_EQ(p.caption_hot, with_alpha(light_seeds.text, 16));
    EXPECT_EQ(p.caption_pressed, with_alpha(light_seeds.text, 10));
    // From here to the button glow the values do not depend on the seeds.
    EXPECT_EQ(p.flag_edge, rgba(0, 0, 0, 40));
    EXPECT_EQ(p.caption_close, rgb(196, 43, 28));
    EXPECT_EQ(p.chip_torrent, rgb(126, 79, 208));
    EXPECT_EQ(p.button_glow, transparent);
    // These three toolkit colours repeat other palette entries. The window border does so only in
    // the ordinary form: high contrast sets it to the text colour.
    EXPECT_EQ(p.toolkit_widget, p.grid);
    EXPECT_EQ(p.toolkit_faint, p.check);
    EXPECT_EQ(p.toolkit_window_border, p.selection_inactive);
}

// The draws are made as int because the standard distribution does not accept 8-bit types.
Colour random_colour(std::mt19937& random) {
    std::uniform_int_distribution<int> byte(0, 255);
    return rgb(static_cast<std::uint8_t>(byte(random)), static_cast<std::uint8_t>(byte(random)),
               static_cast<std::uint8_t>(byte(random)));
}

// About half the seed sets get a selection, so both the seeded selection and the fallback to the
// accent are exercised. The draws share one generator, so adding or moving a seed changes the
// colours of the later rounds too.
Seeds random_seeds(std::mt19937& random) {
    Seeds seeds;
    if (random() % 2) seeds.selection = random_colour(random);
    for (Colour* seed : {&seeds.background, &seeds.surface, &seeds.header, &seeds.text, &seeds.accent, &seeds.error,
                         &seeds.warning, &seeds.success}) {
        *seed = random_colour(random);
    }
    return seeds;
}

struct Floor {
    const char* key;
    Colour Palette::*field;
    Colour Palette::*against;  // none: white
    float ratio;
};

// Each row names the colour, the face it is drawn on and the least ratio between them; the key
// only labels failures. The face matters: disabled menu text is measured against the field here,
// but the high-contrast test below measures it against the menu.
const Floor floors[] = {
    {"accent", &Palette::accent, &Palette::window, 3},
    {"link", &Palette::link, &Palette::window, 4.5f},
    {"text.muted", &Palette::text_muted, &Palette::window, 4.5f},
    {"text.disabled", &Palette::text_disabled, &Palette::window, 2.5f},
    {"error", &Palette::error, &Palette::window, 4.5f},
    {"warning", &Palette::warning, &Palette::window, 4.5f},
    {"success", &Palette::success, &Palette::window, 4.5f},
    {"menu.text.disabled", &Palette::menu_text_disabled, &Palette::field, 2.5f},
    {"field.bottom", &Palette::field_bottom, &Palette::field, 3},
    {"scroll.thumb", &Palette::scroll_thumb, &Palette::scroll_track, 3},
    {"meter.fill", &Palette::meter_fill, &Palette::field, 3},
    {"selection.focus", &Palette::selection_focus, &Palette::selection, 3},
    {"chip.web", &Palette::chip_web, nullptr, 3},
};

TEST(DerivePalette, EveryFlooredKeyReadsAtItsRatioOrEndsAtWhiteOrBlack) {
    // A fixed start value gives the same seeds on each run of a build, so the round number in a
    // failure is enough to find the case again.
    std::mt19937 random(201);
    for (int round = 0; round < 500; ++round) {
        const Seeds seeds = random_seeds(random);
        const Palette p = derive_palette(seeds);
        for (const auto& floor : floors) {
            const Colour colour = p.*floor.field;
            // A null member pointer must not be applied to the palette, so it is tested first and
            // white takes its place.
            const Colour face = floor.against ? p.*floor.against : white;
            const bool reads = contrast_ratio(colour, face) >= floor.ratio;
            // White or black passes below the floor because the search picks its direction from
            // the background's lightness, not from the better ratio. Over #808080 it goes towards
            // white, where the ratio ends at 1.05 / 0.266 = 3.95, short of the 4.5 a link asks
            // for.
            EXPECT_TRUE(reads || colour == white || colour == black)
                << floor.key << " " << color_hex(colour) << " on " << color_hex(face) << " in round " << round;
        }
    }
}

TEST(HighContrast, EachStepReadsThePaletteAsTheStepsBeforeLeftIt) {
    std::mt19937 random(4);
    for (int round = 0; round < 200; ++round) {
        // The change is made in place, so the untouched palette is kept to compute the expected
        // values from.
        const Palette before = derive_palette(random_seeds(random));
        Palette p = before;
        apply_high_contrast(p);

        EXPECT_EQ(p.field_border, before.text);
        EXPECT_EQ(p.toolkit_window_border, before.text);
        EXPECT_EQ(p.segments_border, before.text);
        EXPECT_EQ(p.tree_lines, mix_colors_oklab(before.window, before.text, 0.45f));
        EXPECT_EQ(p.focus_ring, before.accent);
        // Raising starts from the derived muted colour, not from the text seed, so a colour that
        // already reaches 7:1 stays as it was.
        EXPECT_EQ(p.text_muted, ensure_contrast(before.text_muted, before.window, 7));
        EXPECT_EQ(p.scroll_thumb, before.text);
        EXPECT_EQ(p.scroll_thumb_pressed, before.accent);
        EXPECT_EQ(p.text_disabled, ensure_contrast(before.text_disabled, before.window, 4.5f));
        EXPECT_EQ(p.menu_text_disabled, ensure_contrast(before.menu_text_disabled, before.menu, 4.5f));
        // The right side is the changed palette on purpose. The icon and chevron must be set after
        // the disabled text is raised; setting them earlier would leave them with the weaker
        // colour.
        EXPECT_EQ(p.icon_disabled_end, p.text_disabled) << "the new disabled text, not the old";
        EXPECT_EQ(p.chevron_disabled, p.text_disabled);
        // Pressed and open faces are mixed towards the accent here, where the ordinary dark and
        // light buttons use the text.
        EXPECT_EQ(p.button_pressed, mix_colors_oklab(before.button, before.accent, 0.35f));
        EXPECT_EQ(p.menubar_open, mix_colors_oklab(before.menubar, before.accent, 0.4f));
        // The window face must stay put, since the raised text colours above were measured against
        // it.
        EXPECT_EQ(p.window, before.window);
        EXPECT_EQ(p.segments_done, before.segments_done);
    }
}

}  // namespace
}  // namespace harvel::ui::theme
