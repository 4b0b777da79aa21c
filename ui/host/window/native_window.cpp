/*
 * Makes and drives one GLFW window with its OpenGL context. GLFW's callbacks find their
 * NativeWindow through the window's user pointer, record the new state in seen_ and queue events,
 * and take_input hands these to a frame together with that state. In the other direction follow
 * applies a changed description and apply carries out single commands. Window sizes and places are
 * kept in pixels and divided by pixels_per_point for the program. A window is created hidden and
 * appears after its first drawn frame.
 */
#include "ui/host/window/native_window.h"

#include <type_traits>
#include <variant>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>

#include "app/watch/clipboard_service.h"
#include "ui/host/desktop/caption_less.h"
#include "ui/host/input/keys.h"
#include "ui/host/render/gl.h"
#include "ui/host/window/own_windows.h"
#include "ui/host/window/x11_window.h"

namespace harvel::ui::host {
namespace {

// A window described without a size gets this one.
constexpr Size fallback_size{640, 480};

// Works only once make has set the user pointer, which it does before it installs the callbacks.
NativeWindow& owner_of(GLFWwindow* window) { return *static_cast<NativeWindow*>(glfwGetWindowUserPointer(window)); }

Modifiers modifiers_of(int mods) {
    return {.shift = (mods & GLFW_MOD_SHIFT) != 0,
            .ctrl = (mods & GLFW_MOD_CONTROL) != 0,
            .alt = (mods & GLFW_MOD_ALT) != 0,
            .super = (mods & GLFW_MOD_SUPER) != 0};
}

// Serves where GLFW passes no modifier bits, as in the scroll callback and at the start of a
// frame. Either the left or the right key is enough.
Modifiers modifiers_now(GLFWwindow* window) {
    auto down = [window](int left, int right) {
        return glfwGetKey(window, left) == GLFW_PRESS || glfwGetKey(window, right) == GLFW_PRESS;
    };
    return {.shift = down(GLFW_KEY_LEFT_SHIFT, GLFW_KEY_RIGHT_SHIFT),
            .ctrl = down(GLFW_KEY_LEFT_CONTROL, GLFW_KEY_RIGHT_CONTROL),
            .alt = down(GLFW_KEY_LEFT_ALT, GLFW_KEY_RIGHT_ALT),
            .super = down(GLFW_KEY_LEFT_SUPER, GLFW_KEY_RIGHT_SUPER)};
}

// Halves round away from zero: 930 units at a scale of 1.25 are 1162.5 and become 1163 pixels.
int pixels(double units, float scale) { return static_cast<int>(std::lround(units * scale)); }

std::string glfw_error_text() {
    const char* description = nullptr;
    const int code = glfwGetError(&description);
    if (description) return description;
    return code == GLFW_NO_ERROR ? "no reason given" : "GLFW error " + std::to_string(code);
}

// Queues the key itself first and a copy, cut or paste after it, so the program sees the
// shortcut's key before its effect. GLFW names printable keys only; for the others the name is
// null and becomes an empty string.
void on_key(GLFWwindow* window, int glfw_key, int scancode, int action, int mods) {
    const char* name = glfwGetKeyName(glfw_key, scancode);
    KeyEvent key{.key = logical_key(glfw_key, name ? name : ""),
                 .physical = key_from_glfw(glfw_key),
                 .scancode = scancode,
                 .name = name ? name : "",
                 .pressed = action != GLFW_RELEASE,
                 .repeat = action == GLFW_REPEAT,
                 .modifiers = modifiers_of(mods)};
    // The chord and the pressed flag are copied out here because the key event is moved into the
    // queue below.
    const KeyChord chord{.key = key.key, .shift = key.modifiers.shift, .ctrl = key.modifiers.ctrl,
                         .alt = key.modifiers.alt};
    const bool pressed = key.pressed;
    NativeWindow& owner = owner_of(window);
    owner.push(std::move(key));
    // A repeat counts as pressed, so holding a shortcut down asks again with each repeat; a
    // release asks for nothing.
    const auto shortcut = pressed ? clipboard_shortcut(chord) : std::nullopt;
    if (!shortcut) return;
    switch (*shortcut) {
        case ClipboardShortcut::Copy: owner.push(CopyEvent{}); break;
        case ClipboardShortcut::Cut: owner.push(CutEvent{}); break;
        case ClipboardShortcut::Paste: owner.paste_asked(); break;
    }
}

PointerButton button_of(int glfw_button) {
    switch (glfw_button) {
        case GLFW_MOUSE_BUTTON_RIGHT: return PointerButton::Secondary;
        case GLFW_MOUSE_BUTTON_MIDDLE: return PointerButton::Middle;
        case GLFW_MOUSE_BUTTON_4: return PointerButton::Extra1;
        case GLFW_MOUSE_BUTTON_5: return PointerButton::Extra2;
        default: return PointerButton::Primary;
    }
}

// The drawn caption gets the raw window pixels first; the owner then turns the same place into
// points and queues the move.
void pointer_moved(GLFWwindow* window, double x, double y) {
    win32::caption_pointer_moved(window, x, y);
    owner_of(window).pointer_at(x, y);
}

// The lambdas capture nothing, as GLFW takes plain function pointers, and reach their window
// through owner_of. Where a callback both records state and queues an event, the state is written
// first, because push wakes the program, which may read it.
void install_callbacks(GLFWwindow* window) {
    glfwSetKeyCallback(window, on_key);
    glfwSetCharCallback(window, [](GLFWwindow* w, unsigned int code_point) {
        owner_of(w).push(TextEvent{.code_point = static_cast<char32_t>(code_point)});
    });
    glfwSetCursorPosCallback(window, pointer_moved);
    glfwSetCursorEnterCallback(window, [](GLFWwindow* w, int entered) {
        if (!entered) {
            owner_of(w).push(PointerLeft{});
            return;
        }
        // GLFW reports no move when the pointer comes back where it last
        // was (a window that stood over it closed, it never moved): the
        // place is asked of X, so that the next press lands where it is.
        double x = 0;
        double y = 0;
        glfwGetCursorPos(w, &x, &y);
        pointer_moved(w, x, y);
    });
    glfwSetMouseButtonCallback(window, [](GLFWwindow* w, int button, int action, int mods) {
        // A drawn caption's presses go to the window manager first.
        if (action == GLFW_PRESS) {
            switch (win32::caption_press(w, button_of(button), owner_of(w).pixels_per_point())) {
                // A press that the caption does not want goes on to the program as an ordinary
                // button event below.
                case win32::PressAction::none: break;
                case win32::PressAction::close:
                    // The drawn close button takes the same two steps as the window manager's
                    // close callback, so the program need not tell them apart.
                    owner_of(w).close_asked();
                    owner_of(w).push(CloseEvent{});
                    return;
                // The caption has used this press, so the program must not see it as a click on
                // its content.
                default: return;
            }
        } else if (win32::caption_release(w)) {
            // The matching release is held back as well; otherwise the program would get a release
            // without its press.
            return;
        }
        owner_of(w).push(PointerButtonEvent{.button = button_of(button), .pressed = action == GLFW_PRESS,
                                            .modifiers = modifiers_of(mods)});
    });
    // GLFW 3.3 reads X11's wheel buttons 4 to 7: whole notches only.
    glfwSetScrollCallback(window, [](GLFWwindow* w, double x, double y) {
        owner_of(w).push(WheelEvent{.x = static_cast<int>(std::lround(x)), .y = static_cast<int>(std::lround(y)),
                                    .modifiers = modifiers_now(w)});
    });
    glfwSetWindowFocusCallback(window, [](GLFWwindow* w, int focused) {
        owner_of(w).seen().focused = focused == GLFW_TRUE;
        owner_of(w).push(FocusEvent{.focused = focused == GLFW_TRUE});
    });
    // A move's report may come in the frame's coordinates while the window
    // manager reparents the window: the place is asked of X then, only then.
    // A frame follows, so that a place kept (the drop target's, say) is the
    // window's last one, not the one before the window manager's last move.
    glfwSetWindowPosCallback(window, [](GLFWwindow* w, int, int) {
        // Both coordinates go straight into seen_, from where frames and viewport_state read the
        // place. The callback's own arguments are left unnamed and unused.
        glfwGetWindowPos(w, &owner_of(w).seen().x, &owner_of(w).seen().y);
        owner_of(w).frame_wanted();
    });
    // No event is queued here: the framebuffer callback below queues the ResizeEvent, and a second
    // one would report the same change twice.
    glfwSetWindowSizeCallback(window, [](GLFWwindow* w, int width, int height) {
        owner_of(w).seen().width = width;
        owner_of(w).seen().height = height;
    });
    glfwSetFramebufferSizeCallback(window, [](GLFWwindow* w, int width, int height) {
        owner_of(w).seen().framebuffer_width = width;
        owner_of(w).seen().framebuffer_height = height;
        owner_of(w).push(ResizeEvent{.width = width, .height = height});
    });
    // The new scale is not stored, since pixels_per_point asks GLFW for it on each call.
    glfwSetWindowContentScaleCallback(window, [](GLFWwindow* w, float x, float y) {
        owner_of(w).push(ScaleEvent{.x = x, .y = y});
    });
    glfwSetWindowRefreshCallback(window, [](GLFWwindow* w) { owner_of(w).damaged(); });
    glfwSetWindowCloseCallback(window, [](GLFWwindow* w) {
        // GLFW has already set the flag when it calls this, so it is cleared again and the window
        // stays until its owner acts on the CloseEvent.
        glfwSetWindowShouldClose(w, GLFW_FALSE);  // the program decides
        owner_of(w).close_asked();
        owner_of(w).push(CloseEvent{});
    });
    glfwSetWindowIconifyCallback(window, [](GLFWwindow* w, int iconified) {
        owner_of(w).seen().iconified = iconified == GLFW_TRUE;
        owner_of(w).push(IconifyEvent{.iconified = iconified == GLFW_TRUE});
    });
    glfwSetWindowMaximizeCallback(window, [](GLFWwindow* w, int maximized) {
        owner_of(w).seen().maximized = maximized == GLFW_TRUE;
        owner_of(w).push(MaximizeEvent{.maximized = maximized == GLFW_TRUE});
    });
}

// Expects GLFW's default hints to be in place. The desktop branch names neither the client API nor
// the creation API, so hints left from an EGL window would otherwise carry over into it.
void hint_context(ContextRoad road) {
    if (road == ContextRoad::Egl) {
        // ES 2.0 or later: the driver gives its newest; too old a one is
        // judged once it runs.
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
        glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
        return;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
}

void hint_window(const WindowDescription& description, bool robust, ContextRoad road) {
    // Hints last from one window to the next, so each creation starts again from the defaults.
    glfwDefaultWindowHints();
    hint_context(road);
    // A robust context is reported as lost after a graphics reset, which lets the program notice
    // it and build a new one.
    glfwWindowHint(GLFW_CONTEXT_ROBUSTNESS, robust ? GLFW_LOSE_CONTEXT_ON_RESET : GLFW_NO_ROBUSTNESS);
    // Hidden even when the description asks for a visible window: shown_after_draw maps it once
    // there is something to see, so no empty window flashes up.
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_DECORATED, description.decorated && !description.popup ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_RESIZABLE, description.resizable ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_FLOATING, description.floating ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_MAXIMIZED, description.maximized ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_FOCUSED, description.active ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_FOCUS_ON_SHOW, description.active ? GLFW_TRUE : GLFW_FALSE);
    // make already multiplies the size by the content scale; with this hint on, GLFW would enlarge
    // it a second time.
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_FALSE);
    glfwWindowHintString(GLFW_X11_CLASS_NAME, description.app_id.c_str());
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, description.app_id.c_str());
}

}  // namespace

