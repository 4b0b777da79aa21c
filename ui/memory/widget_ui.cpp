/*
 * Carries one window through one pass, from the constructor's begin to the finish that the
 * destructor calls. begin turns the window's memory over, so that what the last pass registered or
 * queued becomes current and new lists start empty. While the body runs, its text gathers as glyph
 * quads that are drawn when flushed. finish settles the focus and hands over the screen-reader
 * tree, then draws the remaining text, the on-top paints and the tip, in that order.
 */
#include "ui/memory/widget_ui.h"

#include <chrono>
#include <cmath>
#include <utility>
#include <variant>

#include "ui/host/render/glyph_textures.h"
#include "ui/memory/access/access_bridge.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/state/store_rules.h"
#include "ui/widgets/paint/painted_text.h"

namespace harvel::ui::memory {
namespace {

// Keys, typed text and the clipboard's events reach only the window the
// system focused.
void drop_keys_of_unfocused(host::FrameInput& input) {
    // The events are erased from the frame's input itself, so later readers in the pass don't see
    // them either. Pointer events stay, and an unfocused window can still be hovered and clicked.
    if (input.window.focused) return;
    std::erase_if(input.events, [](const host::WindowEvent& event) {
        return std::holds_alternative<host::KeyEvent>(event) || std::holds_alternative<host::TextEvent>(event) ||
               std::holds_alternative<host::CopyEvent>(event) || std::holds_alternative<host::CutEvent>(event) ||
               std::holds_alternative<host::PasteEvent>(event);
    });
}

}  // namespace

// The context's address serves as the key, so it tells windows apart only as long as their
// contexts live.
std::uint64_t window_key_of(const host::Ui& ui) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(ui.context()));
}

// Members are initialised in the order they are declared: memory_ comes before painter_ and
// canvas_, which read its key, and quads_ before canvas_, which keeps its address.
WidgetUi::WidgetUi(host::Ui& ui, text::TextEngine* engine, widgets::PaintRecord* record)
    : ui_(ui), memory_(window_memory(window_key_of(ui))),
      painter_{.list = &ui.painter(), .pixels_per_point = ui.window().pixels_per_point, .record = record,
               .window = memory_.key, .frame = ui.window().frame_number},
      canvas_{.engine = engine, .quads = &quads_, .clip = {}, .layer = 0, .window = memory_.key,
              .frame = ui.window().frame_number, .audit = nullptr} {
    begin();
}

WidgetUi::~WidgetUi() { finish(); }

void WidgetUi::begin() {
    host::FrameInput& input = ui_.input();
    drop_keys_of_unfocused(input);
    ++memory_.passes;
    memory_.frame = input.window.frame_number;
    // This pass hits the areas the last one registered.
    memory_.last_areas = std::move(memory_.areas);
    // A vector that was moved from is valid but may hold anything, so it is cleared before this
    // pass registers into it.
    memory_.areas.clear();
    memory_.focusable.clear();
    memory_.area_clip.reset();
    // Requests queued during this pass wait for the next one.
    memory_.requests = std::move(memory_.queued_requests);
    memory_.queued_requests.clear();
    memory_.tip.reset();
    // Asked once, so that finish goes by the same answer even if a screen reader connects in the
    // middle of the pass.
    memory_.building_tree = ui_access::bridge_active();
    memory_.tree = AccessTree{};
    read_pointer_events(memory_, input);
    focus_detail::begin_pass(*this);
    const ui_input::NavigationUse use = ui_input::navigation_key_pressed(input);
    note_keyboard_use(store(), memory_.key, use.navigation_key, use.pointer_press);
}

float WidgetUi::text_width(const text::Font& font, std::string_view text) {
    return canvas_.engine ? canvas_.engine->text_width(font, text) : 0.0f;
}

void WidgetUi::draw_text_now() {
    widgets::draw_glyph_quads(painter_, quads_, host::glyph_page_texture);
    // Quads left in the list would be drawn a second time by the next flush.
    quads_.clear();
}

void WidgetUi::request_frame_after(double seconds) {
    // Rounded up so the frame never comes early: 0.0004 s becomes 1 ms and not 0. Negative delays
    // count as 0.
    const auto delay = std::chrono::milliseconds(static_cast<long long>(std::ceil(std::max(seconds, 0.0) * 1000)));
    ui_.frame_context().request_repaint_after(delay);
}

void WidgetUi::finish() {
    // After an early finish the destructor arrives here again, and the flag keeps it from drawing
    // twice.
    if (finished_) return;
    finished_ = true;
    focus_detail::end_pass(*this);
    if (memory_.building_tree) {
        // A focused widget that is not in the tree simply leaves no node marked.
        if (AccessNode* node = memory_.tree.find(ui_memory::focused_id().value_or(0))) node->focused = true;
        memory_.last_tree = memory_.tree;
        ui_access::tree_finished(memory_.key, memory_.last_tree);
    }
    widgets::draw_glyph_quads(painter_, quads_, host::glyph_page_texture);
    quads_.clear();
    // The list is emptied before the walk, so a paint that calls paint_on_top can't grow the
    // vector being iterated. Flushing after each paint keeps its text below whatever the next one
    // draws.
    for (const auto& paint : std::exchange(on_top_, {})) {
        paint();
        widgets::draw_glyph_quads(painter_, quads_, host::glyph_page_texture);
        quads_.clear();
    }
    // The tip goes on top of everything the pass painted, its text included.
    if (memory_.tip && canvas_.engine) {
        paint_tip(*this, *memory_.tip);
        widgets::draw_glyph_quads(painter_, quads_, host::glyph_page_texture);
        quads_.clear();
    }
}

host::FrameBody memory_body(text::TextEngine* engine, std::function<void(WidgetUi&)> body) {
    // The engine is captured as a bare pointer and must outlive the returned body.
    return [engine, body = std::move(body)](host::Ui& ui) {
        if (engine) {
            // The scale is set before the pass opens, so text is measured and drawn at this
            // window's own scale.
            engine->set_pixels_per_point(ui.window().pixels_per_point);
            engine->begin_frame();
        }
        WidgetUi widget_ui(ui, engine);
        body(widget_ui);
    };
}

}  // namespace harvel::ui::memory
