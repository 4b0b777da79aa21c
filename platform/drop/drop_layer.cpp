/*
 * Receives XDND drops for the program's windows through one proxy window, served by one thread on
 * its own X connection. Other threads only change `routes` and queue commands under the mutex,
 * then wake that thread through a pipe; `windows` and `drag` belong to it alone and need no lock.
 * An enter message records the offered types, the first position has the handler asked, and a drop
 * has it asked again, with the data it wants read from the source in between. Texts go to the
 * window's slot, and the source gets a status for each position and a finish for each drop.
 */
#include "platform/drop/drop_layer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/app_log.h"
#include "platform/x11/lost_display.h"
#include "platform/x11/xdnd_atoms.h"

namespace harvel::platform::drop {
namespace {

using Clock = std::chrono::steady_clock;

// A source answers a request for its data at once; one that does not is
// given this long before the type counts as not given.
constexpr auto read_deadline = std::chrono::seconds(5);

int ignore_error(Display*, XErrorEvent*) { return 0; }

// Shared ownership keeps both alive until the thread itself has handled the detach, even if the
// window's side lets go earlier.
struct Attached {
    std::shared_ptr<DropHandler> handler;
    std::shared_ptr<DropSlot> slot;
};

struct Command {
    enum class Kind : std::uint8_t { attach, detach, stop } kind = Kind::stop;
    Window window = 0;
    Attached attached;
};

// The drag now over one of our windows. A source talks to our one proxy
// for all of them, so it sends no new entry when the pointer passes from
// one of our windows onto another and goes on naming the first: the
// window the drag is over is found from the pointer's place instead.
struct Drag {
    Window source = 0;
    Window target = 0;  // the window the source names, which the answers name too
    Window over = 0;    // the attached window under the pointer, whose handler is asked
    std::vector<std::string> types;
    // The handler's answer, kept while the drag stays over one window, so that it is asked once
    // and not at every move.
    bool decided = false;
    bool accepted = false;
};

}  // namespace

struct DropLayer::Inner {
    Display* display = nullptr;
    Window proxy = 0;
    int wake_read = -1;
    int wake_write = -1;
    std::thread thread;
    std::mutex mutex;
    std::vector<Command> commands;
    std::map<Window, std::shared_ptr<DropHandler>> routes;  // as attached, under `mutex`

    // The thread's own.
    std::map<Window, Attached> windows;
    std::optional<Drag> drag;
    Atom aware = 0, proxy_atom = 0, enter = 0, position = 0, status = 0, leave = 0, drop = 0, finished = 0,
         selection = 0, type_list = 0, action_copy = 0, incr = 0, property = 0;

    Atom atom(std::string_view name) const { return XInternAtom(display, std::string(name).c_str(), False); }
    std::string name_of(Atom a) const {
        if (a == None) return {};
        char* name = XGetAtomName(display, a);
        if (name == nullptr) return {};
        std::string out(name);
        XFree(name);
        return out;
    }

    // Callable from any thread. The command is queued before the byte is written, so the woken
    // thread finds it. A failed write on a full pipe does no harm: the bytes already in it wake
    // the thread just as well.
    void send(const Command& command) {
        {
            const std::lock_guard lock(mutex);
            commands.push_back(command);
        }
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(wake_write, &byte, 1);
    }

    void run();
    bool take_commands();
    void handle(const XClientMessageEvent& message);
    void enter_message(const XClientMessageEvent& message);
    void position_message(const XClientMessageEvent& message);
    void drop_message(const XClientMessageEvent& message);
    void answer_status(bool accept);
    Window attached_at(int x, int y);
    Window top_level_of(Window window);
    bool holds_point(Window window, int x, int y);
    void leave_over();
    void answer_finished(Window source, Window target, bool accepted);
    Step ask(DropHandler& handler, bool dropping, Time time);
    std::optional<std::string> read_type(const std::string& type, Time time, bool& too_big);
    bool wait_for(int type, XEvent& event, Clock::time_point deadline);
    std::optional<std::string> read_incremental(bool& too_big, Clock::time_point deadline);
    void set_proxy(Window window) {
        XChangeProperty(display, window, proxy_atom, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&proxy), 1);
        XFlush(display);
    }
};