// Creates the GLFW window, wraps it, connects the callbacks, applies the parts of the description
// that hints cannot carry, and leaves the new context current on the calling thread. share lends
// its OpenGL objects to the new context, while owner is the window this one belongs to on the
// desktop; both may be null. Sizes are scaled by the primary monitor's content scale, but not by
// zoom, which serves pixels_per_point alone.
std::expected<std::unique_ptr<NativeWindow>, HostError> NativeWindow::make(const WindowDescription& description,
                                                                           NativeWindow* share, NativeWindow* owner,
                                                                           double zoom,
                                                                           std::function<void()> on_event,
                                                                           ContextRoad road) {
    const float scale = primary_content_scale();
    const Size size = description.inner_size.value_or(fallback_size);
    GLFWwindow* shared = share ? share->glfw() : nullptr;
    // A robust context when the driver gives one; else a plain one.
    hint_window(description, true, road);
    GLFWwindow* window = glfwCreateWindow(pixels(size.width, scale), pixels(size.height, scale),
                                          description.title.c_str(), nullptr, shared);
    if (!window) {
        // The full set of hints is laid down again, this time without robustness, since a driver
        // may refuse the context for that alone.
        hint_window(description, false, road);
        window = glfwCreateWindow(pixels(size.width, scale), pixels(size.height, scale), description.title.c_str(),
                                  nullptr, shared);
    }
    if (!window) {
        const int code = glfwGetError(nullptr);
        const std::string reason = glfw_error_text();
        const bool no_config = code == GLFW_FORMAT_UNAVAILABLE || code == GLFW_VERSION_UNAVAILABLE;
        return std::unexpected(HostError{
            .kind = no_config ? HostErrorKind::NoFittingConfig : HostErrorKind::NativeWindow,
            .detail = no_config ? (road == ContextRoad::Egl ? "OpenGL ES 2.0: " : "OpenGL 3.3 core: ") + reason
                                : reason});
    }
    std::unique_ptr<NativeWindow> made(new NativeWindow(window, description, zoom, std::move(on_event)));
    // These hold what was last asked for, not where the window really is, so that follow acts only
    // when the description itself changes.
    made->placed_at_ = description.position;
    made->sized_to_ = description.inner_size;
    // Must come before install_callbacks: the calls further down can already fire callbacks, and
    // these follow this pointer without a check.
    glfwSetWindowUserPointer(window, made.get());
    enter_own_window(window, description.title);
    install_callbacks(window);
    if (description.min_inner_size) {
        // Scaled like the size above; the maximum stays open.
        glfwSetWindowSizeLimits(window, pixels(description.min_inner_size->width, scale),
                                pixels(description.min_inner_size->height, scale), GLFW_DONT_CARE, GLFW_DONT_CARE);
    }
    if (description.position) {
        // Unlike the size, the position is taken as X pixels already and is rounded without
        // scaling.
        glfwSetWindowPos(window, static_cast<int>(std::lround(description.position->x)),
                         static_cast<int>(std::lround(description.position->y)));
    }
    if (description.icon && !description.icon->empty()) {
        GLFWimage image{.width = description.icon->width,
                        .height = description.icon->height,
                        .pixels = const_cast<unsigned char*>(description.icon->rgba.data())};
        glfwSetWindowIcon(window, 1, &image);
    }
    // These properties are set while the window is still hidden, because window managers look at
    // them when a window is mapped; override-redirect set later would not free a popup already
    // shown from their control.
    if (!description.taskbar) set_skip_taskbar(window);
    if (description.popup) set_override_redirect(window);
    if (owner) set_transient_for(window, owner->glfw());
    // Callbacks report changes only, so the starting state has to be read once.
    made->read_seen();
    // The window manager moves it when it gets to the request; till X
    // reports the move, the window stands where it was asked to.
    if (description.position) {
        made->seen_.x = static_cast<int>(std::lround(description.position->x));
        made->seen_.y = static_cast<int>(std::lround(description.position->y));
    }
    made->make_current();
    // The interval belongs to the current context, hence after make_current. With 0 a swap does
    // not wait for the screen's refresh.
    glfwSwapInterval(0);
    // The window itself is asked, since it may come from the second, plain attempt.
    made->robust_ = glfwGetWindowAttrib(window, GLFW_CONTEXT_ROBUSTNESS) == GLFW_LOSE_CONTEXT_ON_RESET;
    return made;
}

