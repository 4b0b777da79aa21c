// The toolbar's frames without a display: the hot, pressed and faint looks
// of a split button as the pointer moves between its parts, what a click
// on either part of an enabled or disabled button answers (mirrored too),
// and the overflow button of a row too narrow for every button.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "i18n/ui_locale.h"
#include "memory_support.h"
#include "ui/main/toolbar/toolbar.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::chrome {
namespace {

using namespace memory::testing;
using namespace std::chrono_literals;

constexpr float row_x = 0;
constexpr float row_y = 10;

// Runs the toolbar in headless frames and keeps what the last frame gave: places, answer and
// painted items. Places stay in left-to-right terms even when the interface is mirrored, and
// on_screen and painted turn them into screen terms. A test draws once before it asks for main_x
// or drop_x, as these read the places of an earlier frame.
class ToolbarFrames : public MemoryTest {
protected:
    std::vector<ToolbarButton> buttons;
    std::vector<ToolbarPlace> places;
    std::optional<float> overflow_left;
    ToolbarClick answer;
    widgets::PaintRecord record;
    std::optional<memory::TipRequest> tip;
    // Must agree with the interface language a test sets: the helpers below turn coordinates by
    // this flag, while the toolbar takes its direction from the mirror scope.
    bool mirror = false;
    float width = 1200;

