// The Options window without a display: the tab rows laid out from their
// titles (spare room shared, the widest cut first when they do not fit,
// every row ending at 419), the paging keys over the tab order, a click on
// a tab of the back row with the rows staying put, and the answer rules
// (Escape and Cancel close, Enter and OK accept; nothing while a child
// window is open).

#include <gtest/gtest.h>

#include <cmath>

#include "app/options/options_state.h"
#include "memory_support.h"
#include "ui/options/options_window.h"
#include "ui/options/tab_strip.h"

namespace harvel::ui::options {
namespace {

using namespace memory::testing;

// So many points a byte.
text::MeasureText measure_of(float per_byte) {
    return [per_byte](std::string_view text) { return per_byte * static_cast<float>(text.size()); };
}

TEST(TabRowLayout, SpareRoomIsSharedAndTheLastTabEndsAtTheRowsEnd) {
    const auto row = layout_tab_row(measure_of(5), first_row);
    ASSERT_EQ(row.size(), 6U);
    EXPECT_EQ(row.front().left, row_left);
    EXPECT_EQ(row.back().right, row_right);
    // "General": 35 wide, natural 51; the spare is shared evenly.
    float natural = 0;
    for (const TabTitle& t : first_row) natural += 5 * static_cast<float>(t.title.size()) + 16;
    const float spare = std::floor((row_right - row_left - natural) / 6);
    EXPECT_EQ(row[0].right - row[0].left, 51 + spare);
    EXPECT_EQ(row[0].text_x, row[0].left + std::floor((row[0].right - row[0].left - 35) / 2));
    for (std::size_t i = 1; i < row.size(); ++i) EXPECT_EQ(row[i].left, row[i - 1].right) << i;
}

TEST(TabRowLayout, TitlesTooWideForTheRowCutTheWidestFirst) {
    for (const auto* titles : {&first_row, &second_row}) {
        const auto row = layout_tab_row(measure_of(7), *titles);
        EXPECT_EQ(row.back().right, row_right);
        // The narrowest keeps its natural width; the widest are cut to one cap.
        std::size_t narrowest = 0, widest = 0;
        for (std::size_t i = 0; i < titles->size(); ++i) {
            if ((*titles)[i].title.size() < (*titles)[narrowest].title.size()) narrowest = i;
            if ((*titles)[i].title.size() > (*titles)[widest].title.size()) widest = i;
        }
        const float narrowest_natural = 7 * static_cast<float>((*titles)[narrowest].title.size()) + 16;
        if (narrowest + 1 != row.size()) {
            EXPECT_EQ(row[narrowest].right - row[narrowest].left, narrowest_natural);
        }
        if (widest + 1 != row.size()) {
            EXPECT_LT(row[widest].right - row[widest].left, 7 * static_cast<float>((*titles)[widest].title.size()) + 16);
        }
    }
}

class OptionsBody : public MemoryTest {
protected:
    ui::testing::HeadlessWindow window{430, 506};
    app::options::OptionsState state = app::options::open_options_state(model::Settings{});
    BodyAnswer answer = BodyAnswer::nothing;

    void run() {
        engine();
        frame(window, [this](memory::WidgetUi& ui) { answer = options_body(ui, state, {0, 0}); });
    }
    void keys(Key key, Modifiers held = {}) {
        window.hold(held);
        window.push(press(key, held));
        window.push(release(key, held));
        run();
        window.hold({});
    }
    void click_at(float x, float y) { memory::testing::click_at(window, x, y, [this] { run(); }, true); }
};

TEST_F(OptionsBody, PagingKeysFollowTheTabOrderAndWrap) {
    struct Step {
        std::uint64_t from;
        Key key;
        Modifiers held;
        std::uint64_t to;
    };
    const Step steps[] = {
        {4, Key::Tab, ctrl, 11},       {11, Key::Tab, ctrl, 5},        {0, Key::Tab, ctrl_shift, 10},
        {10, Key::Tab, ctrl, 0},       {3, Key::PageDown, ctrl, 4},    {5, Key::PageUp, ctrl, 11},
        {40, Key::Tab, ctrl, 1},
    };
    run();
    for (const Step& s : steps) {
        state.page = s.from;
        keys(s.key, s.held);
        EXPECT_EQ(state.page, s.to) << s.from;
        EXPECT_EQ(answer, BodyAnswer::nothing);
    }
}

TEST_F(OptionsBody, AClickOnABackRowTabBringsItsPageAndTheRowsStay) {
    state.page = 0;
    run();
    // The back row (Proxy / Socks first) stands from y 9 to 26.
    click_at(20, 15);
    EXPECT_EQ(state.page, 5U);
    // The front row stays in front: General is still where it was drawn.
    click_at(20, 36);
    EXPECT_EQ(state.page, 0U);
    click_at(20, 15);
    EXPECT_EQ(state.page, 5U);
}

TEST_F(OptionsBody, EscapeAndCancelCloseEnterAndOkAcceptUnlessAChildIsOpen) {
    // Clicks at OK (188 to 261) or Cancel (269 to 342).
    struct Case {
        bool child;
        Key key;
        float click_x;
        BodyAnswer answer;
    };
    const Case cases[] = {
        {false, Key::Escape, 0, BodyAnswer::cancel},   {false, Key::Enter, 0, BodyAnswer::ok},
        {false, Key::Unknown, 220, BodyAnswer::ok},    {false, Key::Unknown, 300, BodyAnswer::cancel},
        {true, Key::Escape, 0, BodyAnswer::nothing},   {true, Key::Enter, 0, BodyAnswer::nothing},
        {true, Key::Unknown, 220, BodyAnswer::nothing}, {true, Key::Unknown, 300, BodyAnswer::nothing},
    };
    run();
    for (const Case& c : cases) {
        state.child_open = c.child;
        if (c.click_x > 0) {
            window.push(move_to(c.click_x, 487));
            run();
            window.push(button(true));
            run();
            window.push(button(false));
        } else {
            window.push(press(c.key));
            window.push(release(c.key));
        }
        run();
        EXPECT_EQ(answer, c.answer) << c.child << " " << c.click_x;
    }
}

// A screen too low for the design (144 dpi on 1600 x 1000 leaves 480
// points): the page scrolls in its frame and the buttons come up with the
// frame's bottom, still inside the window and still answering.
TEST_F(OptionsBody, InALowWindowTheButtonsStayInsideItAndAnswer) {
    engine();
    struct Case {
        float height;
        float ok_y;  // the middle of OK
    };
    for (const Case c : {Case{506, 487}, Case{480, 461}, Case{440, 421}}) {
        const float widen = c.height < options_size.height ? 17 : 0;
        ui::testing::HeadlessWindow low{options_size.width + widen, c.height};
        answer = BodyAnswer::nothing;
        const auto run = [&] {
            frame(low, [&](memory::WidgetUi& ui) { answer = options_body(ui, state, {0, 0}); });
        };
        run();
        low.push(move_to(220 + widen, c.ok_y));
        run();
        low.push(button(true));
        run();
        low.push(button(false));
        run();
        EXPECT_EQ(answer, BodyAnswer::ok) << c.height;
    }
}

}  // namespace
}  // namespace harvel::ui::options