NativeWindow::NativeWindow(GLFWwindow* window, const WindowDescription& description, double zoom,
                           std::function<void()> on_event)
    : window_(window),
      wanted_visible_(description.visible),
      zoom_(zoom),
      on_event_(std::move(on_event)),
      title_(description.title) {}

// The entries keyed by the window go first, while the handle is still valid. The cursor goes last,
// when no window uses it any more.
NativeWindow::~NativeWindow() {
    win32::drop_records(window_);
    leave_own_window(window_);
    glfwDestroyWindow(window_);
    if (cursor_) glfwDestroyCursor(cursor_);
}

void NativeWindow::set_pointer_shape(PointerShape shape) {
    // Called with the same shape again, this returns early and does not make a new X cursor each
    // time.
    if (shape == pointer_shape_) return;
    pointer_shape_ = shape;
    int standard = 0;
    switch (shape) {
        case PointerShape::arrow: standard = 0; break;
        case PointerShape::text: standard = GLFW_IBEAM_CURSOR; break;
        case PointerShape::hand: standard = GLFW_HAND_CURSOR; break;
        case PointerShape::resize_horizontal: standard = GLFW_HRESIZE_CURSOR; break;
        case PointerShape::resize_vertical: standard = GLFW_VRESIZE_CURSOR; break;
        case PointerShape::crosshair: standard = GLFW_CROSSHAIR_CURSOR; break;
    }
    // The arrow has no cursor object: null gives the window back its default pointer. A shape that
    // cannot be created also gives null, so the arrow is shown then.
    GLFWcursor* made = standard ? glfwCreateStandardCursor(standard) : nullptr;
    glfwSetCursor(window_, made);
    // The old cursor is destroyed only after the window has switched to the new one.
    if (cursor_) glfwDestroyCursor(cursor_);
    cursor_ = made;
}

