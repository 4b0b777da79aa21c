// The crash report's 620 x 540 form in its scroll pane, by window size:
// a fit (within a physical pixel) has no bars and keeps nothing, a short
// window gets the vertical bar, one that the bar then makes too narrow gets
// both and the corner; right to left the form mirrors inside its own 620
// points; the kept offsets come back after the window was large enough.

#include <gtest/gtest.h>

#include <optional>

#include "i18n/ui_locale.h"
#include "memory_support.h"
#include "ui/dialogs/crash_report/crash_report_pane.h"
#include "ui/memory/state/ui_id.h"
#include "ui/memory/state/value_kinds.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::dialogs {
namespace {

using namespace memory::testing;

struct Drawn {
    scroll::PaneLayout layout;
    memory::Point origin;
    std::optional<float> mirror;  // the form's mirror span, if mirrored
};

class CrashPane : public MemoryTest {
protected:
    Drawn show(float width, float height) {
        ui::testing::HeadlessWindow window(width, height);
        Drawn drawn;
        frame(window, [&](memory::WidgetUi& ui) {
            drawn.layout = crash_report_pane(ui, {0, 0, width, height}, [&](memory::WidgetUi&, memory::Point at) {
                drawn.origin = at;
                drawn.mirror = widgets::mirror_span();
            });
        });
        return drawn;
    }
    static bool kept() {
        return memory::ui_store().get<memory::ScrollPair>(memory::child_id(memory::root_id("crash-report"), "pane"))
            .has_value();
    }
};

// The suite's name is what `ctest -R frames` finds.
using frames_crash_pane = CrashPane;

TEST_F(frames_crash_pane, TheCrashFormScrollsOnlyWhenTheWindowIsSmaller) {
    struct Case {
        const char* what;
        float width, height;
        bool vertical, horizontal;
    };
    const Case cases[] = {
        {"exactly the form", 620, 540, false, false},
        {"half a point short is no pixel over", 619.5F, 540, false, false},
        {"short: the vertical bar makes it too narrow too", 630, 500, true, true},
        {"short but wide enough beside the bar", 700, 500, true, false},
    };
    for (const Case& c : cases) {
        const Drawn drawn = show(c.width, c.height);
        EXPECT_EQ(drawn.layout.vertical, c.vertical) << c.what;
        EXPECT_EQ(drawn.layout.horizontal, c.horizontal) << c.what;
        if (c.vertical && c.horizontal) {
            EXPECT_EQ(drawn.layout.corner.x1 - drawn.layout.corner.x0, 17) << c.what;
            EXPECT_EQ(drawn.layout.corner.y1 - drawn.layout.corner.y0, 17) << c.what;
        }
        if (!c.vertical && !c.horizontal) {
            EXPECT_EQ(drawn.origin.x, 0) << c.what;
            EXPECT_EQ(drawn.origin.y, 0) << c.what;
            EXPECT_FALSE(kept()) << c.what << ": a fit keeps nothing";
        }
    }
}

TEST_F(frames_crash_pane, RightToLeftTheFormMirrorsInsideItsOwnWidth) {
    i18n::set_ui_language("fa");
    const Drawn drawn = show(800, 600);
    EXPECT_FALSE(drawn.layout.vertical || drawn.layout.horizontal);
    EXPECT_EQ(drawn.origin.x, 0) << "the leftmost 620 points";
    EXPECT_EQ(drawn.mirror, std::optional<float>(620)) << "mirrored within the form, not the window";
}

TEST_F(frames_crash_pane, TheKeptOffsetsComeBackAfterEnlargingThenShrinking) {
    memory::ui_store().put(memory::child_id(memory::root_id("crash-report"), "pane"), memory::ScrollPair{5, 30});
    const Drawn small = show(630, 500);
    EXPECT_EQ(small.origin.x, -5);
    EXPECT_EQ(small.origin.y, -30);
    const Drawn large = show(800, 700);
    EXPECT_EQ(large.origin.x, 0) << "no overflow: the form at the corner";
    EXPECT_EQ(large.origin.y, 0);
    const Drawn again = show(630, 500);
    EXPECT_EQ(again.origin.x, -5);
    EXPECT_EQ(again.origin.y, -30);
}

}  // namespace
}  // namespace harvel::ui::dialogs
