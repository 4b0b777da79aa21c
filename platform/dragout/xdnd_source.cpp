// The XDND source: one drag from the grab to the target's finish. The
// drag's connection owns an unmapped window that stands for us in the
// protocol (it owns XdndSelection and gets the target's answers); the
// grab itself is on the root window, since an unmapped window can't hold
// one.

#include "platform/dragout/xdnd_source.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <poll.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "logging/logger.h"
#include "platform/desktop/file_manager.h"
#include "platform/x11/lost_display.h"
#include "platform/x11/xdnd_atoms.h"

namespace harvel::platform::dragout {
namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

// Newest protocol version we speak; targets below 3 are not spoken to.
constexpr long xdnd_version = xdnd::protocol_version;
constexpr long oldest_version = 3;
// How long the press's own grab may take to go, and how long a target may
// take between our drop and its finish before its last answer counts.
constexpr auto grab_patience = 1s;
constexpr auto finish_patience = 10s;
// Returning lets Xlib go on: a request with a reply then fails at its caller with a zero or
// non-Success result, and one without a reply is simply lost.
int ignore_error(Display*, XErrorEvent*) { return 0; }

// Windows nested deeper than this under the root are not looked into.
constexpr int deepest_window = 16;

struct Atoms {
    Atom aware, proxy, enter, position, status, leave, drop, finished, selection, type_list, action_list;
    Atom copy, move, link, uri_list, text_plain, utf8_string, targets;

