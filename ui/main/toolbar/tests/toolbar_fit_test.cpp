// The toolbar's row fitted to the window's width without a display: every
// button at its natural width when the row fits, otherwise the buttons
// that fit whole beside the overflow button and the rest behind it;
// slots never under 66 points (81 with a drop-down part), captions never
// cut; in English and with long translations.

#include <gtest/gtest.h>

#include <algorithm>

#include "memory_support.h"
#include "ui/main/toolbar/toolbar_layout.h"
#include "ui/memory/labels/label.h"

namespace harvel::ui::chrome {
namespace {

using namespace memory::testing;

// The list with each flag set; the layout reads a button's number and not its flag, so the flags
// make no difference to the widths here.
std::vector<ToolbarButton> all_buttons() {
    std::array<bool, toolbar_button_count> enabled{};
    enabled.fill(true);
    return toolbar_buttons(enabled);
}

std::vector<std::string> english() {
    // The two calls yield one range because toolbar_captions returns a reference to a single
    // static array.
    return {toolbar_captions().begin(), toolbar_captions().end()};
}

// Each caption three times as long, as translations into some languages run.
std::vector<std::string> long_pseudo() {
    std::vector<std::string> texts;
    for (std::string_view caption : toolbar_captions())
        texts.push_back("[" + std::string(caption) + " " + std::string(caption) + " " + std::string(caption) + "]");
    return texts;
}

// The row's right edge is the last place's left plus its slot and drop-down part. A row that shows
// no button ends where it starts, at x.
float row_end(const std::vector<ToolbarPlace>& places, float x) {
    return places.empty() ? x : places.back().left + places.back().slot + places.back().extra;
}

// With a fixed six points a character the rows can be checked by hand. "Add URL" is 42 wide, and
// with 12 of padding still under the minimum, so its slot is 66; "Add Torrent" is 66 + 12 = 78,
// and its drop-down part of 15 makes 93.
TEST(ChromeToolbarFit, SixPointsACharacterGivesTheHandWorkedRows) {
    const auto measure = [](std::string_view text) { return 6.0f * static_cast<float>(text.size()); };
    const auto buttons = all_buttons();
    const auto captions = english();
    // Natural widths: 798 points of slots and 45 of drop-down parts; the
    // row's ends after each button: 66 159 225 291 357 423 531 597 663 756 843.
    struct Case {
        float width;
        std::size_t shown;
    };
    // The widths sit on both sides of each limit. 843 holds the whole row and needs no overflow
    // button. One point less reserves 22, leaving 820, and the eleventh button drops out. At 778
    // the room is 756, exactly the end of the tenth; at 777 it is 755 and nine remain. 88 leaves
    // 66 for one button, and 87 leaves none.
    const Case cases[] = {{843, 11}, {842, 10}, {778, 10}, {777, 9}, {500, 6}, {88, 1}, {87, 0}, {0, 0}};
    for (const Case& c : cases) {
        const ToolbarRow row = toolbar_layout(buttons, 0, c.width, measure, captions);
        ASSERT_EQ(row.places.size(), c.shown) << c.width;
        // toolbar_fit is asked directly as well, so its count and the number of places the layout
        // builds must agree.
        EXPECT_EQ(toolbar_fit(toolbar_label_widths(captions, buttons, measure), c.width), c.shown) << c.width;
        if (c.shown == buttons.size()) {
            EXPECT_FALSE(row.overflow_left) << c.width;
        } else {
            ASSERT_TRUE(row.overflow_left) << c.width;
            // The overflow button stands at the window's end and not right after the last shown
            // button: at 500 the six buttons end at 423 and it starts at 478.
            EXPECT_EQ(*row.overflow_left, c.width - 22) << c.width;
        }
    }
    // One point short of the whole row, the shown buttons must keep their natural widths instead
    // of being squeezed to make room.
    const ToolbarRow row = toolbar_layout(buttons, 0, 842, measure, captions);
    EXPECT_EQ(row.places[6].slot, 108) << "Delete Completed keeps its whole caption";
    EXPECT_EQ(row.places[6].caption, "Delete Completed");
    EXPECT_EQ(row.places[1].slot + row.places[1].extra, 93) << "Add Torrent keeps its natural width";
    EXPECT_EQ(row.places[1].left, 66);
}

struct FitCase {
    const char* what;
    bool translated;
    float width;
};

class ToolbarFit : public MemoryTest {};

// Here the widths come from the real font, so the expectations are relations between neighbouring
// values and not fixed numbers. The row starts at 10 to catch a position that forgets its origin.
TEST_F(ToolbarFit, EveryWidthInEnglishAndLongTranslations) {
    const FitCase cases[] = {
        {"English at 1200", false, 1200}, {"English at 900", false, 900}, {"English at 700", false, 700},
        {"English at 500", false, 500},   {"long at 1200", true, 1200},   {"long at 900", true, 900},
        {"long at 700", true, 700},       {"long at 500", true, 500},     {"long at 120", true, 120},
    };
    ui::testing::HeadlessWindow window(1200, 200);
    engine();
    // The text is measured through the frame's WidgetUi, so the whole check runs inside a frame.
    frame(window, [&](memory::WidgetUi& ui) {
        const text::MeasureText measure = [&ui](std::string_view text) {
            return memory::winui::body_text_width(ui, text);
        };
        const auto buttons = all_buttons();
        // These record that the table reached both a whole row and a shortened one; without them a
        // change of font could leave one branch below untested.
        bool some_overflow = false, some_whole = false;
        for (const FitCase& c : cases) {
            const std::vector<std::string> captions = c.translated ? long_pseudo() : english();
            const auto widths = toolbar_label_widths(captions, buttons, measure);
            const ToolbarRow row = toolbar_layout(buttons, 10, c.width, measure, captions);
            const auto& places = row.places;
            for (std::size_t i = 0; i < places.size(); ++i) {
                const ToolbarPlace& place = places[i];
                // 81 is the 66-point minimum slot plus the 15-point drop-down part.
                const float least = toolbar_is_split(buttons[i].number) ? 81 : 66;
                EXPECT_GE(place.slot + place.extra, least) << c.what << " button " << i;
                // widths[i].width is the rounded caption width, and 12 is the padding the slot
                // adds to it.
                EXPECT_GE(place.slot, widths[i].width + 12) << c.what << " " << i << ": the caption is whole";
                EXPECT_EQ(place.caption, captions[i]) << c.what;
                EXPECT_EQ(place.left, i == 0 ? 10 : places[i - 1].left + places[i - 1].slot + places[i - 1].extra)
                    << c.what;
            }
            const float end = row_end(places, 10);
            if (places.size() == buttons.size()) {
                some_whole = true;
                EXPECT_FALSE(row.overflow_left) << c.what;
                EXPECT_LE(end, 10 + c.width) << c.what << ": natural widths fit";
                continue;
            }
            some_overflow = true;
            // The assertion comes before the value is read; on failure it leaves the lambda, so an
            // empty optional is not dereferenced.
            ASSERT_TRUE(row.overflow_left) << c.what;
            EXPECT_EQ(*row.overflow_left, 10 + c.width - toolbar_overflow_width) << c.what;
            EXPECT_LE(end, *row.overflow_left) << c.what << ": the shown buttons end before the overflow button";
            const std::size_t next = places.size();
            // The other half of the fit: one more button would cross the overflow button's left
            // edge. Together with the check above, this shows that the row holds as many leading
            // buttons as it can. The index is valid because this branch has fewer places than
            // buttons.
            EXPECT_GT(end + toolbar_slot(widths[next].width) + widths[next].extra, *row.overflow_left)
                << c.what << ": the first button left out would not fit";
        }
        EXPECT_TRUE(some_whole && some_overflow) << "the cases reach both outcomes";
    });
}

}  // namespace
}  // namespace harvel::ui::chrome