DropLayer::DropLayer(std::unique_ptr<Inner> inner) : inner_(std::move(inner)) {}

// The thread uses the display, the proxy and both pipe ends, so it has to be joined before they
// go. A thread that ended earlier by itself is still joinable.
DropLayer::~DropLayer() {
    inner_->send({.kind = Command::Kind::stop, .window = 0, .attached = {}});
    if (inner_->thread.joinable()) inner_->thread.join();
    XDestroyWindow(inner_->display, inner_->proxy);
    XCloseDisplay(inner_->display);
    ::close(inner_->wake_read);
    ::close(inner_->wake_write);
}

std::shared_ptr<DropLayer> DropLayer::start() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        app_log_warning("drop: no X display, nothing can be dropped on our windows");
        return nullptr;
    }
    int pipe_ends[2] = {-1, -1};
    // Non-blocking on both ends: take_commands() reads until the pipe is empty, and a sender must
    // not hang on a full one.
    if (::pipe2(pipe_ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        XCloseDisplay(display);
        app_log_warning("drop: no wake pipe, nothing can be dropped on our windows");
        return nullptr;
    }
    x11::watch_display(display);
    auto inner = std::make_unique<Inner>();
    inner->display = display;
    inner->wake_read = pipe_ends[0];
    inner->wake_write = pipe_ends[1];
    XSetErrorHandler(ignore_error);
    Inner& in = *inner;
    in.aware = in.atom(xdnd::aware);
    in.proxy_atom = in.atom(xdnd::proxy);
    in.enter = in.atom(xdnd::enter);
    in.position = in.atom(xdnd::position);
    in.status = in.atom(xdnd::status);
    in.leave = in.atom(xdnd::leave);
    in.drop = in.atom(xdnd::drop);
    in.finished = in.atom(xdnd::finished);
    in.selection = in.atom(xdnd::selection);
    in.type_list = in.atom(xdnd::type_list);
    in.action_copy = in.atom(xdnd::action_copy);
    in.incr = in.atom("INCR");
    in.property = in.atom("HARVEL_DROP");
    XSetWindowAttributes attributes{};
    // Needed for the PropertyNotify events that announce each piece of an incremental transfer.
    // Client messages and SelectionNotify arrive without a mask.
    attributes.event_mask = PropertyChangeMask;
    in.proxy = XCreateWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                             CopyFromParent, CWEventMask, &attributes);
    const long version = xdnd::protocol_version;
    XChangeProperty(display, in.proxy, in.aware, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
    // The proxy names itself as its own proxy, which is how a source tells a live proxy from a
    // leftover property.
    in.set_proxy(in.proxy);
    XSync(display, False);
    std::shared_ptr<DropLayer> layer(new DropLayer(std::move(inner)));
    Inner* running = layer->inner_.get();
    // When no thread can be started, `layer` goes out of scope on return and its destructor skips
    // the join and closes the window, the display and the pipe.
    try {
        running->thread = std::thread([running] {
            ::pthread_setname_np(::pthread_self(), "drop");
            running->run();
        });
    } catch (const std::system_error&) {
        app_log_warning("drop: no thread to serve drops on");
        return nullptr;
    }
    return layer;
}

// The route is set before the command is queued, so route() gives the new handler at once, while
// drags through the proxy reach it only when the thread has taken the command.
void DropLayer::attach(unsigned long window, std::shared_ptr<DropHandler> handler, std::shared_ptr<DropSlot> slot) {
    {
        const std::lock_guard lock(inner_->mutex);
        inner_->routes[window] = handler;
    }
    inner_->send({.kind = Command::Kind::attach, .window = window,
                  .attached = {.handler = std::move(handler), .slot = std::move(slot)}});
}