// The strings come from whichever context is current, so this window's must be. A null from
// glGetString becomes an empty string.
ContextFacts NativeWindow::context_facts() const {
    auto text = [](GLenum name) {
        const auto* value = reinterpret_cast<const char*>(glGetString(name));
        return std::string(value ? value : "");
    };
    return {.renderer = text(GL_RENDERER),
            .version = text(GL_VERSION),
            .major = glfwGetWindowAttrib(window_, GLFW_CONTEXT_VERSION_MAJOR),
            .minor = glfwGetWindowAttrib(window_, GLFW_CONTEXT_VERSION_MINOR),
            .es = glfwGetWindowAttrib(window_, GLFW_CLIENT_API) == GLFW_OPENGL_ES_API};
}

void NativeWindow::make_current() { glfwMakeContextCurrent(window_); }

void NativeWindow::swap() { glfwSwapBuffers(window_); }

// To be called after a frame has been drawn; the first call alone has an effect. A window not
// wanted visible stays hidden but counts as drawn, so a later request shows it at once.
void NativeWindow::shown_after_draw() {
    if (drawn_) return;
    drawn_ = true;
    if (wanted_visible_) glfwShowWindow(window_);
}

// Compares the description with what was last asked for, not with the window's real state. A
// user's own move or resize is thus kept for as long as the description stays the same.
void NativeWindow::follow(const WindowDescription& description) {
    // A window whose content is replaced in place (a notice by a newer
    // one) takes the new content's title.
    if (description.title != title_) {
        title_ = description.title;
        glfwSetWindowTitle(window_, title_.c_str());
        enter_own_window(window_, title_);
    }
    if (description.position && description.position != placed_at_) {
        placed_at_ = description.position;
        const int x = static_cast<int>(std::lround(placed_at_->x));
        const int y = static_cast<int>(std::lround(placed_at_->y));
        // A place the window already has (one the window manager gave it
        // and the caller keeps) is not asked for again: a window manager
        // places a framed window's request by its frame, which would move
        // it by the frame's edge.
        if (x != seen_.x || y != seen_.y) glfwSetWindowPos(window_, x, y);
    }
    if (description.inner_size && description.inner_size != sized_to_) {
        sized_to_ = description.inner_size;
        const float scale = primary_content_scale();
        // The primary monitor's scale is used here as in make, so equal descriptions give equal
        // pixel sizes; zoom plays no part.
        glfwSetWindowSize(window_, pixels(sized_to_->width, scale), pixels(sized_to_->height, scale));
        read_seen();
    }
}

