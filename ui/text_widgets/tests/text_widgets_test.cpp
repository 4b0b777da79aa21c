// The text widgets over real window passes: a label cut with "..." gets
// its whole text as a tip (also when only its line breaks changed), a
// read-only box lays its text and icon out from its edges in both
// directions and copies its whole text, never the cut one, a copyable text
// offers its menu without ever taking the focus, a caption area flips its
// check box, and the screen reader's requests and labels reach the rows
// and sentences they name.

#include <gtest/gtest.h>

#include <string>

#include "edit_support.h"
#include "i18n/ui_locale.h"
#include "ui/memory/access/access_bridge.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/labels/label.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/text_widgets/reader_texts.h"
#include "ui/text_widgets/readonly_box.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::text_widgets {
namespace {

using edit::testing::EditTest;
using namespace memory::testing;
using host::PointerButton;
using memory::Rect;
using ui::testing::HeadlessWindow;

using Body = std::function<void(memory::WidgetUi&)>;

// Each call of run is one pass of the same window, so focus, menus and hover time carry over from
// call to call within a test. The tip is read after the body has run and replaced in each pass; a
// test that checks it sees the last pass's tip, or none.
class TextWidgets : public EditTest {
protected:
    HeadlessWindow window{600, 300};
    std::optional<std::string> tip;
    void run(const Body& body) {
        frame_of(window, [&](memory::WidgetUi& ui) {
            body(ui);
            tip = ui.memory().tip ? std::optional(ui.memory().tip->text) : std::nullopt;
        });
    }
    // Rests the pointer over (x, y) long enough for a tip.
    void rest_at(float x, float y, const Body& body) {
        window.push(move_to(x, y));
        run(body);
        // The clock moves between two passes: the first sees the pointer arrive, the second finds
        // it still there 600 ms later.
        window.advance(std::chrono::milliseconds(600));
        run(body);
    }
    void click_at(float x, float y, const Body& body, PointerButton which = PointerButton::Primary) {
        click(window, x, y, which);
        // The first pass handles the click and the second shows what came of it, such as an opened
        // menu. A flag the body flips still flips once, as the second pass has no new click.
        run(body);
        run(body);
    }
    float width_of(std::string_view text) {
        float w = 0;
        // Text is measured through a WidgetUi, so asking for a width costs a whole pass and
        // replaces the stored tip.
        run([&](memory::WidgetUi& ui) { w = memory::winui::body_text_width(ui, text); });
        return w;
    }
    // What the off-screen clipboard logged while `act` ran.
    std::string copied_during(const std::function<void()>& act) {
        ::testing::internal::CaptureStderr();
        // The log is taken from the standard error stream, so whatever act makes the clipboard
        // write must be written before it returns.
        act();
        return ::testing::internal::GetCapturedStderr();
    }
};

TEST_F(TextWidgets, ACutLabelShowsItsWholeTextAsATip) {
    const float fits_abc = width_of("abc...");
    const float fits_abcd = width_of("abcd...");
    // The first case takes the middle of these two widths as its room. It lies strictly between
    // them only if they differ, and then "abc..." fits while "abcd..." does not.
    ASSERT_LT(fits_abc, fits_abcd);
    struct Case {
        const char* text;
        float room;
        const char* shown;
        bool tip;
    };
    // The rooms cover both sides of the cut: a text exactly as wide as its room stays whole, one
    // point less than "a..." leaves the dots alone, and a negative room counts as 0 and still
    // shows the dots.
    const Case cases[] = {
        {"abcdef", (fits_abc + fits_abcd) / 2, "abc...", true},
        {"abcdef", width_of("abcdef"), "abcdef", false},  // exactly fits
        {"abcdef", width_of("a...") - 1, "...", true},
        {"abcdef", -5, "...", true},
        {"a\r\nb", 300, "a b", true},  // nothing cut for width, the line break changed
    };
    for (const Case& c : cases) {
        const Body draw = [&](memory::WidgetUi& ui) {
            // The limit is an x position, not a width: starting at 20, it has to be 20 + room for
            // the label to get that room.
            winui::elided_label(ui, 20, 40, c.text, 0xff000000, 20 + c.room, {"cell", 1});
        };
        // One point in from the text's left edge and a little above its baseline at 40, so that
        // even a label cut down to its dots lies under the pointer.
        rest_at(21, 36, draw);
        EXPECT_EQ(painted(c.shown).size(), 1u) << c.text << " in " << c.room;
        // The tip is the text as it was passed in, line break included, and not the "a b" that was
        // drawn.
        EXPECT_EQ(tip, c.tip ? std::optional<std::string>(c.text) : std::nullopt) << c.text << " in " << c.room;
    }
}

TEST(ReadonlyLayout, TextAndIconStandWhereTheBoxsEdgesSay) {
    struct Case {
        Rect rect;
        bool icon;
        float text_x, text_width, baseline;
        std::optional<Rect> icon_rect;
    };
    // The first box is 100 wide and 21 high: 10 + 5 = 15, 100 − 9 = 91 and 20 + 6 + 7 = 33. With
    // an icon the text moves to 10 + 23 = 33 and the icon's top is 20 + 2 = 22. The last is 30
    // high, so its baseline is 11 + 7 = 18.
    const Case cases[] = {
        {{10, 20, 110, 41}, false, 15, 91, 33, std::nullopt},
        {{10, 20, 110, 41}, true, 33, 73, 33, Rect{13, 22, 29, 38}},
        {{0, 0, 5, 30}, false, 5, -4, 18, std::nullopt},  // narrower than 9: no room at all
    };
    for (const Case& c : cases) {
        const ReadonlyLayout layout = readonly_layout(c.rect, c.icon);
        EXPECT_EQ(layout.text_x, c.text_x);
        EXPECT_EQ(layout.text_width, c.text_width);
        EXPECT_EQ(layout.baseline, c.baseline);
        EXPECT_EQ(layout.icon, c.icon_rect);
    }
}

TEST_F(TextWidgets, AReadOnlyBoxCopiesItsWholeTextEvenWhenCut) {
    const std::string path = "/home/someone/Downloads/a rather long folder name/the file itself.tar.gz";
    const Rect box{20, 20, 220, 41};
    memory::Response response;
    bool enter_left = false;
    const Body draw = [&](memory::WidgetUi& ui) {
        response = winui::readonly_box(ui, box, path, true, {"save-to"});
        // Asked after the box has run, so it is true just when Enter was pressed and the box left
        // it unused.
        enter_left = memory::ui_input::enter_pressed(ui.input());
    };
    run(draw);
    EXPECT_TRUE(painted(path).empty()) << "the path does not fit 191 points and is cut";
    EXPECT_FALSE(response.focused);
    click_at(60, 30, draw);
    ASSERT_TRUE(response.focused) << "a click gives the box the focus";
    // The copy event is pushed while the box has the focus. Finding the full path in the log shows
    // that the cut text on screen was not what got copied.
    EXPECT_NE(copied_during([&] {
                  window.push(host::CopyEvent{});
                  run(draw);
              }).find("not copied): " + path),
              std::string::npos);
    window.push(press(Key::Enter));
    run(draw);
    EXPECT_TRUE(enter_left) << "Enter stays with the dialog's default button";

    window.push(press(Key::F10, shift));
    // The key arrives in this pass; what was painted is looked at after one more.
    run(draw);
    run(draw);
    ASSERT_EQ(painted("Copy").size(), 1u) << "Shift+F10 opens the copy menu";
    EXPECT_GE(painted("Copy").front().rect.y0, box.y1) << "under the box";

    rest_at(100, 30, draw);
    EXPECT_EQ(tip, path) << "a cut text is the box's tip";
}

TEST_F(TextWidgets, RightToLeftTheBoxsTextEndsInsideItsRightEdge) {
    i18n::set_ui_language("fa");
    const Rect box{300, 20, 400, 41};  // where it is seen: already mirrored
    const Body draw = [&](memory::WidgetUi& ui) {
        // The two edges add up to 600, so the box seen at 300 to 400 is laid out at 200 to 300 and
        // its text starts at 205. Mirrored back, that start is seen at 395, 5 inside the right
        // edge.
        widgets::MirrorScope frame(0, 600);
        winui::readonly_box(ui, box, "abc", false, {"plain"});
    };
    run(draw);
    ASSERT_EQ(painted("abc").size(), 1u);
    // One point of slack allows for text being placed on whole points.
    EXPECT_NEAR(painted("abc").front().rect.x1, box.x1 - 5, 1);
    const Rect mirrored{600 - box.x1, box.y0, 600 - box.x0, box.y1};
    EXPECT_EQ(readonly_layout(mirrored, true).icon->x0, 600 - box.x1 + 3) << "3 inside the right edge when seen";
    // The language outlives the test, so it is set back for those that run after it.
    i18n::set_ui_language("en");
}

TEST_F(TextWidgets, ACopyableTextNeverTakesTheFocus) {
    const Rect area{20, 60, 200, 75};
    memory::Response response;
    const Body draw = [&](memory::WidgetUi& ui) {
        response = winui::copyable_text(ui, area, {"link", 2}, "https://example.org/file.zip", true);
    };
    run(draw);
    click_at(40, 66, draw);
    EXPECT_FALSE(response.focused);
    window.push(press(Key::Tab));
    run(draw);
    run(draw);
    EXPECT_FALSE(response.focused) << "Tab passes it by";
    // Without the focus the copy event must leave no trace: the search has to come back empty, the
    // reverse of the read-only box's check.
    EXPECT_EQ(copied_during([&] {
                  window.push(host::CopyEvent{});
                  run(draw);
              }).find("not copied"),
              std::string::npos);
    click_at(40, 66, draw, PointerButton::Secondary);
    EXPECT_EQ(painted("Copy").size(), 1u) << "its menu opens on a secondary click";
}

TEST_F(TextWidgets, ACaptionAreaFlipsItsCheckBox) {
    struct Case {
        const char* language;
        bool clickable;
        bool after;
    };
    // The flag starts false in each round, so the two clickable cases end true in either direction
    // of writing, and the inert one stays as it was.
    for (const Case c : {Case{"en", true, true}, Case{"fa", true, true}, Case{"en", false, false}}) {
        i18n::set_ui_language(c.language);
        bool flag = false;
        const Body draw = [&](memory::WidgetUi& ui) {
            winui::caption_area(ui, Rect{40, 100, 300, 130}, {"proxy-from-browser"}, flag, c.clickable);
        };
        run(draw);
        click_at(250, 110, draw);
        EXPECT_EQ(flag, c.after) << c.language << (c.clickable ? " clickable" : " inert");
    }
    i18n::set_ui_language("en");
}

TEST_F(TextWidgets, TheScreenReaderGetsRowsAndSentences) {
    memory::ui_access::set_bridge_active(true);
    std::optional<std::uint64_t> row, none;
    std::uint64_t key = 0;
    const Body draw = [&](memory::WidgetUi& ui) {
        key = ui.window_key();
        row = winui::screen_reader_row(ui, 0, 10);
        none = winui::screen_reader_row(ui, 10, 10);
        winui::readable_text(ui, Rect{10, 200, 300, 215}, {"limit-sentence"}, "Download 3 files at the same time");
    };
    // This pass also fills in the window's key, which the requests below are queued under; until
    // then it is 0.
    run(draw);
    EXPECT_FALSE(row);
    // Queued out of order on purpose: 5 and 3 both lie in the range and the lower one must win,
    // while 12 lies beyond its end. The empty range 10 to 10 must stay without a row even with
    // requests waiting.
    for (const std::uint64_t asked : {5u, 3u, 12u}) {
        memory::ui_access::queue_request(
            key, memory::AccessRequest{.id = download_row_id(asked), .action = memory::AccessAction::click,
                                       .text = std::nullopt});
    }
    run(draw);
    EXPECT_EQ(row, 3u);
    EXPECT_FALSE(none);
    EXPECT_NE(memory::ui_access::last_tree(key).dump().find("label \"Download 3 files at the same time\""),
              std::string::npos)
        << memory::ui_access::last_tree(key).dump();
}

}  // namespace
}  // namespace harvel::ui::text_widgets
