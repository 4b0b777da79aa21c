// Paragraphs, notes, links and headlines in a headless window with our
// text engine: a note beside its link or over two lines, cut with "..."
// and its whole text as the tip; a link clicked; the headline band growing
// by 14 points per sub-line beyond two from the next frame on; the extra
// heights the dialogs keep.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "memory_support.h"
#include "i18n/ui_locale.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/state/named_forms.h"
#include "ui/paragraphs/prose/extra_height.h"
#include "ui/paragraphs/prose/headline.h"
#include "ui/paragraphs/prose/icon_image.h"
#include "ui/paragraphs/prose/paragraph.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::paragraphs {
namespace {

using namespace memory::testing;
using namespace std::chrono_literals;
using memory::WidgetUi;
using ui::testing::HeadlessWindow;

class Prose : public MemoryTest {
protected:
    // Runs one frame of the window with the given body and returns what it painted. The engine
    // gets the window's scale and begins its frame before the body measures or draws anything.
    widgets::PaintRecord recorded(HeadlessWindow& window, const std::function<void(WidgetUi&)>& body) {
        widgets::PaintRecord record;
        window.frame([&](host::Ui& host_ui) {
            engine().set_pixels_per_point(host_ui.window().pixels_per_point);
            engine().begin_frame();
            WidgetUi ui(host_ui, &engine(), &record);
            body(ui);
        });
        return record;
    }
};

// The first text item equal to the whole string, or null; a text cut with dots does not match its
// full form. The pointer leads into the record, so the record must outlive it.
const widgets::PaintedItem* text_item(const widgets::PaintRecord& record, std::string_view text) {
    const auto found = std::ranges::find_if(record, [&](const widgets::PaintedItem& item) {
        return item.kind == "text" && item.text == text;
    });
    return found == record.end() ? nullptr : &*found;
}

// Long enough to need cutting in the 120 points of the narrow test, short enough to leave room for
// the link in the 770 points of the wide one.
constexpr std::string_view note_text = "Downloads from this site need a login before they start";

TEST_F(Prose, ANoteThatFitsHasItsLinkEightPointsAfterIt) {
    HeadlessWindow window(800, 200);
    float text_width = 0;
    const widgets::PaintRecord record = recorded(window, [&](WidgetUi& ui) {
        // Measured inside the frame because the measure needs a WidgetUi; the expected link
        // position is then built from it.
        text_width = memory::winui::body_text_width(ui, note_text);
        winui::note(ui, 10, 20, 14, note_text, theme::active_palette().text, 780, "Details", "site-login");
    });
    const widgets::PaintedItem* link = text_item(record, "Details");
    ASSERT_NE(link, nullptr);
    ASSERT_NE(text_item(record, note_text), nullptr);
    EXPECT_NEAR(link->rect.x0, 10 + text_width + winui::note_link_gap, 1);
    EXPECT_NEAR(link->rect.y0, text_item(record, note_text)->rect.y0, 1) << "on the same line";
}

TEST_F(Prose, ANoteTooLongForTwoLinesEndsInDotsBeforeItsLinkAndTipsItsWholeText) {
    HeadlessWindow window(400, 200);
    const float x = 10;
    const float right = 130;
    const auto body = [&](WidgetUi& ui) {
        winui::note(ui, x, 20, 14, note_text, theme::active_palette().text, right, "Details", "site-login");
    };
    recorded(window, body);
    const widgets::PaintRecord record = recorded(window, body);
    const widgets::PaintedItem* link = text_item(record, "Details");
    ASSERT_NE(link, nullptr);
    // Where the cut falls depends on the font, so the second line is found by its dots and by
    // sharing the link's height instead of by its exact text.
    const auto second = std::ranges::find_if(record, [&](const widgets::PaintedItem& item) {
        return item.kind == "text" && item.text.ends_with("...") && std::abs(item.rect.y0 - link->rect.y0) < 1;
    });
    ASSERT_NE(second, record.end()) << "the rest is cut on the link's line";
    // The cut text has to leave the 8-point gap free, with one point of tolerance.
    EXPECT_LE(second->rect.x1, link->rect.x0 - winui::note_link_gap + 1);
    EXPECT_LE(link->rect.x1, right + 1);

    // The pointer rests on the first line: the whole text is the tip.
    window.push(move_to(x + 5, 25));
    // This frame sees the pointer arrive over the first line; the clock then moves on by 600 ms,
    // and the tip is looked for in the frame after that.
    recorded(window, body);
    window.advance(600ms);
    std::string tip;
    recorded(window, [&](WidgetUi& ui) {
        body(ui);
        // Read after the body has run, since the note files its tip while it is drawn.
        if (ui.memory().tip) tip = ui.memory().tip->text;
    });
    EXPECT_EQ(tip, note_text);
}

TEST_F(Prose, ALinkIsClickedAndActivatedFromTheKeyboard) {
    HeadlessWindow window(300, 100);
    bool clicked = false;
    memory::Rect where;
    const auto body = [&](WidgetUi& ui) {
        clicked = winui::link(ui, 20, 20, "Open the folder", "folder");
        where = ui.memory().areas.back().rect;
    };
    // The first frame only finds out where the link lies, so that the pointer can be sent 3 points
    // inside its corner.
    recorded(window, body);
    window.push(move_to(where.x0 + 3, where.y0 + 3));
    window.push(button(true));
    window.push(button(false));
    recorded(window, body);
    EXPECT_TRUE(clicked);
    // A frame without new input must report no click: the result holds for one frame only.
    recorded(window, body);
    EXPECT_FALSE(clicked);
    window.push(press(Key::Enter));
    recorded(window, body);
    EXPECT_TRUE(clicked) << "the click gave it the focus; Enter activates it";
}

TEST_F(Prose, AThreeLineSubLineMakesTheBand98PointsHighFromTheSecondFrame) {
    HeadlessWindow window(400, 300);
    // The band is recognised as a box in the field colour that starts at the left edge. Without
    // one the height is -1, which fails the comparisons with 84 and 98.
    const auto band_height = [&](const widgets::PaintRecord& record) {
        const theme::Colour field = theme::active_palette().field;
        const auto band = std::ranges::find_if(record, [&](const widgets::PaintedItem& item) {
            return item.kind == "box" && item.colour == field && item.rect.x0 == 0;
        });
        return band == record.end() ? -1.0f : band->rect.height();
    };
    // Starts at a value the headline does not return here, so the check for 0 also proves that the
    // call was made.
    float extra = -1;
    const auto body = [&](WidgetUi& ui) {
        extra = winui::headline(ui, 0, 0, 400, "add-download", "Add a download", "first\nsecond\nthird");
    };
    const widgets::PaintRecord first = recorded(window, body);
    // Three lines are one more than the two the band has room for, which is 14 points extra. The
    // first frame still uses the height known at its start, 84 + 0; the second uses 84 + 14 = 98.
    EXPECT_EQ(band_height(first), 84);
    EXPECT_EQ(extra, 0);
    EXPECT_TRUE(window.context().take_shortest()) << "the new height asks for a frame";
    const widgets::PaintRecord second = recorded(window, body);
    EXPECT_EQ(band_height(second), 98);
    EXPECT_EQ(extra, 14);
    ASSERT_NE(text_item(second, "Add a download"), nullptr);
    // The title starts 14 points after the icon's right edge: 18 + 48 + 14 = 80.
    EXPECT_EQ(text_item(second, "Add a download")->rect.x0, 80);
    const auto icon = std::ranges::find_if(second, [](const widgets::PaintedItem& item) { return item.kind == "image"; });
    ASSERT_NE(icon, second.end());
    EXPECT_EQ(icon->text, app_icon_48);
    // The icon is centred in the basic height, (84 - 48) / 2 = 18, and stays there although this
    // band is 98 high, where the centre would put it at 25.
    EXPECT_EQ(icon->rect, (memory::Rect{18, 18, 66, 66}));
}

TEST_F(Prose, ExtraHeightsAreWholePointsAndAskForAFrameOnlyWhenTheyChange) {
    HeadlessWindow window(100, 100);
    struct Case {
        const char* what;
        std::function<void(WidgetUi&)> remember;
        float kept;
        bool frame_asked;
    };
    // The order matters: the cases share the key "d", and each starts from the height the one
    // before left. So 12.9 rounds up to the 13 already kept and asks for no frame, while the last
    // case needs a frame because 26 falls back to 0. Two lines too many giving 26 means 13 points
    // a line here, not the headline's 14.
    const Case cases[] = {
        {"below 0 is 0, as absent was", [](WidgetUi& ui) { remember_extra_height(ui, "d", -5); }, 0, false},
        {"12.2 is kept as 13", [](WidgetUi& ui) { remember_extra_height(ui, "d", 12.2f); }, 13, true},
        {"the same again asks for nothing", [](WidgetUi& ui) { remember_extra_height(ui, "d", 12.9f); }, 13, false},
        {"five lines where three are expected: 26", [](WidgetUi& ui) { remember_extra_lines(ui, "d", 5, 3); }, 26, true},
        {"two lines: none", [](WidgetUi& ui) { remember_extra_lines(ui, "d", 2, 3); }, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame(window, c.remember);
        EXPECT_EQ(memory::ui_state::get_grow("d"), c.kept);
        EXPECT_EQ(window.context().take_shortest().has_value(), c.frame_asked);
    }
}

}  // namespace
}  // namespace harvel::ui::paragraphs
