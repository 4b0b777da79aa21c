/*
 * Runs a small floating square that takes dropped links and reports clicks, moves and drops as
 * events. Each frame drop_target_window gathers the dropped texts, shows the window with body
 * drawing inside it, makes it visible once body has styled it, and then shows the tip in a window
 * of its own. DropTargetState carries the position, the press point and the moving and set-up
 * flags from frame to frame. body collects plain facts, and body_events alone turns them into
 * events and updates the position.
 */
#include "ui/droptarget/drop_target_window.h"

#include <GLFW/glfw3.h>
#include <X11/Xlib.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/naming/unicode_text.h"
#include "i18n/tr.h"
#include "i18n/ui_locale.h"
#include "platform/offscreen/offscreen.h"
#include "platform/x11/x11_frames.h"
#include "ui/host/desktop/lookups.h"
#include "ui/host/desktop/window_looks.h"
#include "ui/host/window_host.h"
#include "ui/memory/input/pointer_queries.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/state/ui_id.h"
#include "ui/memory/widget_ui.h"
#include "ui/paragraphs/prose/icon_image.h"
#include "ui/theme/dark_mode.h"

namespace harvel::ui::droptarget {
namespace {

using app::DropTargetEvent;
using Kind = DropTargetEvent::Kind;

constexpr float least_move = 0.5;  // points: below it, the window system's rounding
constexpr float icon_half = 20;
constexpr long move_direction = 8;  // _NET_WM_MOVERESIZE_MOVE

// A window manager holds the screen's WM_S0 selection.
bool window_manager_runs() {
    auto* display = static_cast<Display*>(host::win32::x_display());
    if (display == nullptr) return false;
    // With False, XInternAtom creates a missing atom, so the query also works where no window
    // manager ever ran; it then finds no owner.
    return XGetSelectionOwner(display, XInternAtom(display, "WM_S0", False)) != None;
}

// The test drop of an off-screen run: once, through the registration,
// as the text of a drop; what the handler takes arrives through the slot.
void run_test_drop(DropTargetState& state) {
    if (state.test_dropped || !state.drop.registered() || !platform::offscreen_mode()) return;
    const char* text = std::getenv("QRV_TEST_DROP");
    if (text == nullptr || !engine::is_valid_utf8(text)) return;
    // Set before the drop, so a refused text is not offered again on the next frame. The returns
    // above leave it unset: a window not yet registered gets its test drop on a later frame.
    state.test_dropped = true;
    test_drop(state.drop.registration(), text);
}

// moving is set even without a window manager; body then moves the window itself while the press
// is held.
void start_move(host::NativeWindow& native, DropTargetState& state, const memory::WidgetUi& ui) {
    state.moving = true;
    if (!window_manager_runs()) return;
    const host::WindowReport& report = ui.window();
    const float ppp = report.pixels_per_point > 0 ? report.pixels_per_point : 1;
    // Window corner and pointer are in points and are added before scaling: corner 100, pointer 10
    // and scale 1.5 give root pixel 165.
    const int x_root = static_cast<int>(std::lround((report.screen_x + report.pointer_x) * ppp));
    const int y_root = static_cast<int>(std::lround((report.screen_y + report.pointer_y) * ppp));
    platform::x11::begin_move_resize(host::win32::x_display(), host::win32::x_window(native.glfw()), x_root, y_root,
                                     move_direction, 1);
    // The window manager takes the release, which the frames then never see.
    native.push(host::PointerButtonEvent{.button = host::PointerButton::Primary, .pressed = false, .modifiers = {}});
}

// Without a window manager the window follows the pointer itself.
void follow_pointer(GLFWwindow* window, const memory::WidgetUi& ui, widgets::Point press) {
    const host::WindowReport& report = ui.window();
    // A negative pointer_x leaves the window where it is.
    if (report.pointer_x < 0) return;
    const float ppp = report.pixels_per_point > 0 ? report.pixels_per_point : 1;
    int x = 0;
    int y = 0;
    glfwGetWindowPos(window, &x, &y);
    // Moves by the distance between pointer and press, which keeps the pressed spot under the
    // pointer: press at 10, pointer at 14 and scale 2 shift the window 8 pixels right.
    glfwSetWindowPos(window, x + static_cast<int>(std::lround((report.pointer_x - press.x) * ppp)),
                     y + static_cast<int>(std::lround((report.pointer_y - press.y) * ppp)));
}

constexpr float tip_gap = 4;  // points between the square and its tip

// The bottom of the work area holding the square, in points; none known:
// no limit.
float work_area_bottom(const DropTargetState& state, float ppp) {
    const auto area = host::win32::work_area_at(static_cast<int>(std::lround(state.pos.x * ppp)),
                                                static_cast<int>(std::lround(state.pos.y * ppp)));
    // Infinity makes every tip fit below the square in the comparison tip_window makes.
    return area ? static_cast<float>(area->bottom) / ppp : std::numeric_limits<float>::infinity();
}

struct BodyRun {
    bool styled_now = false;
    bool tip = false;  // the pointer rested over the square
};

// The tip is wider than the 56-point square: it stands in a window of its
// own under the square (above it near the screen's bottom), its end
// edge under the square's end edge.
void tip_window(const DropTargetState& state, memory::WidgetUi& owner, float ppp) {
    if (owner.engine() == nullptr) return;
    const std::string text = i18n::tr("Drag links here to download them");
    const memory::TipBox laid = memory::tip_box(owner, text, memory::tip_wrap_width + 2 * memory::tip_margin);
    const float width = laid.width + 2 * memory::tip_margin;
    const float height = laid.height + 2 * memory::tip_margin;
    // Right edges line up in a right-to-left interface, left edges otherwise. A square 56 wide at
    // 100 with a tip of 200 gives 100 + 56 - 200 = -44, which the clamp below turns into 0.
    const float x = i18n::ui_is_rtl() ? state.pos.x + drop_target_side - width : state.pos.x;
    const float below = state.pos.y + drop_target_side + tip_gap;
    // With the square at 1000, side 56 and gap 4, the tip would start at 1060. At height 30 it
    // ends at 1090; if the work area ends at 1080, it goes above, at 1000 - 4 - 30 = 966.
    const float y = below + height <= work_area_bottom(state, ppp) ? below : state.pos.y - tip_gap - height;
    host::WindowDescription description = host::popup_viewport(std::string(drop_target_tip_title));
    description.position = host::Position{std::max(0.0f, x) * ppp, std::max(0.0f, y) * ppp};
    description.inner_size = host::desktop_size(width, height, ppp);
    text::TextEngine* engine = owner.engine();
    owner.host().show_window(memory::root_id("drop-target-tip"), description, [&](host::Ui& pass) {
        memory::WidgetUi ui(pass, engine);
        const widgets::Rect area{0, 0, ui.window().width, ui.window().height};
        widgets::fill_rect(ui.painter(), area, theme::active_palette().window, 0);
        ui.memory().tip = memory::TipRequest{.text = text, .area = area};
    });
}

// native is null while the host has no window for the id. The square is still drawn then, but
// styling, moving and the outer corner wait for a later frame.
void body(DropTargetState& state, memory::WidgetUi& ui, host::NativeWindow* native, bool dragging,
          std::vector<DropTargetEvent>& events, BodyRun& run) {
    GLFWwindow* window = native ? native->glfw() : nullptr;
    if (!state.set_up && window != nullptr) {
        // Tried again each frame until it succeeds. styled_now is true only in the frame of
        // success and tells the caller to make the window visible.
        run.styled_now = host::win32::make_popup(window, true);
        state.set_up = run.styled_now || state.set_up;
    }
    const host::WindowReport& report = ui.window();
    const widgets::Rect area{0, 0, report.width, report.height};
    const Look look = drop_target_look(dragging);
    widgets::fill_rect(ui.painter(), area, look.fill, 0);
    widgets::stroke_rect(ui.painter(), area, 1, look.edge, 0);  // drawn inside the area
    paragraphs::add_app_icons();
    const float cx = (area.x0 + area.x1) / 2;
    const float cy = (area.y0 + area.y1) / 2;
    paragraphs::winui::paint_icon_image(paragraphs::app_icon_48, ui,
                                        {cx - icon_half, cy - icon_half, cx + icon_half, cy + icon_half});

    const memory::Response response =
        memory::interact(ui, memory::root_id("drop-target"), area, memory::Sense::click_drag);
    if (response.hovered && !response.held && !dragging) {
        const double rest = ui.now() - ui.memory().pointer.last_move;
        run.tip = rest >= memory::tip_rest;
        // A resting pointer sends no input, so a frame is asked for at the moment the rest will be
        // long enough.
        if (!run.tip) ui.request_frame_after(memory::tip_rest - rest);
    }
    // Kept for follow_pointer, which measures each later pointer position against it.
    if (response.pressed && response.pointer) state.press = *response.pointer;
    if (response.dragged && !state.moving && native != nullptr) {
        start_move(*native, state, ui);
    } else if (state.moving && window != nullptr) {
        // Under a window manager this is reached through the release that start_move pushed;
        // otherwise through the real one.
        if (!response.held) {
            state.moving = false;
        } else if (!window_manager_runs()) {
            follow_pointer(window, ui, state.press);
        }
    }

    BodyFacts facts{.double_clicked = response.double_clicked,
                    .secondary_click = memory::ui_input::secondary_click_inside(ui, area),
                    .inner_corner = std::nullopt,
                    .outer_corner = std::nullopt};
    // Without a reported place there is no inner corner, and a secondary click then gives no menu
    // event.
    if (report.placed) facts.inner_corner = widgets::Point{report.screen_x, report.screen_y};
    if (window != nullptr) {
        int x = 0;
        int y = 0;
        glfwGetWindowPos(window, &x, &y);
        const float ppp = report.pixels_per_point > 0 ? report.pixels_per_point : 1;
        facts.outer_corner = widgets::Point{static_cast<float>(x) / ppp, static_cast<float>(y) / ppp};
    }
    body_events(facts, state.pos, events);
}

}  // namespace

host::WindowId drop_target_window_id() { return memory::root_id("drop-target"); }

host::WindowDescription drop_target_description(const DropTargetState& state, float pixels_per_point) {
    host::WindowDescription description = host::app_viewport();
    description.title = std::string(drop_target_title);
    description.decorated = false;
    description.resizable = false;
    description.taskbar = false;
    description.floating = true;
    description.visible = false;  // shown once it is a utility popup
    description.active = false;   // shown without taking the focus; a click may give it
    // Uses placed, not pos: pos follows the window as it is dragged, while placed stays, so the
    // description does not ask for a new place during a move.
    description.position = host::Position{state.placed.x * pixels_per_point, state.placed.y * pixels_per_point};
    description.inner_size = host::desktop_size(drop_target_side, drop_target_side, pixels_per_point);
    return description;
}

void body_events(const BodyFacts& facts, widgets::Point& pos, std::vector<DropTargetEvent>& events) {
    if (facts.double_clicked) events.push_back({.kind = Kind::DoubleClicked, .text = {}, .x = 0, .y = 0});
    // The click is relative to the window; adding the corner makes it a screen position in points.
    if (facts.secondary_click && facts.inner_corner) {
        events.push_back({.kind = Kind::ContextMenu, .text = {},
                          .x = facts.secondary_click->x + facts.inner_corner->x,
                          .y = facts.secondary_click->y + facts.inner_corner->y});
    }
    if (facts.outer_corner) {
        const float dx = facts.outer_corner->x - pos.x;
        const float dy = facts.outer_corner->y - pos.y;
        // An offset of (0.3, 0.3) measures about 0.42 and is ignored; (0.4, 0.4) measures about
        // 0.57 and is reported. pos stays unchanged when ignored, so a slow drift adds up until it
        // counts.
        if (std::hypot(dx, dy) > least_move) {
            pos = *facts.outer_corner;
            events.push_back({.kind = Kind::Moved, .text = {}, .x = pos.x, .y = pos.y});
        }
    }
}

Look drop_target_look(bool dragging) {
    const theme::Palette& palette = theme::active_palette();
    return dragging ? Look{.fill = palette.highlight_hot, .edge = palette.accent}
                    : Look{.fill = palette.window, .edge = palette.drop_target_edge};
}

std::vector<DropTargetEvent> drop_target_window(DropTargetState& state, memory::WidgetUi& owner,
                                                host::WindowHost& host, const std::function<void()>& wake) {
    std::vector<DropTargetEvent> events;
    const host::WindowId id = drop_target_window_id();
    host::NativeWindow* native = host.window(id);
    // Comes before the slot is emptied, so what the test drop puts there is returned by this same
    // call.
    run_test_drop(state);
    for (auto& text : state.drop.take_dropped_on(drop_target_title, wake)) {
        events.push_back({.kind = Kind::Dropped, .text = std::move(text), .x = 0, .y = 0});
    }
    const bool dragging = state.drop.dragging();
    const float ppp = owner.window().pixels_per_point > 0 ? owner.window().pixels_per_point : 1;
    BodyRun run;
    text::TextEngine* engine = owner.engine();
    owner.host().show_window(id, drop_target_description(state, ppp), [&](host::Ui& pass) {
        memory::WidgetUi ui(pass, engine);
        body(state, ui, native, dragging, events, run);
    });
    if (run.styled_now) {
        // The window is looked up again because native was fetched before show_window and may be
        // null. Showing it only after styling keeps it from appearing as an ordinary window first.
        if (host::NativeWindow* shown = host.window(id)) shown->apply(app::viewport::Visible{true});
    }
    // Shown after the square's own pass, from the flag body left in run.
    if (run.tip && !state.moving) tip_window(state, owner, ppp);
    return events;
}

// Rounds to whole points, so 101 at ratio 1.25 becomes 126. placed must follow pos here, or the
// description would go on asking for the old place.
void drop_target_rescale(DropTargetState& state, double ratio) {
    state.pos = {static_cast<float>(std::round(state.pos.x * ratio)), static_cast<float>(std::round(state.pos.y * ratio))};
    state.placed = state.pos;
}

}  // namespace harvel::ui::droptarget
