/*
 * Builds the events and frames the tests are driven by, and puts shared state back between tests.
 * Input helpers only queue events on the headless window, and a queued event is read when a frame
 * runs, so the caller's `run` decides when that happens. The fixture's two ways to draw differ in
 * their text engine: a plain frame uses one only if the test has already asked for it, while a
 * recorded frame creates it on demand. Store, focus, window memories, reader bridge and language
 * live outside the fixture, so they are reset by hand.
 */
#include "memory_support.h"

#include <algorithm>

#include "ui/memory/access/access_bridge.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/state/ui_store.h"
#include "ui/theme/publication.h"
#include "i18n/ui_locale.h"

namespace harvel::ui::memory::testing {

host::KeyEvent press(Key key, Modifiers held) {
    return host::KeyEvent{.key = key, .physical = key, .scancode = 0, .name = {}, .pressed = true, .repeat = false,
                          .modifiers = held};
}

host::KeyEvent release(Key key, Modifiers held) {
    host::KeyEvent event = press(key, held);
    event.pressed = false;
    return event;
}

host::PointerMoved move_to(float x, float y) { return host::PointerMoved{.x = x, .y = y}; }

host::PointerButtonEvent button(bool pressed, host::PointerButton which) {
    return host::PointerButtonEvent{.button = which, .pressed = pressed, .modifiers = {}};
}

// Both events are queued before `run`, so its first frame sees the press and the release together.
void tap(ui::testing::HeadlessWindow& window, Key key, const std::function<void()>& run) {
    window.push(press(key));
    window.push(release(key));
    run();
}

// The move gets a frame of its own before the button goes down, so the widgets have already seen
// the pointer there when the press arrives.
void click_at(ui::testing::HeadlessWindow& window, float x, float y, const std::function<void()>& run, bool held) {
    window.push(move_to(x, y));
    run();
    window.push(button(true));
    if (held) run();
    window.push(button(false));
    run();
}

bool drew_text_part(const widgets::PaintRecord& record, std::string_view part) {
    return std::any_of(record.begin(), record.end(), [&](const widgets::PaintedItem& item) {
        return item.kind == "text" && item.text.find(part) != std::string::npos;
    });
}

// The window counts as focused, and its time is left at the default: a test that depends on time
// sets it afterwards.
host::FrameInput input_of(std::vector<host::WindowEvent> events, Modifiers held) {
    host::FrameInput input;
    input.window.focused = true;
    input.window.modifiers = held;
    input.events = std::move(events);
    return input;
}

void MemoryTest::SetUp() {
    ui_store().clear_for_test();
    focus_detail::reset_for_test();
    forget_window_memories_for_test();
    ui_access::set_bridge_active(false);
    i18n::set_ui_language("en");
}

void MemoryTest::TearDown() {
    ui_access::set_bridge_active(false);
    i18n::set_ui_language("en");
}

// `engine_.get()` is null until the test calls `engine()`, so a body that measures or draws real
// text needs that call first.
void MemoryTest::frame(ui::testing::HeadlessWindow& window, const std::function<void(WidgetUi&)>& body) {
    window.frame(memory_body(engine_.get(), body));
}

void MemoryTest::recorded_frame(ui::testing::HeadlessWindow& window, widgets::PaintRecord& record,
                                const std::function<void(WidgetUi&)>& body) {
    window.frame([&](host::Ui& host_ui) {
        // Scale and frame start are set on the engine before the WidgetUi that uses it exists.
        engine().set_pixels_per_point(host_ui.window().pixels_per_point);
        engine().begin_frame();
        WidgetUi ui(host_ui, &engine(), &record);
        body(ui);
        ui.finish();
    });
}

widgets::PaintRecord MemoryTest::recorded_frame(ui::testing::HeadlessWindow& window,
                                                const std::function<void(WidgetUi&)>& body) {
    widgets::PaintRecord record;
    recorded_frame(window, record, body);
    return record;
}

text::TextEngine& MemoryTest::engine() {
    // Built on the first call and kept for the rest of the test; googletest makes a new fixture
    // for each test, so no engine is shared between tests.
    if (!engine_) {
        auto made = text::TextEngine::create({});
        EXPECT_TRUE(made.has_value());
        engine_ = std::move(*made);
        engine_->refresh_fonts("en");
        engine_->configure_text_path("en", true, false);
    }
    return *engine_;
}

}  // namespace harvel::ui::memory::testing