    explicit Atoms(Display* d) {
        const auto atom = [d](std::string_view name) { return XInternAtom(d, std::string(name).c_str(), False); };
        aware = atom(xdnd::aware);
        proxy = atom(xdnd::proxy);
        enter = atom(xdnd::enter);
        position = atom(xdnd::position);
        status = atom(xdnd::status);
        leave = atom(xdnd::leave);
        drop = atom(xdnd::drop);
        finished = atom(xdnd::finished);
        selection = atom(xdnd::selection);
        type_list = atom(xdnd::type_list);
        action_list = atom("XdndActionList");
        copy = atom(xdnd::action_copy);
        move = atom(xdnd::action_move);
        link = atom(xdnd::action_link);
        uri_list = atom(xdnd::type_uri_list);
        text_plain = atom(xdnd::type_plain);
        utf8_string = atom(xdnd::type_utf8_string);
        targets = atom("TARGETS");
    }
};

struct DisplayClose {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayHandle = std::unique_ptr<Display, DisplayClose>;

// One window's XdndAware version, or 0.
long aware_version(Display* d, const Atoms& atoms, Window window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long version = 0;
    // Xlib hands format 32 items over as C longs, even where those have 64 bits, hence the cast to
    // Atom. A missing property also returns Success, with type None, so type, format and count are
    // checked too; otherwise the version stays 0.
    if (XGetWindowProperty(d, window, atoms.aware, 0, 1, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_ATOM && format == 32 && count == 1) {
        version = static_cast<long>(*reinterpret_cast<Atom*>(data));
    }
    if (data) XFree(data);
    return version;
}

// The one window ID stored under `name`, or None when the property is missing, of another type or
// can't be read.
Window window_property(Display* d, Atom name, Window window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window value = None;
    if (XGetWindowProperty(d, window, name, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_WINDOW && format == 32 && count == 1) {
        value = *reinterpret_cast<Window*>(data);
    }
    if (data) XFree(data);
    return value;
}

// The window under the pointer that takes drops, and where its messages go.
struct Target {
    Window window = None;   // named in every message
    Window deliver = None;  // where they are sent: the window or its proxy
    long version = 0;
    bool operator==(const Target& other) const { return window == other.window && deliver == other.deliver; }
};

// Walks down from the root, one child under the point at a time, and returns the first window that
// is aware itself or through its proxy. Where an unaware frame holds an aware client window, the
// frame is passed and the client returned. An empty Target means that nothing here takes a drop.
Target target_at(Display* d, const Atoms& atoms, Window root, Window own, int x, int y) {
    Window at = root;
    for (int depth = 0; depth < deepest_window; ++depth) {
        Window child = None;
        int cx = 0, cy = 0;
        if (!XTranslateCoordinates(d, root, at, x, y, &cx, &cy, &child) || child == None || child == own) break;
        at = child;
        // A proxy counts only when it names itself as its own proxy,
        // which tells a live proxy from a stale property.
        Window deliver = at;
        const Window proxy = window_property(d, atoms.proxy, at);
        if (proxy != None && window_property(d, atoms.proxy, proxy) == proxy) deliver = proxy;
        const long version = aware_version(d, atoms, deliver);
        // The lower of the two versions is spoken, so a target newer than us gets ours. Messages
        // name `at` even when `deliver` is a proxy.
        if (version >= oldest_version) return {at, deliver, std::min(version, xdnd_version)};
    }
    return {};
}

// The event names target.window but travels to target.deliver, so a proxy can tell which window is
// meant. With no event mask the server hands it to the client that created the destination window.
void send_message(Display* d, const Target& target, Atom type, const std::array<long, 5>& data) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = d;
    event.xclient.window = target.window;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    for (std::size_t i = 0; i < data.size(); ++i) event.xclient.data.l[i] = data[i];
    XSendEvent(d, target.deliver, False, NoEventMask, &event);
}

DropEffect effect_of(const Atoms& atoms, Atom action) {
    if (action == atoms.copy) return DropEffect::copy;
    if (action == atoms.move) return DropEffect::move;
    if (action == atoms.link) return DropEffect::link;
    return DropEffect::other;
}

std::string_view effect_name(DropEffect effect) {
    switch (effect) {
        case DropEffect::copy: return "copy";
        case DropEffect::move: return "move";
        case DropEffect::link: return "link";
        case DropEffect::other: break;
    }
    return "other";
}

// What the drag asks for, as a file manager's own drag does: Shift moves,
// Ctrl and Shift link, anything else copies and leaves the choice to the
// target.
Atom asked_action(const Atoms& atoms, unsigned int state) {
    const bool shift = state & ShiftMask;
    const bool control = state & ControlMask;
    // Both keys are tested before Shift alone, or Ctrl and Shift together would come out as a
    // move.
    if (shift && control) return atoms.link;
    if (shift) return atoms.move;
    return atoms.copy;
}

class Drag {
public:
    // The window is never mapped. The action and type lists are put on it here, before a target
    // can learn of the window from an enter message.
    Drag(Display* d, fs::path dragged) : d_(d), atoms_(d), root_(DefaultRootWindow(d)), dragged_(std::move(dragged)) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        own_ = XCreateWindow(d_, root_, -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent, CWOverrideRedirect,
                             &attributes);
        const std::array<Atom, 3> actions{atoms_.copy, atoms_.move, atoms_.link};
        XChangeProperty(d_, own_, atoms_.action_list, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(actions.data()), static_cast<int>(actions.size()));
        const std::array<Atom, 2> types{atoms_.uri_list, atoms_.text_plain};
        XChangeProperty(d_, own_, atoms_.type_list, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(types.data()), static_cast<int>(types.size()));
        refused_ = XCreateFontCursor(d_, XC_circle);
        accepted_ = XCreateFontCursor(d_, XC_hand2);
    }
    // The grabs are released on every way out of the drag; releasing one that was never taken does
    // nothing. Destroying the window also ends our ownership of the selection, so the file can't
    // be asked for any more. XSync waits until the server has done it all.
    ~Drag() {
        XUngrabKeyboard(d_, CurrentTime);
        XUngrabPointer(d_, CurrentTime);
        XFreeCursor(d_, refused_);
        XFreeCursor(d_, accepted_);
        XDestroyWindow(d_, own_);
        XSync(d_, False);
    }
    Drag(const Drag&) = delete;
    Drag& operator=(const Drag&) = delete;

    // The whole drag: the grab, the moves, and the drop or the cancel.
    DragOutcome run(DragWatch* watch);

private:
    bool grab();
    bool button_down();
    void move_to(int x, int y, unsigned int state, Time time);
    void send_position();
    void leave();
    void answer_request(const XSelectionRequestEvent& request);
    DragOutcome drop(Time time, DragWatch* watch);
    // Waits for the next event up to `wait`, reading the watch meanwhile;
    // false when none came.
    bool next_event(XEvent& event, std::chrono::milliseconds wait, DragWatch* watch);

    Display* d_;
    Atoms atoms_;
    Window root_;
    Window own_ = None;
    fs::path dragged_;
    Cursor refused_ = None;
    Cursor accepted_ = None;

    Target target_;
    Atom asked_ = None;
    int x_ = 0, y_ = 0;
    Time time_ = CurrentTime;
    bool waiting_status_ = false;  // a position went out, its status not back
    // The pointer moved while a status was outstanding, so one more position is owed.
    bool moved_meanwhile_ = false;
    bool accepted_now_ = false;
    Atom accepted_action_ = None;
};

// Only the pointer is essential: it is tried every 20 ms until the patience runs out, and false
// means that neither keyboard nor selection was touched. Without the keyboard the drag still
// works.
bool Drag::grab() {
    const auto deadline = std::chrono::steady_clock::now() + grab_patience;
    constexpr unsigned int mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    for (;;) {
        const int got = XGrabPointer(d_, root_, False, mask, GrabModeAsync, GrabModeAsync, None, refused_, CurrentTime);
        if (got == GrabSuccess) break;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    if (XGrabKeyboard(d_, root_, False, GrabModeAsync, GrabModeAsync, CurrentTime) != GrabSuccess) {
        logging::logger("harvel::platform")->warn("drag out: the keyboard isn't ours: Escape won't cancel");
    }
    // From here on a target can ask for the file, and its requests reach own_ as SelectionRequest
    // events.
    XSetSelectionOwner(d_, atoms_.selection, own_, CurrentTime);
    return true;
}

// Also stores the pointer's place, which run() uses for the first move.
bool Drag::button_down() {
    Window root = None, child = None;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned int state = 0;
    XQueryPointer(d_, root_, &root, &child, &rx, &ry, &wx, &wy, &state);
    x_ = rx;
    y_ = ry;
    return state & Button1Mask;
}

// Also the reset between targets: without a target nothing is sent, but the state is still
// cleared. waiting_status_ has to fall here, or the next target would never get its first
// position, as the old one's status is ignored.
void Drag::leave() {
    if (target_.window != None) send_message(d_, target_, atoms_.leave, {static_cast<long>(own_), 0, 0, 0, 0});
    target_ = {};
    waiting_status_ = false;
    accepted_now_ = false;
}

void Drag::send_position() {
    // Both root coordinates share one long, x in the upper part: 300, 200 gives 300 * 65536 + 200
    // = 19661000. The mask keeps a negative y from overwriting x.
    send_message(d_, target_, atoms_.position,
                 {static_cast<long>(own_), 0, (static_cast<long>(x_) << 16) | (y_ & 0xffff), static_cast<long>(time_),
                  static_cast<long>(asked_)});
    waiting_status_ = true;
    moved_meanwhile_ = false;
}

// Keeps the protocol's order when the target changes: leave to the old one, enter to the new one,
// then a position. The asked action comes from the modifiers of this move, so a Shift pressed
// while the pointer rests counts from the next motion.
void Drag::move_to(int x, int y, unsigned int state, Time time) {
    x_ = x;
    y_ = y;
    time_ = time;
    asked_ = asked_action(atoms_, state);
    const Target now = target_at(d_, atoms_, root_, own_, x, y);
    if (!(now == target_)) {
        leave();
        target_ = now;
        if (target_.window != None) {
            // The version sits in the top byte: 5 gives 5 * 16777216 = 83886080. Bit 0 stays
            // clear, which says that all types are named in this message and the type list
            // property needn't be read.
            send_message(d_, target_, atoms_.enter,
                         {static_cast<long>(own_), target_.version << 24, static_cast<long>(atoms_.uri_list),
                          static_cast<long>(atoms_.text_plain), 0});
        }
        // The refusing cursor returns until the new target's status says otherwise.
        XChangeActivePointerGrab(d_, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, refused_, CurrentTime);
    }
    if (target_.window == None) return;
    // A target answers each position before it gets the next one.
    if (waiting_status_) {
        // x_, y_, time_ and asked_ already hold this move, so ten moves during one wait cost a
        // single message once the status arrives.
        moved_meanwhile_ = true;
        return;
    }
    send_position();
}

// The data is written to the asker's property before the SelectionNotify goes out, since the asker
// reads it as soon as it is told. A reply with property None is a refusal, given for another
// selection or a type we don't offer.
void Drag::answer_request(const XSelectionRequestEvent& request) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = d_;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    // Old clients name no property: the target's name stands for it.
    const Atom property = request.property != None ? request.property : request.target;
    reply.xselection.property = property;
    if (request.selection != atoms_.selection) {
        reply.xselection.property = None;
    } else if (request.target == atoms_.targets) {
        const std::array<Atom, 4> offered{atoms_.targets, atoms_.uri_list, atoms_.text_plain, atoms_.utf8_string};
        XChangeProperty(d_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered.data()), static_cast<int>(offered.size()));
    } else if (request.target == atoms_.uri_list || request.target == atoms_.text_plain ||
               request.target == atoms_.utf8_string) {
        // In a URI list even a single address ends with CR LF; the two text types get the bare
        // path.
        const std::string text =
            request.target == atoms_.uri_list ? file_address(dragged_) + "\r\n" : dragged_.string();
        XChangeProperty(d_, request.requestor, property, request.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    } else {
        reply.xselection.property = None;
    }
    XSendEvent(d_, request.requestor, False, NoEventMask, &reply);
    XFlush(d_);
}

// XPending comes before poll because Xlib may already have read events off the socket, which poll
// would no longer report; it also sends out buffered requests. Poll's own result isn't needed, as
// the loop looks at the queue and the clock again in any case.
bool Drag::next_event(XEvent& event, std::chrono::milliseconds wait, DragWatch* watch) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (XPending(d_) > 0) {
            XNextEvent(d_, &event);
            return true;
        }
        // Rounded up so that the last fraction is still waited for: 0.4 ms left polls for 1 ms,
        // where rounding down would give 0 and return early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left <= 0ms) return false;
        // poll skips a negative descriptor, so without a watch only the display is waited on.
        std::array<pollfd, 2> ready{{{.fd = ConnectionNumber(d_), .events = POLLIN, .revents = 0},
                                     {.fd = watch ? watch->descriptor() : -1, .events = POLLIN, .revents = 0}}};
        ::poll(ready.data(), ready.size(), static_cast<int>(left.count()));
        if (watch && (ready[1].revents & POLLIN)) watch->collect(0ms);
    }
}