// A window not drawn yet is only marked as wanted here, and shown_after_draw shows it after its
// first frame.
void NativeWindow::show_and_focus() {
    wanted_visible_ = true;
    if (glfwGetWindowAttrib(window_, GLFW_ICONIFIED)) glfwRestoreWindow(window_);
    if (drawn_) glfwShowWindow(window_);
    glfwFocusWindow(window_);
}

// Refreshes the whole of seen_ from GLFW. It is used when the window is made and after the program
// changes its size; between those the callbacks keep seen_ current.
void NativeWindow::read_seen() {
    glfwGetWindowPos(window_, &seen_.x, &seen_.y);
    glfwGetWindowSize(window_, &seen_.width, &seen_.height);
    glfwGetFramebufferSize(window_, &seen_.framebuffer_width, &seen_.framebuffer_height);
    seen_.focused = glfwGetWindowAttrib(window_, GLFW_FOCUSED) == GLFW_TRUE;
    seen_.iconified = glfwGetWindowAttrib(window_, GLFW_ICONIFIED) == GLFW_TRUE;
    seen_.maximized = glfwGetWindowAttrib(window_, GLFW_MAXIMIZED) == GLFW_TRUE;
}

// Converts the stored pixels to points: with 1.5 pixels a point, a window 1500 pixels wide is 1000
// points wide. Nothing is asked of X, so it costs little to call often.
app::ViewportState NativeWindow::viewport_state() const {
    const double ppp = pixels_per_point();
    return {.outer_position = app::ViewportState::Point{seen_.x / ppp, seen_.y / ppp},
            .inner_size = app::ViewportState::Size{seen_.width / ppp, seen_.height / ppp},
            .maximized = seen_.maximized,
            .minimized = seen_.iconified,
            .focused = seen_.focused};
}

