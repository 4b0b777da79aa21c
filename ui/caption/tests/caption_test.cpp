// The caption bar: where the buttons, the icon and the title go in each
// look and direction, what a lit, pressed, disabled or maximized button
// paints and reports, and which colours an unfocused window keeps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "i18n/ui_locale.h"
#include "memory_support.h"
#include "ui/caption/caption_bar.h"
#include "ui/caption/caption_glyph.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/gradient.h"

namespace harvel::ui::caption {
namespace {

using namespace memory::testing;
using ui::testing::HeadlessWindow;
using widgets::PaintedItem;

// The values are the indices caption_style_of switches on, so the order must match its cases;
// system has no case there and takes the default row.
enum Look : std::uint8_t { system = 0, metro, adwaita, breeze, luna, aero, aqua };

// Close comes first and so gets the outermost slot; the tests below rely on index 0 being Close
// and 1 Maximize.
const CaptionButton three[] = {{CaptionKind::close, true}, {CaptionKind::maximize, true}, {CaptionKind::minimize, true}};

TEST(CaptionPlaces, SlotsRunInwardsFromTheOuterEdge) {
    const Rect bar{0, 0, 600, 32};
    const CaptionPlaces ltr = caption_places(caption_style_of(system), bar, three, false);
    // No margin and 46 per slot: the first runs from 600 - 46 = 554 to the edge, and each next one
    // ends where the last began.
    EXPECT_EQ(ltr.slots, (std::vector<Rect>{{554, 0, 600, 32}, {508, 0, 554, 32}, {462, 0, 508, 32}}));
    EXPECT_EQ(ltr.icon, (Rect{0, 0, 32, 32}));
    EXPECT_EQ(ltr.title_room, 418);

    const CaptionPlaces rtl = caption_places(caption_style_of(system), bar, three, true);
    EXPECT_EQ(rtl.slots, (std::vector<Rect>{{0, 0, 46, 32}, {46, 0, 92, 32}, {92, 0, 138, 32}}));
    EXPECT_EQ(rtl.icon, (Rect{568, 0, 600, 32}));

    // Aero: a wide Close, narrow others, six points in from the edge.
    const CaptionPlaces glossy = caption_places(caption_style_of(aero), bar, three, false);
    // The margin shifts the first slot to end at 600 - 6 = 594; Close takes 46 from there and the
    // others 27 each.
    EXPECT_EQ(glossy.slots, (std::vector<Rect>{{548, 0, 594, 32}, {521, 0, 548, 32}, {494, 0, 521, 32}}));
    EXPECT_EQ(glossy.buttons, 6 + 46 + 27 + 27);

    // No icon: an empty area at the top-left, the title 12 points in.
    const CaptionPlaces bare = caption_places(caption_style_of(adwaita), {10, 5, 300, 37}, three, true);
    // The bar starts at (10, 5) to show that the empty area follows the bar's origin, and it stays
    // at the left even though this layout is mirrored.
    EXPECT_EQ(bare.icon, (Rect{10, 5, 10, 5}));
    EXPECT_EQ(bare.title_start, 12);
    EXPECT_EQ(bare.title_room, 290 - 12 - (4 + 90) - 12);
    // 100 - 32 - 138 - 12 is negative, so the room stops at zero.
    EXPECT_EQ(caption_places(caption_style_of(system), {0, 0, 100, 32}, three, false).title_room, 0);
}

TEST(CaptionPlaces, ACentredTitleStaysBetweenTheIconAndTheButtons) {
    const Rect bar{0, 0, 600, 32};
    const CaptionPlaces places = caption_places(caption_style_of(metro), bar, three, false);
    struct Case {
        float width;
        bool mirrored;
        float centre;
    };
    // Three "metro" slots take 138 without a margin, and a title's centre stays half its width
    // away from them: 350 wide gives 600 - 138 - 175 = 287, less than the middle at 300. The
    // 12-point gap before the buttons is no part of this limit; it is only taken off the title's
    // room.
    const Case cases[] = {
        {100, false, 300},        // room on both sides: the bar's middle
        {350, false, 600 - 138 - 175},  // pushed off the buttons
        {350, true, 138 + 175},         // the buttons on the left
        {418, false, 600 - 138 - 209},  // as wide as the room: still off the buttons
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // The conditional yields a temporary in both cases, a copy of places in the second;
        // binding it to a const reference keeps it alive for the rest of the iteration.
        const CaptionPlaces& p = c.mirrored ? caption_places(caption_style_of(metro), bar, three, true) : places;
        EXPECT_EQ(centred_title_x(bar, p, c.width, c.mirrored), c.centre);
    }
}

// Publishes a theme of known colours, draws bars into a headless window and searches the paint
// record. The published theme outlives a single test, so the one found in SetUp is put back in
// TearDown.
class CaptionBar : public MemoryTest {
protected:
    void SetUp() override {
        MemoryTest::SetUp();
        start_ = theme::current();
    }
    void TearDown() override {
        theme::publish(start_);
        MemoryTest::TearDown();
    }
    // The look, with the caption's colours told apart.
    void use(Look look) {
        // Starts from the saved theme, not the current one, so a second call within a test carries
        // nothing over from the first.
        theme::Theme t = start_;
        t.controls.caption = look;
        theme::Palette& p = t.light;
        p.caption = theme::rgb(10, 20, 30);
        p.caption_inactive = theme::rgb(40, 40, 40);
        p.caption_hot = theme::rgb(50, 60, 70);
        p.caption_pressed = theme::rgb(80, 90, 100);
        p.caption_button = theme::rgb(110, 120, 130);
        p.caption_close = theme::rgb(200, 20, 20);
        p.caption_text = theme::rgb(250, 250, 250);
        p.caption_text_inactive = theme::rgb(150, 150, 150);
        p.caption_close_text = theme::rgb(240, 240, 200);
        // Both palettes are equal, so the expected colours hold in light and dark mode alike.
        t.dark = t.light;
        theme::publish(t);
    }
    // Draws one frame. The record is emptied first, so count and rects see this frame's items
    // only; input pushed to the window beforehand is what the frame responds to.
    CaptionBarResult draw(HeadlessWindow& window, std::span<const CaptionButton> buttons,
                          std::string_view title = "Harvel") {
        CaptionBarResult result;
        record.clear();
        window.frame([&](host::Ui& host_ui) {
            memory::WidgetUi ui(host_ui, nullptr, &record);
            result = caption_bar(ui, {0, 0, 600, 32}, title, buttons);
        });
        return result;
    }
    // Square fills are recorded as boxes.
    std::size_t count(std::string_view kind, theme::Colour colour) const {
        // Asking for "fill" also accepts "box" items; any other kind has to match exactly.
        return static_cast<std::size_t>(std::count_if(record.begin(), record.end(), [&](const PaintedItem& item) {
            return (item.kind == kind || (kind == "fill" && item.kind == "box")) && item.colour == colour;
        }));
    }
    std::vector<Rect> rects(std::string_view kind) const {
        std::vector<Rect> out;
        for (const PaintedItem& item : record)
            if (item.kind == kind) out.push_back(item.rect);
        return out;
    }
    widgets::PaintRecord record;
    theme::Theme start_;
};

TEST_F(CaptionBar, APressOnASlotClicksItsButtonAndHoverLightsIt) {
    use(system);
    HeadlessWindow window(600, 200);
    draw(window, three);
    // x 530 lies in the Maximize slot, 508 to 554.
    window.push(move_to(530, 16));
    CaptionBarResult result = draw(window, three);
    EXPECT_EQ(count("fill", theme::rgb(50, 60, 70)), 1u) << "the Maximize slot is lit";
    EXPECT_EQ(result.top, theme::rgb(10, 20, 30));
    // Press and release go into separate frames: the first shows the pressed colour, the second
    // reports the click.
    window.push(button(true));
    result = draw(window, three);
    EXPECT_EQ(count("fill", theme::rgb(80, 90, 100)), 1u) << "and pressed";
    window.push(button(false));
    result = draw(window, three);
    EXPECT_EQ(result.clicked, CaptionKind::maximize);
    EXPECT_EQ(result.buttons.size(), 3u);
    // A further frame without new input must not repeat the click.
    result = draw(window, three);
    EXPECT_FALSE(result.clicked) << "a click is reported once";
}

TEST_F(CaptionBar, ADisabledButtonNeitherLightsNorClicks) {
    const CaptionButton buttons[] = {{CaptionKind::close, true}, {CaptionKind::maximize, false}};
    // One look with plain fills and one with glossy faces, as the two show a disabled button
    // differently.
    for (Look look : {system, luna}) {
        SCOPED_TRACE(static_cast<int>(look));
        use(look);
        HeadlessWindow window(600, 200);
        const CaptionBarResult placed = draw(window, buttons);
        // The slot is taken from the drawn bar because its place depends on the look: 508 to 554
        // in "system", 549 to 572 in "luna".
        const Rect slot = placed.buttons[1];
        window.push(move_to((slot.x0 + slot.x1) / 2, 16));
        draw(window, buttons);
        window.push(button(true));
        draw(window, buttons);
        window.push(button(false));
        const CaptionBarResult result = draw(window, buttons);
        EXPECT_FALSE(result.clicked);
        EXPECT_EQ(count("fill", theme::rgb(50, 60, 70)), 0u);
        if (look == luna) {
            // Its face is faded toward the caption: its top stop is no plain gloss of "caption.button".
            const theme::Palette& p = theme::active_palette();
            // The top colour the face would have if it were not faded; no mesh may carry it.
            const auto plain = widgets::gloss_stops(widgets::GlossLook::luna, p.caption_button, p.gloss)[0].colour;
            EXPECT_EQ(count("mesh", plain), 0u);
        }
    }
}

TEST_F(CaptionBar, AeroFacesHangFromTheTopAndAMaximizedWindowShowsRestore) {
    use(aero);
    HeadlessWindow window(600, 200);
    const CaptionBarResult result = draw(window, three);
    EXPECT_EQ(result.buttons[0], (Rect{548, 0, 594, 32}));
    // The bar's own gradient and one face per button, each 20 high from the top.
    std::vector<Rect> faces;
    // The face height of 20 tells the faces from the bar's own gradient, which is 32 high.
    for (const Rect& r : rects("mesh"))
        if (r.height() == 20) faces.push_back(r);
    ASSERT_EQ(faces.size(), 3u);
    for (const Rect& face : faces) EXPECT_EQ(face.y0, 0);
    // This look sets no face width, so each face is as wide as its slot.
    EXPECT_EQ(faces[0].width(), 46);
    EXPECT_EQ(faces[1].width(), 27);

    use(system);
    // Close and Minimize are stroked as single lines, so polylines come from the Maximize glyph
    // alone.
    const auto polylines = [&] { return rects("polyline").size(); };
    draw(window, three);
    EXPECT_EQ(polylines(), 1u) << "Maximize: one square";
    window.set_maximized(true);
    draw(window, three);
    EXPECT_EQ(polylines(), 2u) << "Restore: a square and the one behind it";
    EXPECT_EQ(caption_glyph_name(CaptionKind::maximize, true), "ui-restore");
    EXPECT_EQ(caption_label(CaptionKind::maximize), "Maximize");
}

TEST_F(CaptionBar, InsideAMirrorFrameTheButtonsStandLeftAndTheIconRight) {
    // The language is set before the frame opens so that the MirrorScope inside it mirrors. draw()
    // opens no such scope, hence the frame written out here.
    i18n::set_ui_language("fa");
    use(system);
    HeadlessWindow window(600, 200);
    CaptionBarResult result;
    window.frame([&](host::Ui& host_ui) {
        memory::WidgetUi ui(host_ui, nullptr, &record);
        widgets::MirrorScope frame(0, 600);
        result = caption_bar(ui, {0, 0, 600, 32}, "Harvel", three);
    });
    // Put back before the checks, since the language is not part of what the fixture restores.
    i18n::set_ui_language("en");
    EXPECT_EQ(result.buttons, (std::vector<Rect>{{0, 0, 46, 32}, {46, 0, 92, 32}, {92, 0, 138, 32}}));
    EXPECT_EQ(result.icon, (Rect{568, 0, 600, 32}));
}

TEST_F(CaptionBar, WithTheTestSwitchAnUnfocusedWindowKeepsTheActiveColours) {
    // Read once per process: set before the first bar of this test program.
    setenv("QRV_TEST_ACTIVE", "1", 1);
    use(system);
    HeadlessWindow window(600, 200);
    window.set_focused(false);
    draw(window, three);
    // The background is the only fill in the caption colour, and the next check shows that the
    // inactive colour is not used at all.
    EXPECT_EQ(count("fill", theme::rgb(10, 20, 30)), 1u);
    EXPECT_EQ(count("fill", theme::rgb(40, 40, 40)), 0u);
    // Two strokes of the cross and one for Minimize; the Maximize square is a polyline and is not
    // counted.
    EXPECT_EQ(count("line", theme::rgb(250, 250, 250)), 3u) << "the Close cross and Minimize in the active text colour";
}

}  // namespace
}  // namespace harvel::ui::caption