// Sends the drop, then serves the target's data requests until its finish comes. target_ must be
// set and have accepted. The patience covers the whole exchange, not each request; when it runs
// out the file still counts as dropped, with the action of the last status.
DragOutcome Drag::drop(Time time, DragWatch* watch) {
    send_message(d_, target_, atoms_.drop, {static_cast<long>(own_), 0, static_cast<long>(time), 0, 0});
    XFlush(d_);
    const auto deadline = std::chrono::steady_clock::now() + finish_patience;
    DropEffect effect = effect_of(atoms_, accepted_action_);
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        XEvent event{};
        if (left <= 0ms || !next_event(event, left, watch)) break;
        if (event.type == SelectionRequest) answer_request(event.xselectionrequest);
        if (event.type != ClientMessage || event.xclient.message_type != atoms_.finished) continue;
        // From version 5 the finish says whether the drop worked and what
        // the target did.
        if (target_.version >= 5) {
            // Bit 0 clear means that the target did not carry the drop out, so there is no move to
            // follow.
            if (!(event.xclient.data.l[1] & 1)) return DragCancelled{};
            effect = effect_of(atoms_, static_cast<Atom>(event.xclient.data.l[2]));
        }
        break;
    }
    // The watch is only lent to the drag; drag_out() moves it in afterwards.
    return DragDropped{.watch = std::nullopt, .dragged = dragged_, .effect = effect};
}

