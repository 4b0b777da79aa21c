// The one scroll bar: its geometry, what presses, holds and drags do to
// the offset, what each look paints at rest and hovered, and a horizontal
// bar running from its right edge inside a right-to-left frame.

#include <gtest/gtest.h>

#include <algorithm>

#include "scroll_support.h"
#include "ui/scroll/bar/bar_geometry.h"
#include "ui/scroll/bar/bar_glyphs.h"
#include "ui/scroll/bar/scroll_bar.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "i18n/ui_locale.h"

namespace harvel::ui::scroll {
namespace {

using namespace testing;
using namespace std::chrono_literals;

// The arrows take 17 points at either end, so a 200-point bar has a track of 200 − 34 = 166 and a
// thumb that starts at 17 while the offset is 0. The thumb gets the visible share of the track,
// 100 / 200 × 166 = 83, held between 24 points and the track's own length. At the largest offset,
// 100, it starts at 17 + 166 − 83 = 100.
TEST(BarGeometry, ThumbFollowsTheVisibleShareWithinTheTrack) {
    struct Case {
        const char* what;
        float length, content, visible, offset;
        float track, thumb, thumb_start, max_offset;
    };
    const Case cases[] = {
        {"a 40-point bar: the 6-point track is shorter than the least thumb", 40, 100, 50, 0, 6, 6, 17, 50},
        {"content shorter than the page: the thumb fills the track", 200, 30, 50, 0, 166, 166, 17, 0},
        {"half the content shown: half the track", 200, 200, 100, 0, 166, 83, 17, 100},
        {"at the end the thumb meets the second arrow", 200, 200, 100, 100, 166, 83, 100, 100},
        {"a tiny share still gets a thumb of 24 points, never a stub", 200, 100000, 10, 0, 166, 24, 17, 99990},
        {"no content: the whole track", 200, 0, 0, 0, 166, 166, 17, 0},
        {"a bar shorter than its arrows has no track", 30, 100, 10, 0, 0, 0, 17, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BarGeometry bar = bar_geometry(c.length, c.content, c.visible, c.offset);
        EXPECT_EQ(bar.track, c.track);
        EXPECT_EQ(bar.thumb, c.thumb);
        EXPECT_EQ(bar.thumb_start, c.thumb_start);
        EXPECT_EQ(bar.max_offset, c.max_offset);
    }
}

// Both 149 and 200 give full coverage, so the scale tops out well before the byte does.
// at_coverage must shrink the alpha together with the colours: in a premultiplied word a colour
// byte may not exceed its alpha, and no coverage has to give a wholly zero word.
TEST(BarGlyphs, CoverageScalesEveryPremultipliedByte) {
    EXPECT_EQ(coverage_of(23), 0);
    EXPECT_EQ(coverage_of(149), 1);
    EXPECT_EQ(coverage_of(200), 1);
    EXPECT_EQ(at_coverage(0xFF808080u, 1), 0xFF808080u);
    EXPECT_EQ(at_coverage(0xFF808080u, 0), 0u);
    // 0x80 × 0.5 + 0.5 = 64.5 → 64; 0xFF × 0.5 + 0.5 = 128
    EXPECT_EQ(at_coverage(0xFF808080u, 0.5f), 0x80404040u);
}

class ScrollBar : public ScrollTest {};

// A vertical bar 200 points long at (10, 10).
const Rect vertical_bar{10, 10, 27, 210};

TEST_F(ScrollBar, PressesMoveTheOffsetByAStepOrAPage) {
    struct Case {
        const char* what;
        float content, visible, offset;
        float press_y;  // along the bar
        float after;
        bool changed;
    };
    // With 100 of 400 points shown the thumb is 42 long and travels 124 points for offsets 0 to
    // 300. At offset 300 it starts at 17 + 124 = 141, so a press at 40 falls before it. At 250 it
    // covers about 120 to 162, so a press at 173 falls after it, and 250 + 100 is cut to 300.
    const Case cases[] = {
        {"the first arrow at offset 0 reports no change", 400, 100, 0, 5, 0, false},
        {"the first arrow steps back", 400, 100, 50, 5, 40, true},
        {"the second arrow steps on", 400, 100, 0, 195, 10, true},
        {"the track after the thumb moves a page", 400, 100, 0, 150, 100, true},
        {"the track before the thumb moves a page back", 400, 100, 300, 40, 200, true},
        {"the thumb alone does nothing", 400, 100, 0, 20, 0, false},
        {"content shorter than the page: a track click does nothing", 50, 100, 0, 150, 0, false},
        {"a page never passes the end", 400, 100, 250, 190 - 17, 300, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases reuse one bar id, so values kept under it by the case before would otherwise
        // leak into this one.
        fresh();
        HeadlessWindow window(300, 300);
        float offset = c.offset;
        bool changed = false;
        const auto run = [&] {
            frame(window, [&](WidgetUi& ui) {
                changed = winui::scroll_bar_core(ui, memory::root_id("bar"), vertical_bar, true, c.content, c.visible,
                                                 10, offset);
            });
        };
        // This frame puts the bar in place before any input arrives. The press is then judged
        // against an area the window already knows, and its result is read from the next frame
        // alone, since changed is overwritten in each one.
        run();
        window.push(move_to(18, 10 + c.press_y));
        window.push(button(true));
        run();
        EXPECT_EQ(offset, c.after);
        EXPECT_EQ(changed, c.changed);
    }
}

// The drag keeps the distance from the thumb's start to the pointer under the bar's "grab" child
// id, and that entry lives only as long as the button is down. The offset itself belongs to the
// caller, so it outlasts the release.
TEST_F(ScrollBar, AThumbDraggedPastTheEndStopsThereAndTheGrabGoesWithTheButton) {
    HeadlessWindow window(300, 400);
    float offset = 0;
    const memory::UiId id = memory::root_id("bar");
    const auto run = [&] {
        frame(window, [&](WidgetUi& ui) { winui::scroll_bar_core(ui, id, vertical_bar, true, 400, 100, 10, offset); });
    };
    run();
    // The thumb: 42 points from 17 along (round(100 × 166 / 400) = 42).
    window.push(move_to(18, 10 + 30));
    window.push(button(true));
    run();
    // The press is 30 along the bar and the thumb starts at 17, which leaves a grab of 30 − 17 =
    // 13. Keeping it stops the thumb from jumping to the pointer when the drag begins.
    EXPECT_EQ(ui_store().get<memory::Number>(memory::child_id(id, "grab")), memory::Number{13});
    window.push(move_to(18, 10 + 30 + 62));  // half of the 124 points of travel
    run();
    // The thumb can travel 166 − 42 = 124 points for 300 points of offset, so moving 62 gives 62 /
    // 124 × 300 = 150.
    EXPECT_NEAR(offset, 150, 0.01);
    // The pointer is 380 along a bar 200 long: the drag goes on outside the bar's own area, and
    // the thumb start of 380 − 13 = 367 is cut to the last place, 141.
    window.push(move_to(18, 390));
    run();
    EXPECT_EQ(offset, 300) << "past the end: the end";
    window.push(button(false));
    run();
    EXPECT_FALSE(ui_store().get<memory::Number>(memory::child_id(id, "grab")));
    EXPECT_EQ(offset, 300);
}

TEST_F(ScrollBar, AHeldArrowRepeatsAfterFourTenthsOfASecond) {
    HeadlessWindow window(300, 300);
    float offset = 0;
    const auto run = [&] {
        frame(window, [&](WidgetUi& ui) {
            winui::scroll_bar_core(ui, memory::root_id("bar"), vertical_bar, true, 400, 100, 10, offset);
        });
    };
    run();
    window.push(move_to(18, 10 + 195));
    window.push(button(true));
    run();
    EXPECT_EQ(offset, 10) << "at once";
    struct Step {
        double at;
        float offset;
    };
    // Times are counted from the press, with the first step already taken. The first repeat comes
    // between 0.39 and 0.41 seconds; later ones follow much faster, by 0.46 and again by 0.52, and
    // each adds the step of 10.
    const Step steps[] = {{0.2, 10}, {0.39, 10}, {0.41, 20}, {0.44, 20}, {0.46, 30}, {0.52, 40}};
    double now = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.at);
        // The window's clock moves by a difference while the table holds absolute times, so now
        // has to follow step.at. For the second row the clock advances 0.39 − 0.2 = 0.19 seconds.
        window.advance(std::chrono::duration<double>(step.at - now));
        now = step.at;
        run();
        EXPECT_EQ(offset, step.offset);
    }
    window.push(button(false));
    // The release and a full second reach the bar in the same frame, so this also shows that the
    // release wins over a repeat that would be due by then.
    window.advance(1s);
    run();
    EXPECT_EQ(offset, 40) << "released: no more steps";
}

// Whether anything but the track's fill is painted in the first arrow zone,
// and the widest thumb painted across the bar.
struct Painted {
    bool arrows = false;
    float thumb_width = 0;
};

// Parts are told apart by place, not by colour: a box ending within the first 17 points is an
// arrow, and one lying wholly between the two arrow zones is a thumb. The track's fill has to be
// skipped first, or its full width would pass for the thumb's. The colours come from the active
// palette, so the look must not change between painting and this call.
Painted painted_parts(const widgets::PaintRecord& record) {
    Painted painted;
    const theme::Palette& palette = theme::active_palette();
    for (const widgets::PaintedItem& item : record) {
        if (item.kind != "box" || item.colour == palette.scroll_track) continue;
        if (item.rect.y1 <= vertical_bar.y0 + 17) painted.arrows = true;
        if (item.rect.y0 >= vertical_bar.y0 + 17 && item.rect.y1 <= vertical_bar.y1 - 17) {
            painted.thumb_width = std::max(painted.thumb_width, item.rect.width());
        }
    }
    return painted;
}

TEST_F(ScrollBar, TheThinLookShowsALineAtRestAndThePillWithArrowsWhenHovered) {
    struct Case {
        const char* what;
        std::uint8_t look;
        bool hovered;
        bool arrows;
        float thumb_width;
    };
    // The hovered pointer is at y 100, 90 points along the bar, while the thumb covers 17 to 59.
    // Being over the bar is therefore enough to bring out the pill; the pointer need not be on the
    // thumb.
    const Case cases[] = {
        {"thin at rest: a 2-point line, no arrows", thin_look, false, false, 2},
        {"thin hovered: the 6-point pill and the arrows", thin_look, true, true, 6},
        {"classic at rest: the 13-point thumb and the arrows", classic_look, false, true, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        use_bar_look(c.look);
        fresh();
        HeadlessWindow window(300, 300);
        float offset = 0;
        const auto bar = [&](WidgetUi& ui) {
            winui::scroll_bar_core(ui, memory::root_id("bar"), vertical_bar, true, 400, 100, 10, offset);
        };
        // Three frames are needed: one to place the bar, one to take in the pointer's move, and
        // one whose painting is judged.
        recorded(window, bar);
        window.push(c.hovered ? move_to(18, 100) : move_to(200, 100));
        recorded(window, bar);  // the pointer's area is found from here on
        const Painted painted = painted_parts(recorded(window, bar));
        EXPECT_EQ(painted.arrows, c.arrows);
        EXPECT_EQ(painted.thumb_width, c.thumb_width);
    }
}

TEST_F(ScrollBar, InARightToLeftFrameAHorizontalBarStartsAtItsRightEdge) {
    const Rect horizontal{10, 10, 210, 27};
    struct Case {
        const char* language;
        float press_x;
        float after;
    };
    // Offset 50 of 400 with 100 shown: a press at either end.
    const Case cases[] = {{"en", 205, 60}, {"en", 15, 40}, {"fa", 205, 40}, {"fa", 15, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " at " + std::to_string(c.press_x));
        i18n::set_ui_language(c.language);
        fresh();
        HeadlessWindow window(300, 300);
        float offset = 50;
        const auto run = [&] {
            frame(window, [&](WidgetUi& ui) {
                // The rectangle passed to the bar is taken as it is seen and not moved by this
                // frame: mirrored it would cover 90 to 290, and the press at 15 would miss it.
                // Just the direction the bar runs in changes.
                const widgets::MirrorScope mirror(0, 300);
                winui::scroll_bar_core(ui, memory::root_id("bar"), horizontal, false, 400, 100, 10, offset);
            });
        };
        run();
        window.push(move_to(c.press_x, 18));
        window.push(button(true));
        run();
        EXPECT_EQ(offset, c.after);
    }
}

}  // namespace
}  // namespace harvel::ui::scroll