// Carries out one command on the window. Sizes and positions arrive in points and are multiplied
// by pixels_per_point, so 200 points become 300 pixels at 1.5.
void NativeWindow::apply(const app::viewport::Command& command) {
    namespace vp = app::viewport;
    const double ppp = pixels_per_point();
    std::visit(
        [&](const auto& asked) {
            using Asked = std::decay_t<decltype(asked)>;
            if constexpr (std::is_same_v<Asked, vp::Visible>) {
                wanted_visible_ = asked.visible;
                if (!asked.visible) {
                    glfwHideWindow(window_);
                } else if (drawn_) {
                    // Before the first frame only the wish is kept, so a command cannot bring up
                    // an undrawn window.
                    glfwShowWindow(window_);
                }
            } else if constexpr (std::is_same_v<Asked, vp::Minimized>) {
                if (asked.minimized) {
                    glfwIconifyWindow(window_);
                } else {
                    glfwRestoreWindow(window_);
                }
            } else if constexpr (std::is_same_v<Asked, vp::Maximized>) {
                if (asked.maximized) {
                    glfwMaximizeWindow(window_);
                } else {
                    glfwRestoreWindow(window_);
                }
            } else if constexpr (std::is_same_v<Asked, vp::Focus>) {
                glfwFocusWindow(window_);
            } else if constexpr (std::is_same_v<Asked, vp::Close>) {
                // Sets the flag and nothing more: the window is not destroyed here, and no
                // CloseEvent is queued.
                close_asked_ = true;
            } else if constexpr (std::is_same_v<Asked, vp::Attention>) {
                glfwRequestWindowAttention(window_);
            } else if constexpr (std::is_same_v<Asked, vp::InnerSize>) {
                // X refuses a window without width or height, so a size that rounds to 0 becomes 1
                // pixel.
                glfwSetWindowSize(window_, std::max(1, static_cast<int>(std::lround(asked.width * ppp))),
                                  std::max(1, static_cast<int>(std::lround(asked.height * ppp))));
                read_seen();
            } else if constexpr (std::is_same_v<Asked, vp::OuterPosition>) {
                // The place stays the one X reports: the pointer's points
                // in the window are measured from there while it moves.
                glfwSetWindowPos(window_, static_cast<int>(std::lround(asked.x * ppp)),
                                 static_cast<int>(std::lround(asked.y * ppp)));
            } else {
                // Reached by the command type not named above, whose width and height become the
                // minimum size. A new command type needs its own branch: with those two members it
                // would compile and land here unnoticed.
                glfwSetWindowSizeLimits(window_, static_cast<int>(std::lround(asked.width * ppp)),
                                        static_cast<int>(std::lround(asked.height * ppp)), GLFW_DONT_CARE,
                                        GLFW_DONT_CARE);
            }
        },
        command);
}