    // Also called by the tests between cases, to get back a list with every button enabled.
    void SetUp() override {
        MemoryTest::SetUp();
        std::array<bool, toolbar_button_count> enabled{};
        enabled.fill(true);
        buttons = toolbar_buttons(enabled);
        engine();
    }
    void draw(ui::testing::HeadlessWindow& window) {
        window.frame([&](host::Ui& host) {
            memory::WidgetUi ui(host, &engine(), &record);
            // Cleared each frame, so that painted cannot find a box left from an earlier look.
            record.clear();
            widgets::MirrorScope scope(0, width);
            // Asked with the same arguments and in the same mirror scope as the toolbar call
            // below, so the places are those it draws.
            const ToolbarRow row = toolbar_places(ui, row_x, width, buttons);
            places = row.places;
            overflow_left = row.overflow_left;
            answer = toolbar(ui, row_x, row_y, width, buttons);
            ui.finish();
            tip = ui.memory().tip;
        });
    }
    // x of a button's main part (left to right), or of its drop-down part.
    float main_x(std::size_t i) const { return places[i].left + places[i].slot / 2; }
    // Seven points into the drop-down part is where its arrow is centred.
    float drop_x(std::size_t i) const { return places[i].left + places[i].slot + 7; }
    float on_screen(float x) const { return mirror ? width - x : x; }
    // Looks for a part's filled box, from 22 to 87 points below the row's top. Mirrored, the two
    // ends swap as well as move: 66 to 144 in a 1200-point window becomes 1056 to 1134.
    bool painted(theme::Colour colour, float x0, float x1) const {
        const float a = mirror ? width - x1 : x0;
        const float b = mirror ? width - x0 : x1;
        for (const auto& item : record)
            if (item.kind == "box" && item.colour == colour && item.rect == widgets::Rect{a, row_y + 22, b, row_y + 87})
                return true;
        return false;
    }
    // Move, press and release each get their own frame, so the toolbar sees the pointer arrive
    // before the button goes down. The click is answered in the frame of the release, which is the
    // last one drawn, so answer holds it on return.
    void click_at(ui::testing::HeadlessWindow& window, float x) {
        window.push(move_to(on_screen(x), row_y + 50));
        draw(window);
        window.push(button(true));
        draw(window);
        window.push(button(false));
        draw(window);
    }
};

// Both parts share one interaction, so a held press goes on when the pointer crosses from one to
// the other, and only the colours change places.
TEST_F(ToolbarFrames, PressedAndFaintLooksSwapBetweenTheParts) {
    ui::testing::HeadlessWindow window(width, 200);
    const theme::Palette& palette = theme::active_palette();
    draw(window);
    constexpr std::size_t start_queue = 9;
    const float left = places[start_queue].left;
    const float slot = places[start_queue].slot;
    window.push(move_to(main_x(start_queue), row_y + 50));
    draw(window);
    window.push(button(true));
    draw(window);
    EXPECT_TRUE(painted(palette.toolbar_pressed, left, left + slot)) << "the main part held";
    // The drop-down box starts one point inside the main part, so that the two borders share a
    // column, and ends 15 points after the slot.
    EXPECT_TRUE(painted(palette.toolbar_hot_faint, left + slot - 1, left + slot + 15)) << "the drop-down part";
    // The mouse button is still down during this move.
    window.push(move_to(drop_x(start_queue), row_y + 50));
    draw(window);
    EXPECT_TRUE(painted(palette.toolbar_hot_faint, left, left + slot)) << "the main part now faint";
    EXPECT_TRUE(painted(palette.toolbar_pressed, left + slot - 1, left + slot + 15)) << "the drop-down part held";
    // Released before the pointer returns, so the main part must show the hot colour and not the
    // pressed one.
    window.push(button(false));
    draw(window);
    window.push(move_to(main_x(start_queue), row_y + 50));
    draw(window);
    EXPECT_TRUE(painted(palette.toolbar_hot, left, left + slot)) << "hovered, not held";
}

// One click and its expected answer; on_drop chooses the part that is clicked, and button is an
// index into the list.
struct ClickCase {
    const char* what;
    bool mirror;
    std::size_t button;
    bool enabled;
    bool on_drop;
    ToolbarClickKind kind;
};

TEST_F(ToolbarFrames, ClicksOnEitherPart) {
    const ClickCase cases[] = {
        {"a disabled Start Queue's drop-down part still opens", false, 9, false, true, ToolbarClickKind::drop_down},
        {"a disabled Start Queue's main part answers nothing", false, 9, false, false, ToolbarClickKind::nothing},
        {"an enabled Stop Queue's main part", false, 10, true, false, ToolbarClickKind::main},
        {"a disabled plain button", false, 3, false, false, ToolbarClickKind::nothing},
        {"an enabled plain button", false, 0, true, false, ToolbarClickKind::main},
        {"right to left, Add Torrent's drop-down part", true, 1, true, true, ToolbarClickKind::drop_down},
        {"right to left, Add Torrent's main part", true, 1, true, false, ToolbarClickKind::main},
    };
    for (const ClickCase& c : cases) {
        // Undoes the enabled flag changed by the case before. Without it the Start Queue disabled
        // in the first case would stay disabled in the later ones.
        SetUp();
        mirror = c.mirror;
        i18n::set_ui_language(c.mirror ? "fa" : "en");
        // Changed before the first frame, as the toolbar reads the flags anew in each one.
        buttons[c.button].enabled = c.enabled;
        ui::testing::HeadlessWindow window(width, 200);
        draw(window);
        click_at(window, c.on_drop ? drop_x(c.button) : main_x(c.button));
        EXPECT_EQ(answer.kind, c.kind) << c.what;
        // The index means nothing when no click was answered, so it is compared only for the other
        // kinds.
        if (c.kind != ToolbarClickKind::nothing) {
            EXPECT_EQ(answer.index, c.button) << c.what;
        }
        if (c.kind == ToolbarClickKind::drop_down) {
            // The button's left edge, on screen its right edge right to left.
            const float left = places[c.button].left;
            EXPECT_EQ(answer.x, c.mirror ? width - left : left) << c.what;
            EXPECT_EQ(answer.y, row_y + 85) << c.what;
        }
        // A point below the toolbar, which ends at y 100. The frame brings no new release, so the
        // earlier click must not be answered again.
        window.push(move_to(1, 199));
        draw(window);
        EXPECT_EQ(answer.kind, ToolbarClickKind::nothing) << c.what << ": a click answers once";
    }
}

// At 500 points the overflow button starts at 478. Its menu opens at x 478 left to right and at
// 500 - 478 = 22 right to left.
TEST_F(ToolbarFrames, ANarrowRowOpensItsOverflowButton) {
    width = 500;
    for (const bool rtl : {false, true}) {
        SetUp();
        mirror = rtl;
        i18n::set_ui_language(rtl ? "fa" : "en");
        ui::testing::HeadlessWindow window(width, 200);
        draw(window);
        ASSERT_TRUE(overflow_left) << rtl;
        ASSERT_LT(places.size(), buttons.size()) << rtl;
        EXPECT_EQ(*overflow_left, width - toolbar_overflow_width);
        std::vector<std::string> drawn;
        for (const auto& item : record)
            if (item.kind == "text") drawn.push_back(item.text);
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            // Taken through the same translation as the drawn caption, so the comparison holds in
            // Persian too.
            const std::string caption = toolbar_caption_text(buttons[i].caption);
            const bool shown = std::find(drawn.begin(), drawn.end(), caption) != drawn.end();
            // The shown buttons are the first ones of the list, so a button is drawn exactly when
            // its index is below the number of places.
            EXPECT_EQ(shown, i < places.size()) << caption << ": only the buttons that fit are drawn";
        }
        // The button's middle, 489 in left-to-right terms; click_at turns it to 11 on screen when
        // mirrored.
        click_at(window, *overflow_left + toolbar_overflow_width / 2);
        EXPECT_EQ(answer.kind, ToolbarClickKind::overflow) << rtl;
        EXPECT_EQ(answer.index, places.size()) << "the first button it holds";
        EXPECT_EQ(answer.x, rtl ? width - *overflow_left : *overflow_left);
        EXPECT_EQ(answer.y, row_y + 85);
    }
    width = 1200;
    SetUp();
    i18n::set_ui_language("en");
    ui::testing::HeadlessWindow wide(width, 200);
    draw(wide);
    EXPECT_FALSE(overflow_left) << "every button fits: no overflow button";
    EXPECT_EQ(places.size(), buttons.size());
}

}  // namespace
}  // namespace harvel::ui::chrome