void DropLayer::detach(unsigned long window) {
    {
        const std::lock_guard lock(inner_->mutex);
        inner_->routes.erase(window);
    }
    inner_->send({.kind = Command::Kind::detach, .window = window, .attached = {}});
}

std::shared_ptr<DropHandler> DropLayer::route(unsigned long window) const {
    const std::lock_guard lock(inner_->mutex);
    const auto found = inner_->routes.find(window);
    return found == inner_->routes.end() ? nullptr : found->second;
}

// Starts the layer on the first call. A failed start is remembered too: later callers get null
// without another try.
std::shared_ptr<DropLayer> shared_layer() {
    static std::mutex mutex;
    static std::shared_ptr<DropLayer> layer;
    static bool tried = false;
    const std::lock_guard lock(mutex);
    if (!tried) {
        tried = true;
        layer = DropLayer::start();
    }
    return layer;
}

bool DropLayer::Inner::take_commands() {
    char buffer[64];
    // The pipe is emptied before the commands are taken. The other way round, a command queued in
    // between would lose its wake byte and lie there until the next one. Many bytes may stand for
    // one batch, and an empty batch is harmless.
    while (::read(wake_read, buffer, sizeof buffer) > 0) {
    }
    std::vector<Command> taken;
    {
        const std::lock_guard lock(mutex);
        taken.swap(commands);
    }
    for (auto& command : taken) {
        switch (command.kind) {
            case Command::Kind::stop: return false;
            case Command::Kind::attach:
                set_proxy(command.window);
                windows[command.window] = std::move(command.attached);
                break;
            case Command::Kind::detach:
                // Clears the dragging mark first, since after the erase no later leave or drop can
                // reach this slot.
                if (auto found = windows.find(command.window); found != windows.end()) {
                    found->second.slot->set_dragging(false);
                    windows.erase(found);
                }
                // The window may already be destroyed; the error this causes is swallowed by
                // ignore_error.
                XDeleteProperty(display, command.window, proxy_atom);
                XFlush(display);
                // Later positions from the same source then find no drag and are refused until it
                // enters again.
                if (drag && (drag->target == command.window || drag->over == command.window)) drag.reset();
                break;
        }
    }
    return true;
}

void DropLayer::Inner::run() {
    for (;;) {
        // The queue is emptied before each poll: wait_for() may have read client messages into it
        // during a transfer, and poll reports only what is still on the socket.
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            // Other events are dropped here, among them the notices of property changes that no
            // transfer waits for any more.
            if (event.type == ClientMessage && event.xclient.format == 32) handle(event.xclient);
        }
        pollfd fds[2] = {{.fd = ConnectionNumber(display), .events = POLLIN, .revents = 0},
                         {.fd = wake_read, .events = POLLIN, .revents = 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
        if ((fds[1].revents & POLLIN) != 0 && !take_commands()) return;
        if ((fds[0].revents & (POLLHUP | POLLERR)) != 0) {
            app_log_warning("drop: the X connection closed");
            return;
        }
    }
}

void DropLayer::Inner::handle(const XClientMessageEvent& message) {
    if (message.message_type == enter) {
        enter_message(message);
    } else if (message.message_type == position) {
        position_message(message);
    } else if (message.message_type == leave) {
        if (drag && drag->source == static_cast<Window>(message.data.l[0])) {
            leave_over();
            drag.reset();
        }
    } else if (message.message_type == drop) {
        drop_message(message);
    }
}

// Only records the drag; the handler is first asked at a position. Bit 0 of the second value says
// that the source has more than three types and lists them in a property on its window; otherwise
// up to three stand in the message itself, with 0 for an empty place.
void DropLayer::Inner::enter_message(const XClientMessageEvent& message) {
    Drag next{.source = static_cast<Window>(message.data.l[0]), .target = message.window, .over = message.window,
              .types = {}, .decided = false, .accepted = false};
    std::vector<Atom> atoms;
    if ((message.data.l[1] & 1) != 0) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, next.source, type_list, 0, 1024, False, XA_ATOM, &type, &format, &count,
                               &after, &data) == Success &&
            data != nullptr) {
            if (format == 32) {
                const auto* list = reinterpret_cast<const unsigned long*>(data);
                atoms.assign(list, list + count);
            }
            XFree(data);
        }
    } else {
        for (int i = 2; i < 5; ++i) {
            if (message.data.l[i] != 0) atoms.push_back(static_cast<Atom>(message.data.l[i]));
        }
    }
    for (const Atom a : atoms) {
        if (auto name = name_of(a); !name.empty()) next.types.push_back(std::move(name));
    }
    drag = std::move(next);
}

