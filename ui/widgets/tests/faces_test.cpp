// Field, button and check faces read their looks, sizes and colours from
// the published theme: which parts each look paints, in which colours,
// with which radius, and strokes lying inside their rectangle.

#include <gtest/gtest.h>

#include <algorithm>

#include "paint_support.h"
#include "ui/theme/colour_math.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/paint/faces.h"
#include "ui/widgets/paint/fields.h"

namespace harvel::ui::widgets {
namespace {

using testing::publish_test_theme;

// Theme-file numbers of the looks.
constexpr std::uint8_t fluent = 0, luna = 2, aero = 3, aqua = 4;
constexpr std::uint8_t check_luna = 4, check_aero = 5, check_aqua = 6;

class Faces : public testing::DrawListTest {
protected:
    void use(const std::function<void(theme::Theme&)>& change) {
        publish_test_theme([&](theme::Theme& t) {
            t.sizes.radius = 3;
            t.sizes.radius_button = 4;
            t.sizes.radius_check = 2;
            t.sizes.border = 1;
            t.sizes.focus_line = 3;
            if (change) change(t);
        });
    }
    std::vector<PaintedItem> items(std::string_view kind) {
        std::vector<PaintedItem> out;
        std::copy_if(record().begin(), record().end(), std::back_inserter(out),
                     [&](const PaintedItem& i) { return i.kind == kind; });
        return out;
    }
    const theme::Palette& palette() { return theme::active_palette(); }
};

constexpr FaceColors face{theme::rgb(100, 0, 0), theme::rgb(0, 100, 0), theme::rgb(0, 0, 100)};

TEST_F(Faces, FieldStatesPickTheirColoursAndDisabledFramesMatchTheBottom) {
    use({});
    struct Case {
        FieldState state;
        theme::Colour theme::Palette::*fill, theme::Palette::*frame, theme::Palette::*bottom;
    };
    const Case cases[] = {
        {FieldState::normal, &theme::Palette::field, &theme::Palette::field_border, &theme::Palette::field_bottom},
        {FieldState::disabled, &theme::Palette::field_disabled, &theme::Palette::field_disabled_border,
         &theme::Palette::field_disabled_border},
        {FieldState::read_only, &theme::Palette::field_readonly, &theme::Palette::field_readonly_border,
         &theme::Palette::field_readonly_border},
    };
    for (const Case& c : cases) {
        clear();
        paint_field(painter(), {10, 10, 110, 32}, c.state);
        ASSERT_EQ(record().size(), 3u);
        EXPECT_EQ(record()[0].kind, "fill");
        EXPECT_EQ(record()[0].colour, palette().*c.fill);
        EXPECT_EQ(record()[1].kind, "stroke");
        EXPECT_EQ(record()[1].colour, palette().*c.frame);
        EXPECT_EQ(record()[2].rect, (Rect{13, 31, 107, 32}));  // inset by the radius
        EXPECT_EQ(record()[2].colour, palette().*c.bottom);
    }
}

TEST_F(Faces, StrokesLieInsideTheirRectangle) {
    use([](theme::Theme& t) { t.sizes.radius = 0; });
    // Square: four boxes whose outer pixels are the rectangle's own.
    paint_error_frame(painter(1.25f), {8, 8, 24, 16});
    const auto pixels = covered_pixels(1.25f);
    for (const auto& [pixel, colour] : pixels) {
        EXPECT_GE(pixel.first, 10);
        EXPECT_LT(pixel.first, 30);
        EXPECT_GE(pixel.second, 10);
        EXPECT_LT(pixel.second, 20);
        EXPECT_EQ(colour, palette().error);
    }
    EXPECT_TRUE(pixels.contains({10, 15}));
    EXPECT_TRUE(pixels.contains({29, 15}));
    EXPECT_FALSE(pixels.contains({11, 15}));  // one pixel thick

    // Rounded: ImGui centres its stroke on the path, the opaque core and a
    // one-pixel fringe each side, so its half-coverage edge lies half a width
    // out. The path runs half a width in: that edge is the rectangle's.
    use([](theme::Theme& t) { t.sizes.radius = 4; t.sizes.border = 2; });
    clear();
    list().Flags &= ~ImDrawListFlags_AntiAliasedLinesUseTex;  // plain geometry to measure
    paint_error_frame(painter(), {10, 10, 50, 30});
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const ImDrawVert& v : list().VtxBuffer) {
        x0 = std::min(x0, v.pos.x), x1 = std::max(x1, v.pos.x);
        y0 = std::min(y0, v.pos.y), y1 = std::max(y1, v.pos.y);
    }
    EXPECT_NEAR(x0, 9.5f, 0.05f);  // the fringe's outer edge: half a pixel past the rectangle
    EXPECT_NEAR(x1, 50.5f, 0.05f);
    EXPECT_NEAR(y0, 9.5f, 0.05f);
    EXPECT_NEAR(y1, 30.5f, 0.05f);
}

TEST_F(Faces, FieldFocusLooks) {
    // "line", straight: a three-point band stopping a point short of each side.
    use([](theme::Theme& t) { t.light.focus_line_straight = true; });
    paint_field_focus(painter(), {10, 10, 110, 32});
    ASSERT_EQ(record().size(), 1u);
    EXPECT_EQ(record()[0].rect, (Rect{11, 29, 109, 32}));
    EXPECT_EQ(record()[0].colour, palette().accent);

    // "line", following the corners: the whole rounded field, clipped to the band.
    use({});
    clear();
    paint_field_focus(painter(), {10, 10, 110, 32});
    ASSERT_EQ(record().size(), 1u);
    EXPECT_EQ(record()[0].kind, "fill");
    EXPECT_EQ(record()[0].rect, (Rect{10, 10, 110, 32}));
    const auto& commands = list().CmdBuffer;
    EXPECT_TRUE(std::any_of(commands.begin(), commands.end(), [](const ImDrawCmd& c) {
        return c.ElemCount > 0 && c.ClipRect.x == 10 && c.ClipRect.y == 29 && c.ClipRect.z == 110 &&
               c.ClipRect.w == 32;
    }));

    // "border" and "ring".
    use([](theme::Theme& t) { t.controls.field_focus = 1; });
    clear();
    paint_field_focus(painter(), {10, 10, 110, 32});
    EXPECT_EQ(items("stroke").at(0).colour, palette().accent);
    use([](theme::Theme& t) {
        t.controls.field_focus = 2;
        t.light.accent = theme::rgba(201, 100, 3, 255);
    });
    clear();
    paint_field_focus(painter(), {10, 10, 110, 32});
    EXPECT_EQ(items("stroke").at(0).colour, theme::rgba(101, 50, 2, 128));
}

TEST_F(Faces, ButtonRadiusByLookAndVariant) {
    struct Case {
        std::uint8_t look;
        FaceVariant variant;
        float height;
        float radius;
    };
    const Case cases[] = {
        {fluent, FaceVariant::push_button, 22, 3}, {luna, FaceVariant::push_button, 22, 4},
        {aero, FaceVariant::push_button, 22, 4},   {aqua, FaceVariant::push_button, 22, 11},  // a pill
        {aqua, FaceVariant::drop_down, 22, 3},     {fluent, FaceVariant::icon_button, 8, 2},
        {9, FaceVariant::push_button, 22, 3},  // an unknown look is flat
    };
    for (const Case& c : cases) {
        use([&](theme::Theme& t) { t.controls.button = c.look; });
        clear();
        EXPECT_EQ(paint_button_face(painter(), {0, 0, 80, c.height}, ButtonKind::normal, ButtonState::normal, face,
                                    c.variant),
                  c.radius)
            << int(c.look);
    }
}

TEST_F(Faces, FlatFacesDrawABottomLineIconButtonsOnlyFromFourteenPoints) {
    use({});
    paint_button_face(painter(), {0, 0, 80, 22}, ButtonKind::normal, ButtonState::normal, face,
                      FaceVariant::push_button);
    auto boxes = items("box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rect, (Rect{3, 21, 77, 22}));
    EXPECT_EQ(boxes[0].colour, face.bottom);

    clear();
    paint_button_face(painter(), {0, 0, 13, 13}, ButtonKind::normal, ButtonState::normal, face,
                      FaceVariant::icon_button);
    EXPECT_TRUE(items("box").empty());
    clear();
    paint_button_face(painter(), {0, 0, 14, 14}, ButtonKind::normal, ButtonState::normal, face,
                      FaceVariant::icon_button);
    boxes = items("box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rect, (Rect{3, 13, 11, 14}));  // inset by its radius min(3, floor(14 / 3))
}

TEST_F(Faces, LunaRingsByStateAndKind) {
    struct Case {
        ButtonKind kind;
        ButtonState state;
        theme::Colour glow;
        std::vector<theme::Colour> strokes;  // ring (if any), then frame
    };
    const theme::Colour glow = theme::rgb(9, 9, 99);
    use([&](theme::Theme& t) { t.controls.button = luna; t.light.button_glow = glow; });
    const theme::Colour border_key = palette().button_border;
    const Case cases[] = {
        {ButtonKind::normal, ButtonState::hot, glow, {glow, face.border}},
        {ButtonKind::default_button, ButtonState::normal, glow, {face.border, border_key}},
        {ButtonKind::default_button, ButtonState::pressed, glow, {face.border}},
        {ButtonKind::normal, ButtonState::normal, glow, {face.border}},
        {ButtonKind::normal, ButtonState::hot, 0, {face.border}},  // a clear glow draws no ring
    };
    for (const Case& c : cases) {
        use([&](theme::Theme& t) { t.controls.button = luna; t.light.button_glow = c.glow; });
        clear();
        paint_button_face(painter(), {0, 0, 80, 22}, c.kind, c.state, face, FaceVariant::push_button);
        std::vector<theme::Colour> strokes;
        for (const PaintedItem& i : items("stroke")) strokes.push_back(i.colour);
        EXPECT_EQ(strokes, c.strokes) << int(c.kind) << "/" << int(c.state);
        EXPECT_EQ(record().front().kind, "mesh");  // the gloss comes first
    }
}

TEST_F(Faces, CheckFacesPaintOnlyInTheGlossyLooks) {
    use([](theme::Theme& t) { t.controls.check = 0; });
    EXPECT_FALSE(paint_check_face(painter(), {0, 0, 13, 13}, true, ButtonState::normal, false));
    EXPECT_TRUE(record().empty());

    for (std::uint8_t look : {check_luna, check_aero, check_aqua}) {
        use([&](theme::Theme& t) { t.controls.check = look; });
        clear();
        EXPECT_TRUE(paint_check_face(painter(), {0, 0, 13, 13}, true, ButtonState::normal, false)) << int(look);
        EXPECT_FALSE(items("polyline").empty()) << "the tick, look " << int(look);
    }
}

TEST_F(Faces, CheckMarksTakeTheirLooksColours) {
    // aqua, radio on: the fill becomes the on colour and the mark is a
    // plain dot of 2.5 at the centre in "check.mark".
    use([](theme::Theme& t) { t.controls.check = check_aqua; });
    paint_check_face(painter(), {0, 0, 13, 13}, true, ButtonState::hot, true);
    const auto circles = items("circle");
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_EQ(circles[0].rect, (Rect{4, 4, 9, 9}));
    EXPECT_EQ(circles[0].colour, palette().check_mark);
    EXPECT_EQ(items("stroke").at(0).colour, theme::shift_lightness(palette().check_on_hot, -0.15f));

    // aero, box on and disabled: the tick in "check.on.disabled".
    use([](theme::Theme& t) { t.controls.check = check_aero; });
    clear();
    paint_check_face(painter(), {0, 0, 13, 13}, true, ButtonState::disabled, false);
    EXPECT_EQ(items("polyline").at(0).colour, palette().check_on_disabled);
    EXPECT_EQ(items("fill").at(0).colour, palette().field);

    // luna, hot, off: two glow strokes inside the frame, no mark.
    use([](theme::Theme& t) { t.controls.check = check_luna; });
    clear();
    paint_check_face(painter(), {0, 0, 13, 13}, false, ButtonState::hot, false);
    const auto strokes = items("stroke");
    ASSERT_EQ(strokes.size(), 3u);
    EXPECT_EQ(strokes[0].colour, palette().button_glow);
    EXPECT_EQ(strokes[2].colour, palette().check_border_hot);
    EXPECT_TRUE(items("polyline").empty());
}

}  // namespace
}  // namespace harvel::ui::widgets
