// Hover tips: shown after 0.5 s of rest over the area (a frame is asked
// for when the rest will be over), wrapped at 400 points without cutting a
// word away, kept inside the window, and painted after everything else.

#include <gtest/gtest.h>

#include <algorithm>

#include "memory_support.h"
#include "ui/memory/labels/elide.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/labels/label.h"
#include "window/memory_window.h"

namespace harvel::ui::memory {
namespace {

using namespace testing;
using namespace std::chrono_literals;

class HoverTip : public MemoryTest {};

float ten_a_character(std::string_view text) { return 10.0f * static_cast<float>(winui::character_count(text)); }

TEST_F(HoverTip, ShowsAfterHalfASecondOfRest) {
    ui::testing::HeadlessWindow window(memory_window_width, memory_window_height);
    engine();
    widgets::PaintRecord record;
    std::optional<TipRequest> tip;
    const auto pass = [&] {
        record.clear();
        window.frame([&](host::Ui& host_ui) {
            engine().begin_frame();
            WidgetUi ui(host_ui, &engine(), &record);
            memory_window(ui, {});
            ui.finish();
            tip = ui.memory().tip;
        });
    };
    pass();
    const Rect label = memory_window_cut_label();
    window.push(move_to(label.x0 + 30, label.y0 + 5));
    pass();
    window.context().take_shortest();
    window.advance(300ms);
    pass();
    EXPECT_FALSE(tip);
    EXPECT_EQ(window.context().take_shortest(), std::chrono::milliseconds(200)) << "a frame when the rest is over";
    window.advance(250ms);
    pass();
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->text, memory_window_long_text(false));
    // The tip's frame and lines come after everything the window painted.
    const std::string whole = memory_window_long_text(false);
    const auto is_tip_line = [&](const widgets::PaintedItem& item) {
        return item.kind == "text" && !item.text.ends_with("...") && whole.find(item.text) != std::string::npos;
    };
    const auto first_line = std::find_if(record.begin(), record.end(), is_tip_line);
    ASSERT_NE(first_line, record.end());
    const auto window_text = std::find_if(first_line, record.end(), [&](const widgets::PaintedItem& item) {
        return item.kind == "text" && !is_tip_line(item);
    });
    EXPECT_EQ(window_text, record.end()) << "no text of the window after the tip";
    EXPECT_NE(std::find_if(record.begin(), first_line, [](const widgets::PaintedItem& item) {
                  return item.text.ends_with("...");
              }),
              first_line);
    EXPECT_NE((first_line - 1)->kind, "text") << "the tip's frame lies under its lines";
    // A move starts the rest again.
    window.push(move_to(label.x0 + 40, label.y0 + 5));
    pass();
    EXPECT_FALSE(tip);
}

TEST_F(HoverTip, WrapsAtTheWidthAndNeverLosesAWord) {
    const std::string text = "a few words and one overlongwordthatmustbreakbetweenitscharacters here";
    const auto lines = wrap_tip_lines(ten_a_character, text, 150);
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_LE(ten_a_character(line), 150) << line;
        joined += line;
    }
    std::string without_spaces = text;
    std::erase(without_spaces, ' ');
    std::erase(joined, ' ');
    EXPECT_EQ(joined, without_spaces);
    EXPECT_EQ(lines.front(), "a few words and");
    EXPECT_EQ(wrap_tip_lines(ten_a_character, "two\nlines", 400), (std::vector<std::string>{"two", "lines"}));
}

TEST_F(HoverTip, StaysInsideTheWindow) {
    struct Case {
        Point pointer;
        Rect box;
    };
    // A 100 × 40 tip in a 300 × 200 window.
    const Case cases[] = {
        {{50, 50}, {50, 70, 150, 110}},     // below the pointer
        {{280, 50}, {198, 70, 298, 110}},   // moved left from the right edge
        {{50, 180}, {50, 136, 150, 176}},   // above the pointer near the bottom
        {{-5, 5}, {2, 25, 102, 65}},
    };
    for (const Case& c : cases) EXPECT_EQ(place_tip(100, 40, c.pointer, 300, 200), c.box);
}

}  // namespace
}  // namespace harvel::ui::memory
