#pragma once
// The rig of the text-field tests: the window memory's rig with the text
// engine, frames that keep the painter's record, an off-screen run (copies
// are logged, never put on the desktop's clipboard) whose clipboard is a
// file of this process, and short builders of typed text and clicks.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "memory_support.h"
#include "ui/edit/field/cursor_range.h"
#include "ui/host/input/window_event.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::edit::testing {

using namespace memory::testing;
using ui::testing::HeadlessWindow;

// The file the off-screen clipboard reads.
void set_clipboard(std::string_view text);

class EditTest : public MemoryTest {
protected:
    void SetUp() override;

    // One frame (a tenth of a second after the last) with the record kept.
    void frame_of(HeadlessWindow& window, const std::function<void(memory::WidgetUi&)>& body);
    widgets::PaintRecord record;

    static void type(HeadlessWindow& window, std::u32string_view text);
    static void click(HeadlessWindow& window, float x, float y, host::PointerButton which = host::PointerButton::Primary);

    // The painted text items equal to `text` (captions, field lines).
    std::vector<widgets::PaintedItem> painted(std::string_view text) const;
    std::optional<CursorRange> range_of(memory::UiId field) const;
};

}  // namespace harvel::ui::edit::testing
