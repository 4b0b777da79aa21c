#pragma once
// The scroll tests' rig over the window memory's: frames whose painting is
// recorded, a theme with the classic or the thin bar look published for
// one test, and wheel notches.

#include <gtest/gtest.h>

#include <functional>

#include "memory_support.h"
#include "ui/theme/publication.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::scroll::testing {

using memory::Rect;
using memory::ui_store;
using memory::forget_window_memories_for_test;
using memory::WidgetUi;
using ui::testing::HeadlessWindow;
using namespace memory::testing;

inline constexpr std::uint8_t thin_look = 0;
inline constexpr std::uint8_t classic_look = 1;

class ScrollTest : public memory::testing::MemoryTest {
protected:
    void SetUp() override {
        MemoryTest::SetUp();
        start_ = theme::current();
    }
    void TearDown() override {
        theme::publish(start_);
        MemoryTest::TearDown();
    }
    // A case of a table starts afresh: no values, no window memories.
    void fresh() {
        ui_store().clear_for_test();
        forget_window_memories_for_test();
    }
    void use_bar_look(std::uint8_t look) {
        theme::Theme record = start_;
        record.controls.scroll = look;
        theme::publish(record);
    }
    // One frame; what it painted.
    widgets::PaintRecord recorded(HeadlessWindow& window, const std::function<void(WidgetUi&)>& body,
                                  bool with_text = false) {
        widgets::PaintRecord record;
        window.frame([&](host::Ui& host_ui) {
            if (with_text) {
                engine().set_pixels_per_point(host_ui.window().pixels_per_point);
                engine().begin_frame();
            }
            WidgetUi ui(host_ui, with_text ? &engine() : nullptr, &record);
            body(ui);
        });
        return record;
    }

private:
    theme::Theme start_;
};

inline host::WheelEvent notch(int y, host::Modifiers held = {}) { return host::WheelEvent{.x = 0, .y = y, .modifiers = held}; }

}  // namespace harvel::ui::scroll::testing