void DropLayer::Inner::position_message(const XClientMessageEvent& message) {
    const auto source = static_cast<Window>(message.data.l[0]);
    if (!drag || drag->source != source || drag->target != message.window) {
        // A position without its entry (or for a window not ours): refused.
        drag = Drag{.source = source, .target = message.window, .over = message.window, .types = {}, .decided = true,
                    .accepted = false};
    }
    // Takes apart the packed root coordinates: 19661000 gives x = 300 and y = 200.
    const auto x = static_cast<int>((message.data.l[2] >> 16) & 0xffff);
    const auto y = static_cast<int>(message.data.l[2] & 0xffff);
    // With none of our windows at the point, the drag stays with the one it was over. Switching
    // also needs the window named by the source to be attached still.
    if (const Window under = attached_at(x, y); under != 0 && under != drag->over && windows.contains(drag->target)) {
        // Onto another of our windows: the one left hears so, the new one
        // is asked afresh.
        leave_over();
        drag->over = under;
        drag->decided = false;
        drag->accepted = false;
    }
    auto found = windows.find(drag->over);
    if (found == windows.end()) {
        answer_status(false);
        return;
    }
    // `decided` drops back to false when the drag passes to another window, so each window's
    // handler gets its own question. The message's time goes along because the data has to be
    // requested with it.
    if (!drag->decided) {
        drag->decided = true;
        const Step step = ask(*found->second.handler, false, static_cast<Time>(message.data.l[3]));
        drag->accepted = step.accept;
        found->second.slot->set_dragging(step.accept);
    }
    found->second.handler->position();
    answer_status(drag->accepted);
}

// Ends the drag and sends a finish on every path, since the source waits for one, also when the
// window isn't attached or the drag was refused.
void DropLayer::Inner::drop_message(const XClientMessageEvent& message) {
    const auto source = static_cast<Window>(message.data.l[0]);
    const Window target = message.window;
    // For the known drag the texts belong to the window under the pointer. For an unknown one the
    // named window is looked up, only to clear its dragging mark.
    auto found = windows.find(drag && drag->source == source && drag->target == target ? drag->over : target);
    bool accepted = false;
    if (found != windows.end() && drag && drag->source == source && drag->accepted) {
        Step step = ask(*found->second.handler, true, static_cast<Time>(message.data.l[2]));
        // An accepted drop without texts is reported to the source as not accepted, and the slot
        // gets nothing.
        accepted = step.accept && !step.texts.empty();
        found->second.slot->set_dragging(false);
        if (accepted) found->second.slot->put(std::move(step.texts));
    } else if (found != windows.end()) {
        found->second.slot->set_dragging(false);
    }
    drag.reset();
    answer_finished(source, target, accepted);
}

// Lets the handler ask for one type at a time until it gives a verdict. `drag` must be set. The
// offer is built anew on each call, so data read at entry is read again at the drop. Commands and
// client messages wait meanwhile, so neither `drag` nor the caller's iterator into `windows` can
// change underneath.
Step DropLayer::Inner::ask(DropHandler& handler, bool dropping, Time time) {
    Offer offer{.types = drag->types, .bytes = {}, .unreadable = {}};
    std::size_t total = 0;
    // Each type is read at most once; a handler asking again ends the talk.
    for (std::size_t turn = 0; turn <= offer.types.size(); ++turn) {
        Step step = dropping ? handler.drop(offer) : handler.enter(offer);
        if (!step.read) return step;
        const std::string type = *step.read;
        if (offer.bytes.contains(type) || std::ranges::find(offer.unreadable, type) != offer.unreadable.end()) {
            return step;
        }
        bool too_big = false;
        auto bytes = read_type(type, time, too_big);
        // The bound holds for all types together: with 1 MiB allowed, 700 KiB and then 400 KiB are
        // refused, though each alone would pass.
        if (bytes) total += bytes->size();
        if (too_big || total > max_drop_bytes) {
            app_log_warning("drop: the dragged data is larger than 1 MiB and was refused");
            return {};
        }
        if (bytes) {
            offer.bytes.emplace(type, std::move(*bytes));
        } else {
            offer.unreadable.push_back(type);
        }
    }
    return {};
}

