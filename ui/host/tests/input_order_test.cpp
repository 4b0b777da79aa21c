// A window's input on its way to the frame: keys become the layout's keys
// (or their places), the clipboard's shortcuts are found, and a paste holds
// the later events behind it until its text comes or a second passes.

#include <gtest/gtest.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <map>

#include "ui/host/input/event_queue.h"
#include "ui/host/input/keys.h"

namespace harvel::ui::host {
namespace {

using namespace std::chrono_literals;

// Hand-made keys, chords and event sequences go through the input code without a GLFW window; only
// GLFW's key constants are used. The queue tests push events and pastes, then call take_ready as a
// frame would, with a time and a callback that answers for the clipboard. Reader builds that
// callback from a map the test fills along the way, and typed flattens the returned events into a
// string, so order and pasted text are compared together. Times are offsets from one start, so
// running into the paste limit needs no sleeping.
TEST(Keys, TheLayoutsLetterWinsAndOtherwiseThePlace) {
    struct Case {
        int glfw_key;
        const char* name;
        Key key;
    };
    // An empty name means the layout gives the key no character, so the GLFW code decides.
    // GLFW_KEY_WORLD_1 gets nothing from either and ends as Unknown.
    for (const Case c : {Case{GLFW_KEY_C, "c", Key::C},
                         {GLFW_KEY_J, "c", Key::C},  // Dvorak: C where QWERTY has J
                         {GLFW_KEY_C, "\xd8\xb2", Key::C},  // Persian letter: by its place
                         {GLFW_KEY_EQUAL, "+", Key::Plus},
                         {GLFW_KEY_KP_ADD, "", Key::Plus},
                         {GLFW_KEY_F25, "", Key::F25},
                         {GLFW_KEY_INSERT, "", Key::Insert},
                         {GLFW_KEY_WORLD_1, "", Key::Unknown}}) {
        EXPECT_EQ(logical_key(c.glfw_key, c.name), c.key) << c.glfw_key << " " << c.name;
    }
}

TEST(Keys, ClipboardShortcuts) {
    struct Case {
        KeyChord chord;
        std::optional<ClipboardShortcut> shortcut;
    };
    for (const Case& c : {
             // The flags after the key are shift, ctrl and alt. Modifiers have to match exactly:
             // an extra shift on Ctrl+C or an extra alt on Ctrl+V makes it no shortcut.
             Case{{Key::C, false, true, false}, ClipboardShortcut::Copy},
             Case{{Key::Insert, false, true, false}, ClipboardShortcut::Copy},
             Case{{Key::X, false, true, false}, ClipboardShortcut::Cut},
             Case{{Key::Delete, true, false, false}, ClipboardShortcut::Cut},
             Case{{Key::V, false, true, false}, ClipboardShortcut::Paste},
             Case{{Key::Insert, true, false, false}, ClipboardShortcut::Paste},
             Case{{Key::C, false, false, false}, std::nullopt},
             Case{{Key::C, true, true, false}, std::nullopt},
             Case{{Key::V, false, true, true}, std::nullopt},
             Case{{Key::Delete, false, false, false}, std::nullopt},
             Case{{Key::Insert, false, false, false}, std::nullopt},
         }) {
        EXPECT_EQ(clipboard_shortcut(c.chord), c.shortcut)
            << static_cast<int>(c.chord.key) << c.chord.shift << c.chord.ctrl << c.chord.alt;
    }
}

// What the clipboard's reader has answered so far, by asking number.
struct Reader {
    std::map<std::uint64_t, std::optional<std::string>> answered;
    EventQueue::PasteAnswer answer() {
        // The two optionals keep two answers apart: an empty outer one means the reader has not
        // answered yet, while a set outer one holding an empty inner one means it answered that
        // there is no text. The lambda captures this, so it sees answers added later, and the
        // Reader must outlive it.
        return [this](std::uint64_t asking) -> std::optional<std::optional<std::string>> {
            auto found = answered.find(asking);
            if (found == answered.end()) return std::nullopt;
            return found->second;
        };
    }
};

// Pasted text is put in brackets to tell it from typed text, and events of other types add
// nothing. The cast to char keeps only code points that fit, so the tests type plain ASCII.
std::string typed(const std::vector<WindowEvent>& events) {
    std::string text;
    for (const auto& event : events) {
        if (const auto* t = std::get_if<TextEvent>(&event)) text += static_cast<char>(t->code_point);
        if (const auto* p = std::get_if<PasteEvent>(&event)) text += "[" + p->text + "]";
    }
    return text;
}

TEST(EventQueue, TypingAfterAPasteWaitsForItsText) {
    const auto start = EventQueue::Clock::now();
    EventQueue queue;
    Reader reader;
    queue.push(TextEvent{'a'});
    // 7 is the asking number, under which the answer is looked up further down.
    queue.push_paste(7, start);
    queue.push(TextEvent{'b'});
    EXPECT_EQ(typed(queue.take_ready(start, reader.answer())), "a");
    EXPECT_EQ(queue.paste_deadline(), start + EventQueue::paste_limit);
    queue.push(TextEvent{'c'});
    // Halfway to the limit with no answer, both 'b' and the newly pushed 'c' stay behind the
    // paste.
    EXPECT_EQ(typed(queue.take_ready(start + 500ms, reader.answer())), "");
    reader.answered[7] = "pasted";
    EXPECT_EQ(typed(queue.take_ready(start + 600ms, reader.answer())), "[pasted]bc");
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(queue.paste_deadline(), std::nullopt);
}

TEST(EventQueue, APasteWithoutTextOrWithoutAnswerLetsTheRestThrough) {
    const auto start = EventQueue::Clock::now();
    EventQueue queue;
    Reader reader;
    queue.push_paste(1, start);
    queue.push(TextEvent{'x'});
    queue.push_paste(2, start);
    queue.push(TextEvent{'y'});
    reader.answered[1] = std::nullopt;  // the clipboard held no text
    // Paste 1 is answered as having no text, so it vanishes without even an empty "[]" and frees
    // 'x'. Paste 2 has no answer and still holds 'y'.
    EXPECT_EQ(typed(queue.take_ready(start, reader.answer())), "x");
    EXPECT_EQ(typed(queue.take_ready(start + 999ms, reader.answer())), "");
    // The limit is inclusive: at 999 ms the paste still blocks, at exactly one second it is
    // dropped and 'y' passes.
    EXPECT_EQ(typed(queue.take_ready(start + 1s, reader.answer())), "y") << "the reader gave up on";
}

KeyEvent key(Key key, bool pressed) {
    KeyEvent event;
    event.key = key;
    event.pressed = pressed;
    return event;
}

TEST(EventQueue, WhatIsTypedAfterATabOrAnEnterWaitsForTheNextFrame) {
    const auto start = EventQueue::Clock::now();
    EventQueue queue;
    Reader reader;
    queue.push(TextEvent{'a'});
    queue.push(key(Key::Tab, true));
    queue.push(key(Key::Tab, false));
    queue.push(key(Key::Space, true));
    queue.push(TextEvent{' '});
    queue.push(key(Key::Enter, true));
    queue.push(key(Key::Escape, true));
    const auto first = queue.take_ready(start, reader.answer());
    // The frame ends with the Tab's press, which goes out together with the 'a'. Its release
    // already belongs to the next frame.
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(typed(first), "a");
    EXPECT_TRUE(queue.has_ready()) << "the next frame is asked for";
    const auto second = queue.take_ready(start, reader.answer());
    // The four are the Tab's release, the Space key, its text and the Enter's press. A release
    // does not end a frame, or this would stop after the first.
    EXPECT_EQ(second.size(), 4u) << "up to the Enter, which the Escape after it waits for";
    EXPECT_EQ(typed(second), " ");
    EXPECT_EQ(queue.take_ready(start, reader.answer()).size(), 1u);
    EXPECT_FALSE(queue.has_ready());
}

TEST(EventQueue, WhatIsTypedAfterAClickWaitsButTheClicksOwnEventsGoOn) {
    const auto start = EventQueue::Clock::now();
    EventQueue queue;
    Reader reader;
    const auto button = [](bool pressed) { return PointerButtonEvent{PointerButton::Primary, pressed, {}}; };
    queue.push(button(true));
    queue.push(button(false));
    queue.push(button(true));  // a double click stays in one frame
    queue.push(button(false));
    queue.push(key(Key::Delete, true));
    queue.push_paste(1, start);
    // The answer is there before the first take, so it is the click, not a missing text, that
    // holds the paste back.
    reader.answered[1] = "pasted";
    EXPECT_EQ(queue.take_ready(start, reader.answer()).size(), 4u);
    const auto next = queue.take_ready(start, reader.answer());
    // With the click gone out in the previous frame, the Delete and the paste behind it leave
    // together and in order.
    ASSERT_EQ(next.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<KeyEvent>(next[0]));
    EXPECT_EQ(typed(next), "[pasted]");
}

}  // namespace
}  // namespace harvel::ui::host
