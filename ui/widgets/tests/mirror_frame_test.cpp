// The mirror stack: inactive frames in a left-to-right interface, the
// mirroring rules inside an active one, nesting, and unbalanced pops.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "i18n/ui_locale.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::widgets {
namespace {

class MirrorFrames : public ::testing::Test {
protected:
    // The mirror stack and the UI language outlive a single test, so frames left by a test that
    // stopped early are popped here until pop_mirror() comes back empty.
    void TearDown() override {
        while (pop_mirror()) {
        }
        i18n::set_ui_language("en");
    }
};

TEST_F(MirrorFrames, LeftToRightFramesAreInactiveButKeepTheDepth) {
    i18n::set_ui_language("en");
    push_mirror(0, 300);
    EXPECT_FALSE(mirror_span());
    EXPECT_EQ(mirrored_span_start(10, 40), 10);
    const auto popped = pop_mirror();
    ASSERT_TRUE(popped);
    // An inactive frame still takes a stack entry; its NaN left edge marks it, so this pop finds
    // something and the next does not.
    EXPECT_TRUE(std::isnan(popped->left));
    EXPECT_FALSE(pop_mirror());
}

TEST_F(MirrorFrames, RightToLeftFrameMirrorsSpansColumnsAndPoints) {
    i18n::set_ui_language("fa");
    MirrorScope frame(0, 300);
    ASSERT_EQ(mirror_span(), 300);
    // A span flips about the frame and gives up its own width: 300 - 10 - 40 = 250.
    EXPECT_EQ(mirrored_span_start(10, 40), 250);  // painted at 250..290
    // A column is one unit wide, so column 0 lands on 300 - 0 - 1 = 299, while a point has no
    // width and gives 300 - 10 = 290.
    EXPECT_EQ(mirrored_column(0), 299);
    EXPECT_EQ(mirrored_point(10), 290);
}

TEST_F(MirrorFrames, OnlyTheInnermostFrameCounts) {
    i18n::set_ui_language("fa");
    push_mirror(0, 300);
    push_mirror(20, 120);
    // The span is the sum of both arguments, 20 + 120 = 140, and popping uncovers the outer 0 +
    // 300.
    EXPECT_EQ(mirror_span(), 140);
    pop_mirror();
    EXPECT_EQ(mirror_span(), 300);
}

TEST_F(MirrorFrames, MorePopsThanPushesLeaveTheStackEmpty) {
    i18n::set_ui_language("fa");
    push_mirror(0, 100);
    EXPECT_TRUE(pop_mirror());
    EXPECT_FALSE(pop_mirror());
    EXPECT_FALSE(pop_mirror());
    EXPECT_FALSE(mirror_span());
}

TEST_F(MirrorFrames, ScopeEndedByAnExceptionPopsItsFrame) {
    i18n::set_ui_language("fa");
    try {
        MirrorScope frame(0, 100);
        throw std::runtime_error("body failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(mirror_span());
    EXPECT_FALSE(pop_mirror());
}

}  // namespace
}  // namespace harvel::ui::widgets
