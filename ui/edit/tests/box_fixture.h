#pragma once
// One edit box in a test window, run frame by frame, with the keys, clicks
// and reads the tests of its behaviour use.

#include <string>

#include "edit_support.h"
#include "ui/edit/box/edit_box.h"
#include "ui/edit/field/caret_layout.h"
#include "ui/edit/field/field_state.h"
#include "ui/edit/field/text_units.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/state/ui_store.h"

namespace harvel::ui::edit::testing {

class BoxTest : public EditTest {
protected:
    Rect rect{20, 20, 220, 41};
    std::string text;
    bool password = false;
    EditResponse response;
    HeadlessWindow window{400, 240};

    void run() {
        frame_of(window, [&](memory::WidgetUi& ui) { response = winui::edit_box(ui, rect, text, true, false, password); });
    }
    void keys(Key key, Modifiers held = {}) {
        window.push(press(key, held));
        window.push(release(key, held));
        run();
    }
    void focus_by_tab() {
        run();
        keys(Key::Tab);
        run();
    }
    memory::UiId id() const { return response.id; }
    void set_range(CursorRange range) { field_or_fresh(memory::ui_store(), id())->range = range; }

    // The middle of character `index` of the box's line as painted now.
    float char_middle(std::size_t index) {
        const auto line = painted(winui_shown());
        EXPECT_FALSE(line.empty());
        const auto laid = engine().layout(memory::winui::body_font(), winui_shown(), false);
        const CaretLayout carets(*laid, scalar_count(text), false);
        const CharSpan& span = carets.span(index);
        return (line.empty() ? 0 : line.front().rect.x0) + (span.left + span.right) / 2;
    }
    float row_middle() const { return winui::edit_row(rect, 5).y0 + 6; }

private:
    std::string winui_shown() const { return shown_text(text, password); }
};

}  // namespace harvel::ui::edit::testing