// Takes only events of this type for the proxy out of the queue; the rest stay in order for run().
// The queue is searched before the clock is read, so an event already there is found even past the
// deadline.
bool DropLayer::Inner::wait_for(int type, XEvent& event, Clock::time_point deadline) {
    for (;;) {
        if (XCheckTypedWindowEvent(display, proxy, type, &event)) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd fd{.fd = ConnectionNumber(display), .events = POLLIN, .revents = 0};
        if (::poll(&fd, 1, static_cast<int>(left)) < 0 && errno != EINTR) return false;
        // Reads what arrived into Xlib's queue without taking it out.
        XEventsQueued(display, QueuedAfterReading);
    }
}

std::optional<std::string> DropLayer::Inner::read_type(const std::string& type, Time time, bool& too_big) {
    // One deadline for the whole type: if the first answer takes 2 s, an incremental transfer has
    // 3 s left.
    const auto deadline = Clock::now() + read_deadline;
    // Removes what an earlier transfer may have left, so that it can't be read as this answer.
    XDeleteProperty(display, proxy, property);
    XConvertSelection(display, selection, atom(type), property, proxy, time);
    XFlush(display);
    XEvent event;
    for (;;) {
        if (!wait_for(SelectionNotify, event, deadline)) return std::nullopt;
        if (event.xselection.selection == selection) break;
    }
    // The source can't give this type; ask() then lists it as unreadable and the handler may try
    // another.
    if (event.xselection.property == None) return std::nullopt;
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // One byte more than the bound tells a larger value from one at the bound.
    const long longs = static_cast<long>(max_drop_bytes / 4 + 1);
    if (XGetWindowProperty(display, proxy, property, 0, longs, False, AnyPropertyType, &actual, &format, &count,
                           &after, &data) != Success) {
        return std::nullopt;
    }
    if (actual == incr) {
        if (data != nullptr) XFree(data);
        // Deleting the mark tells the source to start sending the pieces.
        XDeleteProperty(display, proxy, property);
        XFlush(display);
        return read_incremental(too_big, deadline);
    }
    std::string bytes;
    if (data != nullptr) {
        bytes.assign(reinterpret_cast<const char*>(data), count * static_cast<unsigned long>(format / 8));
        XFree(data);
    }
    XDeleteProperty(display, proxy, property);
    XFlush(display);
    if (after > 0 || bytes.size() > max_drop_bytes) {
        too_big = true;
        return std::nullopt;
    }
    return bytes;
}

// Each piece arrives as a new value of the same property, and an empty one ends the transfer. The
// bound is checked after each piece, so an endless source is stopped by size or by the deadline.
std::optional<std::string> DropLayer::Inner::read_incremental(bool& too_big, Clock::time_point deadline) {
    std::string bytes;
    for (;;) {
        XEvent event;
        if (!wait_for(PropertyNotify, event, deadline)) return std::nullopt;
        if (event.xproperty.atom != property || event.xproperty.state != PropertyNewValue) continue;
        Atom actual = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // Reading with delete set tells the source that the piece was taken and the next may come.
        // The server deletes only when the whole value was read, and a remainder ends the transfer
        // below anyway.
        if (XGetWindowProperty(display, proxy, property, 0, static_cast<long>(max_drop_bytes / 4 + 1), True,
                               AnyPropertyType, &actual, &format, &count, &after, &data) != Success) {
            return std::nullopt;
        }
        // A notice of a value already taken (the INCR mark's own) is stale.
        if (actual == None) {
            if (data != nullptr) XFree(data);
            continue;
        }
        const std::size_t size = count * static_cast<unsigned long>(format / 8);
        if (data != nullptr) {
            bytes.append(reinterpret_cast<const char*>(data), size);
            XFree(data);
        }
        XFlush(display);
        if (after > 0 || bytes.size() > max_drop_bytes) {
            too_big = true;
            return std::nullopt;
        }
        if (size == 0) return bytes;
    }
}

