#pragma once
// What every widget function gets: one pass of one window. It opens the
// pass over the host's `Ui` (the window's memory reads this frame's
// pointer, the focus requests of the last pass apply, keys reach only the
// window the system focused) and closes it (Tab and the unlocked arrows or
// Escape move the focus for the next pass, the screen-reader tree is kept,
// the text of the pass and then the hover tip on top are drawn). A body
// opens one at its start: `memory_body` wraps a body so.

#include <cstdint>
#include <functional>
#include <vector>

#include "ui/host/frame/ui.h"
#include "ui/memory/interaction/window_memory.h"
#include "ui/memory/state/ui_store.h"
#include "ui/text/text_paint.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::memory {

class WidgetUi {
public:
    // `engine` may be none for a body that paints no text (tests of input).
    WidgetUi(host::Ui& ui, text::TextEngine* engine, widgets::PaintRecord* record = nullptr);
    WidgetUi(const WidgetUi&) = delete;
    WidgetUi& operator=(const WidgetUi&) = delete;
    ~WidgetUi();

    host::Ui& host() { return ui_; }
    host::FrameInput& input() { return ui_.input(); }
    const host::WindowReport& window() const { return ui_.window(); }
    // The window's key in ids kept per window, stable while it lives.
    std::uint64_t window_key() const { return memory_.key; }
    // The window's passes so far, this one included.
    std::uint64_t pass() const { return memory_.passes; }
    bool window_focused() const { return ui_.window().focused; }
    double now() const { return ui_.window().time; }

    UiStore& store() { return ui_store(); }
    WindowMemory& memory() { return memory_; }
    const widgets::Painter& painter() const { return painter_; }
    text::TextCanvas& canvas() { return canvas_; }
    text::TextEngine* engine() { return canvas_.engine; }
    // Width of a text on one line in a font; 0 without an engine.
    float text_width(const text::Font& font, std::string_view text);

    // Draws the text painted so far now, under the painter's clip of the
    // moment (a scrolled part's text is cut to its viewport so); the rest
    // is drawn when the pass ends.
    void draw_text_now();

    // Another frame after `seconds` (0: at once).
    void request_frame_after(double seconds);

    // Paints once the body is done, over everything it painted (its text
    // included) and under the hover tip: a popup drawn by the widget that
    // owns it, wherever that widget stands in the body.
    void paint_on_top(std::function<void()> paint) { on_top_.push_back(std::move(paint)); }

    // Ends the pass early (the destructor does it otherwise).
    void finish();

private:
    void begin();

    host::Ui& ui_;
    WindowMemory& memory_;
    widgets::Painter painter_;
    std::vector<text::GlyphQuad> quads_;
    text::TextCanvas canvas_;
    std::vector<std::function<void()>> on_top_;
    bool finished_ = false;
};

// A body that opens a `WidgetUi` over the text engine and runs `body` in it.
host::FrameBody memory_body(text::TextEngine* engine, std::function<void(WidgetUi&)> body);

// The window key of a host pass (its ImGui context, one per native window).
std::uint64_t window_key_of(const host::Ui& ui);

}  // namespace harvel::ui::memory
