// A question a web page raised, frame by frame: what reaches it of a key
// held from before, of Enter in its first half second and of a plain tap,
// and of the other keys.

#include <gtest/gtest.h>

#include "memory_support.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/input/page_question_keys.h"

namespace harvel::ui::memory {
namespace {

using namespace testing;
using host::WindowEvent;

// Still a pressed event: only the repeat flag tells it from a first press.
host::KeyEvent held_repeat(Key key) {
    host::KeyEvent event = press(key);
    event.repeat = true;
    return event;
}

struct QuestionFrame {
    double time;
    std::vector<WindowEvent> events;
    bool enter;  // what the question reads as an Enter press
};

// One `keys` lives through all the frames of a run, as the rules depend on earlier frames, and
// each run starts with a new one. The keeper has to go first, because the query afterwards reads
// the same input it has worked on.
void run_question_frames(const char* name, const std::vector<QuestionFrame>& frames) {
    SCOPED_TRACE(name);
    ui_input::PageQuestionKeys keys;
    for (const QuestionFrame& frame : frames) {
        host::FrameInput input = input_of(frame.events);
        input.window.time = frame.time;
        ui_input::keep_page_question_keys(input, keys);
        EXPECT_EQ(ui_input::plain_enter_pressed(input), frame.enter) << "at " << frame.time;
    }
}

TEST(PageQuestionKeys, OnlyATapAfterTheFirstHalfSecondAnswers) {
    const double t = 100;
    // The first event carries no repeat flag although the key was already down, so the flag alone
    // can't tell it from a new press. The release at t + 2 must not answer either.
    run_question_frames("held when it came up: the first repeat looks like a press",
               {{t, {press(Key::Enter)}, false}, {t + 0.04, {held_repeat(Key::Enter)}, false},
                {t + 0.6, {held_repeat(Key::Enter)}, false}, {t + 2, {release(Key::Enter)}, false}});
    // The press at t + 1 is well past the half second, yet the repeat at t + 1.04 shows a held
    // key, so its release doesn't count.
    run_question_frames("held, the focus coming after the half second",
               {{t, {}, false}, {t + 1, {press(Key::Enter)}, false}, {t + 1.04, {held_repeat(Key::Enter)}, false},
                {t + 3, {release(Key::Enter)}, false}});
    // The empty frame at t + 0.7 checks that an early tap is dropped, not saved up until the half
    // second is over.
    run_question_frames("a tap in the first half second",
               {{t, {}, false}, {t + 0.2, {press(Key::Enter), release(Key::Enter)}, false}, {t + 0.7, {}, false}});
    // The time of the press decides: 0.4 is too early, even though the release at 0.8 is not.
    run_question_frames("pressed early, let go late",
               {{t, {}, false}, {t + 0.4, {press(Key::Enter)}, false}, {t + 0.8, {release(Key::Enter)}, false}});
    // Over two frames the answer comes with the release: the press at 0.8 reads as nothing, and
    // the frame at 0.9, holding only a release, reads as an Enter press.
    run_question_frames("a tap after it, within one frame or over two",
               {{t, {}, false}, {t + 0.6, {press(Key::Enter), release(Key::Enter)}, true},
                {t + 0.8, {press(Key::Enter)}, false}, {t + 0.9, {release(Key::Enter)}, true}});
}

// The four frames share one `keys` and run in time order, so each builds on what the earlier ones
// left in it.
TEST(PageQuestionKeys, OtherKeysCountFromTheSecondFrameAndFocusLossForgetsAPress) {
    ui_input::PageQuestionKeys keys;
    host::FrameInput first = input_of({press(Key::Escape), release(Key::Escape)});
    first.window.time = 5;
    ui_input::keep_page_question_keys(first, keys);
    EXPECT_FALSE(ui_input::escape_pressed(first)) << "pressed before the question showed";
    // Only 0.02 seconds after the first frame: Escape waits neither for the half second nor for
    // its release.
    host::FrameInput second = input_of({press(Key::Escape)});
    second.window.time = 5.02;
    ui_input::keep_page_question_keys(second, keys);
    EXPECT_TRUE(ui_input::escape_pressed(second));
    // At 5.6 the question has been up for 0.6 seconds, so only the missing release holds Space
    // back.
    host::FrameInput later = input_of({press(Key::Space)});
    later.window.time = 5.6;
    ui_input::keep_page_question_keys(later, keys);
    EXPECT_FALSE(ui_input::key_pressed(later, Key::Space)) << "an answering key waits for its release";
    // The focus loss stands before the release in the same frame; the order matters, since a
    // release at this time would otherwise complete the tap begun at 5.6.
    host::FrameInput away = input_of({WindowEvent{host::FocusEvent{false}}, release(Key::Space)});
    away.window.time = 5.7;
    ui_input::keep_page_question_keys(away, keys);
    EXPECT_FALSE(ui_input::key_pressed(away, Key::Space)) << "its press was before the focus went";
}

}  // namespace
}  // namespace harvel::ui::memory
