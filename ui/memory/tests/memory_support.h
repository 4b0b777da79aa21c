#pragma once
// The rig of the window-memory tests: a fresh store, focus and window
// memories for each test, headless windows whose frames run a body inside
// a `WidgetUi`, and short builders of the events a frame reads.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string_view>

#include "ui/memory/widget_ui.h"
#include "ui/testing/headless_window.h"
#include "ui/text/text_engine.h"

namespace harvel::ui::memory::testing {

using host::Key;
using host::Modifiers;

inline constexpr Modifiers no_mods{};
inline constexpr Modifiers shift{.shift = true, .ctrl = false, .alt = false, .super = false};
inline constexpr Modifiers ctrl{.shift = false, .ctrl = true, .alt = false, .super = false};
inline constexpr Modifiers ctrl_shift{.shift = true, .ctrl = true, .alt = false, .super = false};
inline constexpr Modifiers alt{.shift = false, .ctrl = false, .alt = true, .super = false};

host::KeyEvent press(Key key, Modifiers held = {});
host::KeyEvent release(Key key, Modifiers held = {});
host::PointerMoved move_to(float x, float y);
host::PointerButtonEvent button(bool pressed, host::PointerButton which = host::PointerButton::Primary);

// A key pressed and released, then the frames `run` draws.
void tap(ui::testing::HeadlessWindow& window, Key key, const std::function<void()>& run);
// The pointer moved there, then the primary button clicked: down and up in
// one frame, or (held) down in one frame and up in the next.
void click_at(ui::testing::HeadlessWindow& window, float x, float y, const std::function<void()>& run,
              bool held = false);

// Whether a drawn text holds `part`, direction isolates around it or not.
bool drew_text_part(const widgets::PaintRecord& record, std::string_view part);

// A frame input of the given events, for the queries that read only it.
host::FrameInput input_of(std::vector<host::WindowEvent> events, Modifiers held = {});

class MemoryTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // One frame of the window with the body in a WidgetUi (with the text
    // engine when the test made one).
    void frame(ui::testing::HeadlessWindow& window, const std::function<void(WidgetUi&)>& body);
    // One frame of the body in a WidgetUi over the text engine at the
    // window's scale, ended with `finish`; what it painted goes to `record`.
    void recorded_frame(ui::testing::HeadlessWindow& window, widgets::PaintRecord& record,
                        const std::function<void(WidgetUi&)>& body);
    widgets::PaintRecord recorded_frame(ui::testing::HeadlessWindow& window,
                                        const std::function<void(WidgetUi&)>& body);
    // A text engine over the system's fonts, built for English.
    text::TextEngine& engine();

private:
    std::unique_ptr<text::TextEngine> engine_;
};

}  // namespace harvel::ui::memory::testing