// `drag` must be set. A window detached meanwhile is passed over.
void DropLayer::Inner::leave_over() {
    if (auto found = windows.find(drag->over); found != windows.end()) {
        found->second.handler->leave();
        found->second.slot->set_dragging(false);
    }
}

// Window managers often put a window inside a frame of their own, and the root's stacking lists
// only the outermost windows. This climbs to the one directly below the root; 0 means a failed
// query or more than 16 levels.
Window DropLayer::Inner::top_level_of(Window window) {
    Window current = window;
    for (int depth = 0; depth < 16; ++depth) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, current, &root, &parent, &children, &count) == 0) return 0;
        if (children != nullptr) XFree(children);
        if (parent == root || parent == 0) return current;
        current = parent;
    }
    return 0;
}

bool DropLayer::Inner::holds_point(Window window, int x, int y) {
    XWindowAttributes attributes{};
    // Hidden and minimised windows are not viewable and can't be under the pointer.
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable) return false;
    int left = 0;
    int top = 0;
    Window child = 0;
    // The attributes give a place relative to the parent, which may be a frame, so the window's
    // corner is translated to root coordinates.
    if (XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &left, &top, &child) == 0) {
        return false;
    }
    // The right and lower edges are outside: a window at 100 with width 200 holds 100 to 299.
    return x >= left && y >= top && x < left + attributes.width && y < top + attributes.height;
}

// The topmost of our attached windows holding the point (root
// coordinates), by the stacking of the root's children; 0 for none.
Window DropLayer::Inner::attached_at(int x, int y) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return 0;
    const std::vector<Window> stacking(children, children + count);  // bottom first
    if (children != nullptr) XFree(children);
    Window best = 0;
    std::ptrdiff_t best_at = -1;
    for (const auto& entry : windows) {
        if (!holds_point(entry.first, x, y)) continue;
        const auto at = std::ranges::find(stacking, top_level_of(entry.first)) - stacking.begin();
        // A higher index lies further up: of two of our windows at 3 and 7, the one at 7 wins. A
        // window whose top level wasn't found gives the list's size as its index and is left out.
        if (at < std::ssize(stacking) && at > best_at) {
            best = entry.first;
            best_at = at;
        }
    }
    return best;
}

void DropLayer::Inner::answer_status(bool accept) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = drag->source;
    event.xclient.message_type = status;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(drag->target);
    // Bit 1: every move is reported, so the answer can follow the window.
    event.xclient.data.l[1] = (accept ? 1 : 0) | 2;
    // The source is told copy whatever action it asked for, or no action on a refusal. Fields 2
    // and 3 stay 0: no rectangle in which it could stop reporting.
    event.xclient.data.l[4] = accept ? static_cast<long>(action_copy) : 0;
    XSendEvent(display, drag->source, False, NoEventMask, &event);
    XFlush(display);
}

// Takes source and target as arguments because `drag` is already reset when the finish goes out.
void DropLayer::Inner::answer_finished(Window source, Window target, bool accepted) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = source;
    event.xclient.message_type = finished;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(target);
    event.xclient.data.l[1] = accepted ? 1 : 0;
    event.xclient.data.l[2] = accepted ? static_cast<long>(action_copy) : 0;
    XSendEvent(display, source, False, NoEventMask, &event);
    XFlush(display);
}

}  // namespace harvel::platform::drop
