// The kept laid-out lines: a line goes once 60 frames passed without it,
// a line used again stays whatever order the lines came in, and putting a
// text again replaces its line without keeping two.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ui/text/layout_cache.h"

namespace harvel::ui::text {
namespace {

LayoutCache::Line line_of(float width) {
    auto line = std::make_shared<LaidOutLine>();
    line->width_px = width;
    return line;
}

TEST(LayoutCache, LinesUnusedForSixtyFramesGoWhileUsedOnesStay) {
    LayoutCache cache;
    cache.put("tahoma", 11, "first", false, line_of(1));
    cache.put("tahoma", 11, "second", false, line_of(2));
    cache.put("tahoma", 11, "third", true, line_of(3));
    for (std::uint64_t frame = 0; frame < layout_keep_frames; ++frame) {
        cache.next_frame();
        // The oldest line is the one kept in use.
        ASSERT_NE(cache.find("tahoma", 11, "first", false), nullptr);
    }
    EXPECT_EQ(cache.size(), 3u);
    cache.next_frame();
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.find("tahoma", 11, "second", false), nullptr);
    EXPECT_EQ(cache.find("tahoma", 11, "third", true), nullptr);
    EXPECT_EQ(cache.find("tahoma", 11, "first", false)->width_px, 1);
}

TEST(LayoutCache, PuttingATextAgainReplacesItsLine) {
    LayoutCache cache;
    cache.put("tahoma", 11, "text", false, line_of(1));
    cache.put("tahoma", 11, "text", true, line_of(2));
    cache.put("tahoma", 11, "text", false, line_of(3));
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.find("tahoma", 11, "text", false)->width_px, 3);
    for (std::uint64_t frame = 0; frame <= layout_keep_frames; ++frame) cache.next_frame();
    EXPECT_EQ(cache.size(), 0u);
    cache.put("tahoma", 11, "text", false, line_of(4));
    EXPECT_EQ(cache.size(), 1u);
}

}  // namespace
}  // namespace harvel::ui::text
