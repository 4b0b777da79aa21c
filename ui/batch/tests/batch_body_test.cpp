// "Batch download" over the headless harness: the preview's three names and
// the count of a numbered pattern, OK held back without an address and
// Enter and Escape otherwise, a grey OK's reason, the "Letters" radio resetting the range, the
// letter box keeping the first letter typed and its arrows stopping at z,
// and the clipboard's form selecting the "To:" box.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "memory_support.h"
#include "ui/batch/batch_window.h"
#include "ui/memory/widget_ui.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::batch {
namespace {

using namespace memory::testing;
using ui::testing::HeadlessWindow;

bool drew(const widgets::PaintRecord& record, std::string_view text) {
    return std::any_of(record.begin(), record.end(),
                       [&](const widgets::PaintedItem& item) { return item.kind == "text" && item.text == text; });
}

// Points inside the controls, from the body's origin.
constexpr memory::Point letters_radio{145, 135};
constexpr memory::Point from_box{100, 167};
constexpr memory::Point from_up{128, 160};
constexpr memory::Point to_up{252, 160};

// Draws the body alone, without the dialog frame; a test sets the state, draws, and reads the
// record or the result.
class batch_body_frames : public MemoryTest {
protected:
    // Widget memory such as the focus lives in a store outside the fixture, so it is emptied
    // before each test; the theme mode is set for the same reason.
    void SetUp() override {
        MemoryTest::SetUp();
        theme::set_dark_mode(false);
        memory::ui_store().clear_for_test();
    }
    widgets::PaintRecord draw() {
        return recorded_frame(window, [&](memory::WidgetUi& ui) {
            // The check is made before the body takes its input, so it sees the state the last
            // frame left; tests therefore draw once more after an edit before reading the names.
            const app::BatchCheck& check = app::batch_check(state);
            result = batch_body(state, ui, {0, 0}, check);
        });
    }
    // An arrow sees the pointer arrive, then the press and the release.
    void press_arrow(memory::Point at) {
        window.push(move_to(at.x, at.y));
        draw();
        window.push(button(true));
        draw();
        window.push(button(false));
        draw();
    }
    void type(std::u32string_view text) {
        // The letters are queued together and taken in one frame, so Cd reaches the letter box as
        // one edit.
        for (const char32_t c : text) window.push(host::TextEvent{c});
        draw();
    }

    // The same size as batch_size; with the body's origin at 0, 0 the points above are window
    // positions as they stand.
    HeadlessWindow window{474, 387};
    app::BatchDialog state;
    // Starts at 9, which batch_body does not return, so a 0 read later comes from a drawn frame.
    std::uint8_t result = 9;
};

// From 1 to 100 is 100 - 1 + 1 = 100 files, and size 3 pads 1 to 001 while 100 already fills it.
TEST_F(batch_body_frames, ANumberedPatternShowsItsFirstSecondAndLastNamesAndTheCount) {
    state.address = "http://127.0.0.1:8080/img*.jpg";
    state.from = "1";
    state.to = "100";
    state.size = "3";
    const auto record = draw();
    for (const std::string_view text : {"First file:", "Second file:", "Last file:", "img001.jpg", "img002.jpg",
                                        "img100.jpg", "100 files", "..."}) {
        EXPECT_TRUE(drew(record, text)) << text;
    }
    EXPECT_TRUE(drew_text_part(record, "For example:  "));
    EXPECT_TRUE(drew_text_part(record, batch_example_address));
    EXPECT_EQ(result, 0);
    tap(window, host::Key::Enter, [&] { draw(); });
    EXPECT_EQ(result, 1);
}

TEST_F(batch_body_frames, WithoutAnAddressOkWaitsAndEscapeStillCloses) {
    state.address = "http://h.example/a*b*.jpg";
    const auto record = draw();
    EXPECT_FALSE(drew(record, "First file:"));
    EXPECT_TRUE(drew(record, "..."));
    tap(window, host::Key::Enter, [&] { draw(); });
    EXPECT_EQ(result, 0) << "OK is disabled";
    tap(window, host::Key::Escape, [&] { draw(); });
    EXPECT_EQ(result, 2);
}

TEST_F(batch_body_frames, AGreyOkSaysWhyWhereThePreviewWouldStand) {
    struct Case {
        std::string address;
        std::string from;
        std::string to;
        std::string reason;
    };
    const Case cases[] = {
        {"http://h.example/a.jpg", "0", "10", "Put a * in the address where the numbers or letters go"},
        {"http://h.example/a*b*.jpg", "0", "10", "Use one * only"},
        {"http://h.example/a*.jpg", "9", "3", "From must come before To"},
        {"http://h.example/a*.jpg", "", "3", "Type a number in From and in To"},
    };
    // One state serves all the cases, so each sets the address and both ends anew.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address + " " + c.from + ".." + c.to);
        state.address = c.address;
        state.from = c.from;
        state.to = c.to;
        const auto record = draw();
        EXPECT_TRUE(drew(record, c.reason));
        EXPECT_FALSE(drew(record, "First file:"));
    }
    // The last case left To at 3 and a good address, so From 1 alone makes the range usable.
    state.from = "1";
    EXPECT_FALSE(drew(draw(), "From must come before To")) << "a usable range says nothing";
}

TEST_F(batch_body_frames, OneAddressShowsOnlyTheFirstRowAndNoCount) {
    state.address = "http://h.example/a*.zip";
    // From keeps its default, 0, so the range 0 to 0 holds one address, a0.zip.
    state.to = "0";
    const auto record = draw();
    EXPECT_TRUE(drew(record, "a0.zip"));
    EXPECT_FALSE(drew(record, "Second file:"));
    EXPECT_FALSE(drew(record, "1 file"));
}

TEST_F(batch_body_frames, LettersResetTheRangeAndTheBoxKeepsOneLetterWithinTheAlphabet) {
    state.address = "http://h.example/*.jpg";
    draw();
    click_at(window, letters_radio.x, letters_radio.y, [&] { draw(); });
    ASSERT_TRUE(state.letters);
    EXPECT_EQ(state.from, "a");
    EXPECT_EQ(state.to, "z");
    click_at(window, from_box.x, from_box.y, [&] { draw(); });
    // Removes the a that the radio put there, so that C is the first letter in the box.
    tap(window, host::Key::Backspace, [&] { draw(); });
    type(U"Cd");
    EXPECT_EQ(state.from, "C");
    press_arrow(from_up);
    EXPECT_EQ(state.from, "D");
    press_arrow(to_up);
    EXPECT_EQ(state.to, "z") << "the arrows stop at z";
    const auto record = draw();
    EXPECT_TRUE(drew(record, "D.jpg"));
    EXPECT_TRUE(drew(record, "Z.jpg")) << "To in From's case";
    // D is the 4th letter, so D to Z is 26 - 3 = 23 files.
    EXPECT_TRUE(drew(record, "23 files"));
}

TEST_F(batch_body_frames, TheClipboardFormSelectsTheToBoxSoTypingReplacesIt) {
    state = app::BatchDialog::from_pattern({"http://h.example/photo_*.jpg", 42, 42, 4});
    draw();
    // The second frame is needed: the first asks for the focus, and the text is selected once the
    // box has it.
    draw();
    EXPECT_FALSE(state.focus_to) << "selected once it had the focus";
    // 42 is selected, so 45 takes its place; size 4 then makes the last name of 42 to 45
    // photo_0045.
    type(U"45");
    EXPECT_EQ(state.to, "45");
    EXPECT_TRUE(drew(draw(), "photo_0045.jpg"));
}

}  // namespace
}  // namespace harvel::ui::batch
