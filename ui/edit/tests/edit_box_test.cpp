// The boxes themselves: a box is known by its whole-point corner and the
// dialog's opening (a fraction of a point keeps its state, a point or a
// new opening starts afresh), tabbing in selects all and a click does
// not, a default filled in late gets its caret at the end, the text row
// sits where the box's height puts it, and the text aligns to the start
// or the end, mirrored in a right-to-left interface, where a path box
// still lays its path out left to right.

#include <gtest/gtest.h>

#include <cmath>

#include "box_fixture.h"
#include "i18n/ui_locale.h"
#include "ui/memory/state/store_rules.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::edit::testing {
namespace {

using Boxes = BoxTest;

TEST_F(Boxes, ABoxIsKnownByItsWholePointCornerAndTheDialogsOpening) {
    struct Case {
        Rect other;
        bool same;
    };
    const Case cases[] = {
        {{20, 20, 220, 41}, true},      {{20.6f, 20.9f, 300, 60}, true}, {{21, 20, 220, 41}, false},
        {{20, 19.9f, 220, 41}, false},
    };
    frame_of(window, [&](memory::WidgetUi& ui) {
        for (const Case& c : cases) EXPECT_EQ(winui::edit_box_id(ui, rect) == winui::edit_box_id(ui, c.other), c.same);
        const Rect nan{std::nanf(""), 0, 10, 10};
        EXPECT_EQ(winui::edit_box_id(ui, nan), winui::edit_box_id(ui, Rect{0, 0, 5, 5}));
    });

    text = "abc";
    focus_by_tab();
    set_range(CursorRange::at(1));
    const memory::UiId first = id();
    frame_of(window, [&](memory::WidgetUi& ui) { memory::count_opening(ui.store(), ui.window_key()); });
    run();
    EXPECT_NE(id(), first);
    EXPECT_EQ(range_of(id()), std::nullopt);
    EXPECT_EQ(range_of(first), CursorRange::at(1));
}

TEST_F(Boxes, TabbingInSelectsAllAndAClickDoesNot) {
    text = "abcd";
    focus_by_tab();
    EXPECT_EQ(range_of(id()), (CursorRange{4, 0, false, std::nullopt}));

    SetUp();
    run();
    click(window, char_middle(1) + 2, row_middle());
    run();
    run();
    EXPECT_TRUE(response.focused);
    EXPECT_EQ(range_of(id()), CursorRange::at(2));

    SetUp();
    run();
    click(window, rect.x0 + 1, rect.y0 + 2);  // the margin
    run();
    run();
    EXPECT_TRUE(response.focused);
    EXPECT_EQ(range_of(id()), std::nullopt);
}

TEST_F(Boxes, ALateDefaultGetsItsCaretAtTheEnd) {
    focus_by_tab();
    ASSERT_EQ(range_of(id()), (CursorRange{0, 0, false, std::nullopt}));
    text = "abc";  // filled in by the program while the box shows
    run();
    EXPECT_EQ(range_of(id()), std::nullopt);
    type(window, U"d");
    run();
    EXPECT_EQ(text, "abcd");
}

TEST_F(Boxes, TheTextRowSitsByTheBoxsHeight) {
    struct Case {
        float height, top, bottom;
    };
    const Case cases[] = {{20, 3, 16}, {21, 3, 16}, {22, 4, 17}};
    for (const Case& c : cases) {
        rect = Rect{20, 20, 220, 20 + c.height};
        run();
        EXPECT_EQ(response.rect, (Rect{25, 20 + c.top, 215, 20 + c.bottom})) << c.height;
    }
}

TEST_F(Boxes, TextAlignsToTheStartOrTheEndAndMirrors) {
    struct Case {
        bool end;  // edit_box with the end on, else off
        bool rtl;
        bool at_right;
    };
    const Case cases[] = {{true, false, true}, {true, true, false}, {false, false, false}, {false, true, true}};
    text = "123";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.end) + std::to_string(c.rtl));
        i18n::set_ui_language(c.rtl ? "fa" : "en");
        frame_of(window, [&](memory::WidgetUi& ui) {
            widgets::MirrorScope mirror(0, 400);
            response = winui::edit_box(ui, rect, text, true, c.end, false);
        });
        const auto line = painted("123");
        ASSERT_EQ(line.size(), 1u);
        if (c.at_right) EXPECT_NEAR(line.front().rect.x1, rect.x1 - 5, 1.0f);
        else EXPECT_NEAR(line.front().rect.x0, rect.x0 + 5, 1.0f);
    }
}

TEST_F(Boxes, APathBoxLaysItsPathOutLeftToRightInARightToLeftWindow) {
    // A path whose first letters are Persian: a plain box lays it out right
    // to left, its leading "/" at the line's right end; a path box keeps
    // that "/" first, at the left end.
    i18n::set_ui_language("fa");
    for (const bool path : {false, true}) {
        SCOPED_TRACE(path ? "path box" : "plain box");
        text = "/دانلود/a.bin";
        const auto draw = [&] {
            frame_of(window, [&](memory::WidgetUi& ui) {
                widgets::MirrorScope mirror(0, 400);
                response = path ? winui::edit_box_path(ui, rect, text, true)
                                : winui::edit_box(ui, rect, text, true, false, false);
            });
        };
        draw();
        window.push(press(Key::Tab));
        window.push(release(Key::Tab));
        draw();
        set_range(CursorRange{1, 0, false, std::nullopt});
        draw();
        const auto line = painted(text);
        ASSERT_FALSE(line.empty());
        std::vector<Rect> selected;
        for (const auto& item : record) {
            const bool fill = item.kind == "fill" || item.kind == "box";
            if (fill && item.colour == theme::active_palette().selection) selected.push_back(item.rect);
        }
        ASSERT_EQ(selected.size(), 1u);
        const float from_left = selected.front().x0 - line.front().rect.x0;
        const float from_right = line.front().rect.x1 - selected.front().x1;
        if (path) EXPECT_LT(from_left, from_right);
        else EXPECT_GT(from_left, from_right);
    }
    i18n::set_ui_language("en");
}

}  // namespace
}  // namespace harvel::ui::edit::testing