DragOutcome Drag::run(DragWatch* watch) {
    if (!grab()) return DragFailed{"the pointer is held by another program"};
    // A press that was let go before the grab took hold is no drag.
    if (!button_down()) return DragCancelled{};
    // Finds a target already under the pointer without waiting for a motion. State 0 has no
    // modifiers, so a copy is asked for.
    move_to(x_, y_, 0, CurrentTime);
    XFlush(d_);
    const KeyCode escape = XKeysymToKeycode(d_, XK_Escape);
    for (;;) {
        XEvent event{};
        if (!next_event(event, 1000ms, watch)) continue;
        switch (event.type) {
            case MotionNotify:
                move_to(event.xmotion.x_root, event.xmotion.y_root, event.xmotion.state, event.xmotion.time);
                break;
            case ButtonRelease:
                if (event.xbutton.button != Button1) break;
                // Without the target's yes there is nothing to drop. A target that refused or has
                // not answered yet is told that the drag left.
                if (target_.window == None || !accepted_now_) {
                    leave();
                    return DragCancelled{};
                }
                return drop(event.xbutton.time, watch);
            case KeyPress:
                if (event.xkey.keycode == escape) {
                    leave();
                    return DragCancelled{};
                }
                break;
            case SelectionRequest:
                answer_request(event.xselectionrequest);
                break;
            case ClientMessage:
                // A late status from a target already left names another window and is passed
                // over, so it can't accept for the present one.
                if (event.xclient.message_type == atoms_.status &&
                    static_cast<Window>(event.xclient.data.l[0]) == target_.window) {
                    waiting_status_ = false;
                    accepted_now_ = event.xclient.data.l[1] & 1;
                    accepted_action_ = accepted_now_ ? static_cast<Atom>(event.xclient.data.l[4]) : None;
                    XChangeActivePointerGrab(d_, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                             accepted_now_ ? accepted_ : refused_, CurrentTime);
                    // Sends the newest place, held back by move_to() while this status was
                    // awaited.
                    if (moved_meanwhile_) send_position();
                }
                break;
            default:
                break;
        }
        XFlush(d_);
    }
}

}  // namespace