// Joins the monitor's scale and the interface zoom: 1.25 x 1.2 gives 1.5. A scale of zero or less
// counts as 1, because callers divide by the result; for the same reason zoom_ must be above zero.
double NativeWindow::pixels_per_point() const {
    float x = 1;
    float y = 1;
    glfwGetWindowContentScale(window_, &x, &y);
    return (x > 0 ? x : 1) * zoom_;
}

int NativeWindow::framebuffer_width() const { return seen_.framebuffer_width; }

int NativeWindow::framebuffer_height() const { return seen_.framebuffer_height; }

// Collects all that one frame needs to know. It changes the window: ready events leave the queue
// and now is kept for the next step, so it should run once a frame.
FrameInput NativeWindow::take_input(Clock::time_point now, double time, const EventQueue::PasteAnswer& answer) {
    FrameInput input;
    const auto ppp = static_cast<float>(pixels_per_point());
    input.window.pixels_per_point = ppp;
    input.window.width = static_cast<float>(framebuffer_width()) / ppp;
    input.window.height = static_cast<float>(framebuffer_height()) / ppp;
    input.window.focused = seen_.focused;
    input.window.minimized = seen_.iconified;
    input.window.maximized = seen_.maximized;
    input.window.placed = true;
    input.window.screen_x = static_cast<float>(seen_.x) / ppp;
    input.window.screen_y = static_cast<float>(seen_.y) / ppp;
    input.window.time = time;
    // The seconds since the previous call, about 0.016 at 60 frames a second. The first frame has
    // no earlier one and gets 0.
    input.window.step = last_frame_ ? std::chrono::duration<float>(now - *last_frame_).count() : 0.0F;
    last_frame_ = now;
    input.events = events_.take_ready(now, answer);
    input.window.pointer_x = pointer_x_;
    input.window.pointer_y = pointer_y_;
    // The keys held now, at the start of the frame; key, button and wheel events carry the
    // modifiers of their own moment.
    input.window.modifiers = modifiers_now(window_);
    return input;
}

// Marks the content as needing a redraw and wakes the program, while frame_wanted wakes it without
// the mark.
void NativeWindow::damaged() {
    damaged_ = true;
    if (on_event_) on_event_();
}

void NativeWindow::frame_wanted() {
    if (on_event_) on_event_();
}

void NativeWindow::push(WindowEvent event) {
    // -1, -1 stands for a pointer outside the window. It is set before the event is moved away and
    // before the wake-up, so a frame started by it no longer sees the old place.
    if (std::holds_alternative<PointerLeft>(event)) pointer_x_ = pointer_y_ = -1;
    events_.push(std::move(event));
    // Called after the event is queued, so whoever wakes finds it there. The callback may be
    // empty.
    if (on_event_) on_event_();
}

// Pixels become points: x 300 at 1.5 pixels a point is 200. The place is both stored for
// take_input and queued as a move.
void NativeWindow::pointer_at(double x, double y) {
    const double ppp = pixels_per_point();
    pointer_x_ = static_cast<float>(x / ppp);
    pointer_y_ = static_cast<float>(y / ppp);
    push(PointerMoved{.x = pointer_x_, .y = pointer_y_});
}

void NativeWindow::paste_asked() {
    // The reader wakes the window once it has the text.
    events_.push_paste(app::clipboard::ask(), Clock::now());
    if (on_event_) on_event_();
}

}  // namespace harvel::ui::host
