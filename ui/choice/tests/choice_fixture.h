#pragma once
// The rig of the choice controls' tests: the text fields' rig (window
// memory, text engine, painter's record, off-screen clipboard) with frames
// on a clock the test moves, and the keys and clicks the tables use.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "edit_support.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::choice::testing {

using namespace edit::testing;
using memory::testing::alt;
using memory::testing::ctrl;
using widgets::Rect;

class ChoiceTest : public EditTest {
protected:
    HeadlessWindow window{500, 300};
    std::function<void(memory::WidgetUi&)> body;

    // One frame `seconds` after the last.
    void run(double seconds = 0.1) {
        window.advance(std::chrono::duration<double>(seconds) - std::chrono::milliseconds(100));
        frame_of(window, body);
    }
    void keys(Key key, Modifiers held = {}) {
        window.push(press(key, held));
        window.push(release(key, held));
        run();
    }
    void text(std::u32string_view typed, double seconds = 0.1) {
        type(window, typed);
        run(seconds);
    }
    void click_at(float x, float y) {
        click(window, x, y);
        run();
    }
    // The pointer moves there, goes down in one frame and up in the next.
    void press_on(float x, float y) {
        window.push(move_to(x, y));
        run();
        window.push(button(true));
        run();
        window.push(button(false));
        run();
    }
    // The painted texts, in order.
    std::vector<std::string> texts() const {
        std::vector<std::string> found;
        for (const auto& item : record)
            if (item.kind == "text") found.push_back(item.text);
        return found;
    }
};

}  // namespace harvel::ui::choice::testing
