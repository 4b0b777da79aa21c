/*
 * Points the platform at an off-screen run and a clipboard file through environment variables set
 * while the program's statics are built. A test then queues typed text or clicks on its window,
 * runs a frame through the fixture, and reads the result from the painter's record or from the
 * stored selection. Queued events have no effect until the next frame. The record describes the
 * latest frame, so read it before running another.
 */
#include "edit_support.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

#include "ui/edit/field/field_state.h"
#include "ui/memory/state/ui_store.h"

namespace harvel::ui::edit::testing {
namespace {

std::string clipboard_file() {
    // The process id keeps test programs running at the same time from overwriting one another's
    // clipboard.
    return "/tmp/harvel-edit-tests-clipboard-" + std::to_string(::getpid());
}

// Before anything reads them: the platform reads both once.
const bool offscreen_run = [] {
    ::setenv("QRV_OFFSCREEN", "1", 1);
    ::setenv("QRV_TEST_CLIPBOARD", clipboard_file().c_str(), 1);
    return true;
}();

}  // namespace

void set_clipboard(std::string_view text) {
    std::ofstream(clipboard_file(), std::ios::binary | std::ios::trunc) << text;
}

void EditTest::SetUp() {
    MemoryTest::SetUp();
    ASSERT_TRUE(offscreen_run);
    engine();
}

void EditTest::frame_of(HeadlessWindow& window, const std::function<void(memory::WidgetUi&)>& body) {
    window.advance(std::chrono::milliseconds(100));
    record.clear();
    text::TextEngine* text_engine = &engine();
    window.frame([&](host::Ui& ui) {
        text_engine->set_pixels_per_point(ui.window().pixels_per_point);
        text_engine->begin_frame();
        // Cleared again inside the callback, so if the window runs it more than once, items are
        // not counted twice.
        record.clear();
        memory::WidgetUi widget_ui(ui, text_engine, &record);
        body(widget_ui);
    });
}

void EditTest::type(HeadlessWindow& window, std::u32string_view text) {
    for (const char32_t c : text) window.push(host::TextEvent{c});
}

void EditTest::click(HeadlessWindow& window, float x, float y, host::PointerButton which) {
    window.push(move_to(x, y));
    window.push(button(true, which));
    window.push(button(false, which));
}

std::vector<widgets::PaintedItem> EditTest::painted(std::string_view text) const {
    std::vector<widgets::PaintedItem> found;
    for (const auto& item : record)
        if (item.kind == "text" && item.text == text) found.push_back(item);
    return found;
}

std::optional<CursorRange> EditTest::range_of(memory::UiId field) const {
    return saved_selection(memory::ui_store(), field);
}

}  // namespace harvel::ui::edit::testing