DragOutcome drag_out(const fs::path& file) {
    const auto log = logging::logger("harvel::platform");
    std::error_code error;
    // Symlinks are resolved, so the file's folder that gets watched is the one it really lies in.
    const fs::path dragged = fs::canonical(file, error);
    if (error) return DragFailed{error.message()};
    // Opened before the drag starts, so that changes made by a quick target at the drop are
    // already recorded. A drag without a watch still goes on.
    std::optional<DragWatch> watch;
    if (auto opened = DragWatch::open(folders_to_watch(dragged))) {
        watch = std::move(*opened);
    } else {
        log->warn("drag out: the shell won't say where files go: a move isn't followed");
        log->debug("drag out: no watch: {}", opened.error());
    }
    const DisplayHandle display{XOpenDisplay(nullptr)};
    if (!display) return DragFailed{"no X display to drag on"};
    x11::watch_display(display.get());
    // A target window that goes away mid-drag makes a request fail: the
    // drag goes on (Xlib's own handler would end the process).
    XSetErrorHandler(ignore_error);
    // The inner scope ends the Drag, and with it the grabs, while the display is still open. The
    // watch is lent by pointer until then, so it may be moved only after this.
    DragOutcome outcome = [&] {
        Drag drag(display.get(), dragged);
        return drag.run(watch ? &*watch : nullptr);
    }();
    if (auto* dropped = std::get_if<DragDropped>(&outcome)) {
        log->info("drag out: dropped, effect {}", effect_name(dropped->effect));
        dropped->watch = std::move(watch);
    }
    return outcome;
}

// Flushed at once because the drag waits for this grab from another connection; a request left in
// Xlib's buffer could outlast its patience.
void give_up_pointer(void* display) {
    auto* d = static_cast<Display*>(display);
    if (!d) return;
    XUngrabPointer(d, CurrentTime);
    XFlush(d);
}

// Sends the window two made-up events over a short-lived connection. The motion goes first, so
// that the window knows the pointer's real place when the release arrives; window 0 does nothing.
void release_after_drag(unsigned long window) {
    if (window == 0) return;
    const DisplayHandle display{XOpenDisplay(nullptr)};
    if (!display) return;
    x11::watch_display(display.get());
    XSetErrorHandler(ignore_error);
    Display* d = display.get();
    Window root = None, child = None;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned int state = 0;
    // False when the pointer is on another screen or the window is gone; then neither event is
    // sent.
    if (!XQueryPointer(d, window, &root, &child, &rx, &ry, &wx, &wy, &state)) return;
    XEvent motion{};
    motion.xmotion.type = MotionNotify;
    motion.xmotion.display = d;
    motion.xmotion.window = window;
    motion.xmotion.root = root;
    motion.xmotion.x = wx;
    motion.xmotion.y = wy;
    motion.xmotion.x_root = rx;
    motion.xmotion.y_root = ry;
    motion.xmotion.state = Button1Mask;
    motion.xmotion.same_screen = True;
    motion.xmotion.time = CurrentTime;
    // No event mask: the event goes to the window's own client, GLFW.
    XSendEvent(d, window, False, NoEventMask, &motion);
    XEvent release{};
    release.xbutton.type = ButtonRelease;
    release.xbutton.display = d;
    release.xbutton.window = window;
    release.xbutton.root = root;
    release.xbutton.x = wx;
    release.xbutton.y = wy;
    release.xbutton.x_root = rx;
    release.xbutton.y_root = ry;
    // An event's state gives the buttons as they were just before it, so the button is still down
    // here.
    release.xbutton.state = Button1Mask;
    release.xbutton.button = Button1;
    release.xbutton.same_screen = True;
    release.xbutton.time = CurrentTime;
    XSendEvent(d, window, False, NoEventMask, &release);
    XSync(d, False);
}

}  // namespace harvel::platform::dragout
