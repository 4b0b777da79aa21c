#include "platform/clipboard/x11_clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <deque>
#include <future>
#include <mutex>
#include <string_view>
#include <thread>

#include "platform/app_log.h"
#include "platform/clipboard/clipboard.h"
#include "platform/clipboard/latin1.h"
#include "platform/x11/lost_display.h"

namespace harvel::platform {

namespace {

using Clock = std::chrono::steady_clock;

// How long one read may take, answers in many pieces included.
constexpr auto read_limit = std::chrono::seconds(1);
// What a caller waits beyond that before it gives the thread up.
constexpr auto answer_slack = std::chrono::milliseconds(500);
constexpr auto copy_limit = std::chrono::seconds(1);
// Room kept in one request for its header when a whole text goes at once.
constexpr long request_header_room = 4096;
// Read a property in pieces of this many 32-bit units.
constexpr long property_piece = 1L << 20;
// What a read keeps of a text: past it the pieces are taken from the owner
// (so the transfer ends) and dropped, never held.
constexpr std::size_t kept_bytes = clipboard::text_limit;

// `piece` after `bytes`, as much as the limit leaves room for.
void keep(std::string& bytes, std::string_view piece) {
    if (bytes.size() < kept_bytes) bytes.append(piece.substr(0, kept_bytes - bytes.size()));
}

// Set by the exit handler when the server went away; every later call on
// the connection would fail.

int ignore_error(Display*, XErrorEvent*) { return 0; }
// The server gone, the clipboard stops working; the window ends the session.
bool connection_lost() { return x11::display_lost(); }

struct Reading {
    Clock::time_point deadline;
    std::size_t target = 0;  // index into the targets asked in turn
    bool in_pieces = false;  // an INCR transfer runs
    std::string bytes;
    Atom type = None;
};

struct Request {
    bool copy = false;
    std::string text;
    std::promise<std::optional<std::string>> answer;
};

}  // namespace

class X11Clipboard::Connection {
public:
    static Connection* open();
    std::optional<std::string> read();
    bool copy(std::string text);
    std::atomic<std::uint64_t> sequence{0};

private:
    Connection(Display* display, int wake);
    std::optional<std::string> ask(Request request, std::chrono::milliseconds limit);
    void run();
    void take_requests();
    void handle(const XEvent& event);
    void start_read(std::promise<std::optional<std::string>> answer);
    void ask_target();
    void next_target();
    void finish_read(std::optional<std::string> text);
    void on_converted(const XSelectionEvent& event);
    void on_property(const XPropertyEvent& event);
    void serve(const XSelectionRequestEvent& request);
    bool take_property(std::string& bytes, Atom& type);
    std::optional<std::string> decoded(const std::string& bytes, Atom type) const;
    void drain_wake();

    Display* display_;
    Window window_ = None;
    int wake_;
    int fixes_events_ = -1;
    Atom clipboard_, utf8_, targets_, incr_, property_;
    long most_bytes_;

    std::mutex mutex_;
    std::deque<Request> requests_;

    // Touched by the thread "clipboard" only.
    std::optional<std::string> owned_;
    std::optional<Reading> reading_;
    std::optional<std::promise<std::optional<std::string>>> reader_;
    std::deque<std::promise<std::optional<std::string>>> waiting_readers_;
};

X11Clipboard::Connection* X11Clipboard::Connection::open() {
    if (std::getenv("DISPLAY") == nullptr) return nullptr;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return nullptr;
    ::fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);
    const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0) {
        XCloseDisplay(display);
        return nullptr;
    }
    auto* connection = new Connection(display, wake);
    try {
        std::thread([connection] {
            ::pthread_setname_np(::pthread_self(), "clipboard");
            connection->run();
        }).detach();
    } catch (const std::system_error& error) {
        app_log_warning(std::string("clipboard: no thread to serve it on: ") + error.what());
        XCloseDisplay(display);
        ::close(wake);
        delete connection;
        return nullptr;
    }
    return connection;
}

X11Clipboard::Connection::Connection(Display* display, int wake)
    : display_(display),
      wake_(wake),
      clipboard_(XInternAtom(display, "CLIPBOARD", False)),
      utf8_(XInternAtom(display, "UTF8_STRING", False)),
      targets_(XInternAtom(display, "TARGETS", False)),
      incr_(XInternAtom(display, "INCR", False)),
      property_(XInternAtom(display, "QRV_CLIPBOARD", False)) {
    XSetErrorHandler(ignore_error);
    x11::watch_display(display_);
    const long most = XExtendedMaxRequestSize(display_) > 0 ? XExtendedMaxRequestSize(display_)
                                                            : XMaxRequestSize(display_);
    most_bytes_ = most * 4 - request_header_room;
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    window_ = XCreateWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, CopyFromParent, InputOnly,
                            CopyFromParent, CWEventMask, &attributes);
    int error_base = 0;
    if (XFixesQueryExtension(display_, &fixes_events_, &error_base)) {
        XFixesSelectSelectionInput(display_, window_, clipboard_,
                                   XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                       XFixesSelectionClientCloseNotifyMask);
    } else {
        fixes_events_ = -1;
    }
    XFlush(display_);
}

std::optional<std::string> X11Clipboard::Connection::ask(Request request, std::chrono::milliseconds limit) {
    auto answer = request.answer.get_future();
    {
        const std::lock_guard lock(mutex_);
        requests_.push_back(std::move(request));
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(wake_, &one, sizeof one);
    if (answer.wait_for(limit) != std::future_status::ready) return std::nullopt;
    return answer.get();
}

std::optional<std::string> X11Clipboard::Connection::read() {
    return ask(Request{.copy = false, .text = {}, .answer = {}},
               std::chrono::duration_cast<std::chrono::milliseconds>(read_limit + answer_slack));
}

bool X11Clipboard::Connection::copy(std::string text) {
    return ask(Request{.copy = true, .text = std::move(text), .answer = {}},
               std::chrono::duration_cast<std::chrono::milliseconds>(copy_limit))
        .has_value();
}

void X11Clipboard::Connection::run() {
    for (;;) {
        take_requests();
        while (!connection_lost() && XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            handle(event);
        }
        if (connection_lost()) {
            // Nothing more can be read or copied; askers get their answer
            // at once instead of waiting for a limit.
            finish_read(std::nullopt);
            take_requests();
        }
        int timeout = -1;
        if (reading_) {
            const auto left = reading_->deadline - Clock::now();
            if (left <= Clock::duration::zero()) {
                finish_read(std::nullopt);
                continue;
            }
            timeout = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
        }
        pollfd watched[2] = {{wake_, POLLIN, 0}, {connection_lost() ? -1 : ConnectionNumber(display_), POLLIN, 0}};
        ::poll(watched, 2, timeout);
        drain_wake();
    }
}

void X11Clipboard::Connection::drain_wake() {
    std::uint64_t count = 0;
    while (::read(wake_, &count, sizeof count) > 0) {
    }
}

void X11Clipboard::Connection::take_requests() {
    std::deque<Request> taken;
    {
        const std::lock_guard lock(mutex_);
        taken.swap(requests_);
    }
    for (Request& request : taken) {
        if (connection_lost()) {
            request.answer.set_value(std::nullopt);
            continue;
        }
        if (request.copy) {
            XSetSelectionOwner(display_, clipboard_, window_, CurrentTime);
            const bool owned = XGetSelectionOwner(display_, clipboard_) == window_;
            if (owned) owned_ = std::move(request.text);
            request.answer.set_value(owned ? std::optional<std::string>("") : std::nullopt);
        } else if (reader_) {
            waiting_readers_.push_back(std::move(request.answer));
        } else {
            start_read(std::move(request.answer));
        }
    }
}

void X11Clipboard::Connection::start_read(std::promise<std::optional<std::string>> answer) {
    reader_ = std::move(answer);
    const Window owner = XGetSelectionOwner(display_, clipboard_);
    if (owner == None) return finish_read(std::nullopt);
    if (owner == window_) return finish_read(owned_);
    reading_ = Reading{.deadline = Clock::now() + read_limit, .target = 0, .in_pieces = false, .bytes = {}, .type = None};
    ask_target();
}

void X11Clipboard::Connection::ask_target() {
    const Atom targets[] = {utf8_, XA_STRING};
    XDeleteProperty(display_, window_, property_);
    XConvertSelection(display_, clipboard_, targets[reading_->target], property_, window_, CurrentTime);
}

void X11Clipboard::Connection::next_target() {
    constexpr std::size_t target_count = 2;
    if (++reading_->target >= target_count) return finish_read(std::nullopt);
    ask_target();
}

void X11Clipboard::Connection::finish_read(std::optional<std::string> text) {
    reading_.reset();
    if (reader_) {
        reader_->set_value(std::move(text));
        reader_.reset();
    }
    if (!waiting_readers_.empty()) {
        auto next = std::move(waiting_readers_.front());
        waiting_readers_.pop_front();
        if (connection_lost()) {
            next.set_value(std::nullopt);
            return finish_read(std::nullopt);
        }
        start_read(std::move(next));
    }
}

void X11Clipboard::Connection::handle(const XEvent& event) {
    if (fixes_events_ >= 0 && event.type == fixes_events_ + XFixesSelectionNotify) {
        const auto& notice = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
        if (notice.selection == clipboard_) sequence.fetch_add(1);
        return;
    }
    switch (event.type) {
        case SelectionNotify: on_converted(event.xselection); break;
        case PropertyNotify: on_property(event.xproperty); break;
        case SelectionRequest: serve(event.xselectionrequest); break;
        case SelectionClear:
            if (event.xselectionclear.selection == clipboard_) owned_.reset();
            break;
        default: break;
    }
}

bool X11Clipboard::Connection::take_property(std::string& bytes, Atom& type) {
    long offset = 0;
    for (;;) {
        Atom actual = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, window_, property_, offset, property_piece, False, AnyPropertyType, &actual,
                               &format, &count, &after, &data) != Success)
            return false;
        type = actual;
        const std::size_t unit = format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8);
        if (data != nullptr) {
            keep(bytes, std::string_view(reinterpret_cast<const char*>(data), count * unit));
            XFree(data);
        }
        offset += property_piece;
        if (after == 0 || actual == None || bytes.size() >= kept_bytes) break;
    }
    XDeleteProperty(display_, window_, property_);
    return true;
}

std::optional<std::string> X11Clipboard::Connection::decoded(const std::string& bytes, Atom type) const {
    if (type == utf8_) {
        // A text cut at the limit ends before the character it would split.
        std::size_t end = bytes.size();
        if (end == kept_bytes) {
            std::size_t lead = end - 1;
            while (lead > 0 && (static_cast<unsigned char>(bytes[lead]) & 0xC0) == 0x80) --lead;
            const auto first = static_cast<unsigned char>(bytes[lead]);
            const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
            if (lead + length > end) end = lead;
        }
        return bytes.substr(0, end);
    }
    if (type == XA_STRING) return latin1_to_utf8(bytes);
    return std::nullopt;
}

void X11Clipboard::Connection::on_converted(const XSelectionEvent& event) {
    if (!reading_ || reading_->in_pieces || event.requestor != window_ || event.selection != clipboard_) return;
    if (event.property == None) return next_target();
    std::string bytes;
    Atom type = None;
    if (!take_property(bytes, type)) return next_target();
    if (type == incr_) {
        // Deleting the announcement asked for the first piece.
        reading_->in_pieces = true;
        return;
    }
    auto text = decoded(bytes, type);
    if (!text) return next_target();
    finish_read(std::move(text));
}

void X11Clipboard::Connection::on_property(const XPropertyEvent& event) {
    if (!reading_ || !reading_->in_pieces || event.window != window_ || event.atom != property_ ||
        event.state != PropertyNewValue)
        return;
    std::string piece;
    Atom type = None;
    if (!take_property(piece, type)) return finish_read(std::nullopt);
    if (type != None && type != incr_) reading_->type = type;
    if (!piece.empty()) {
        keep(reading_->bytes, piece);
        return;
    }
    // An empty piece ends the transfer.
    finish_read(decoded(reading_->bytes, reading_->type));
}

void X11Clipboard::Connection::serve(const XSelectionRequestEvent& request) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = request.display;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    reply.xselection.property = None;
    // Old clients name no property: the target is then the property.
    const Atom property = request.property != None ? request.property : request.target;
    if (request.selection == clipboard_ && owned_) {
        if (request.target == targets_) {
            const Atom offered[] = {targets_, utf8_, XA_STRING};
            XChangeProperty(display_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(offered), 3);
            reply.xselection.property = property;
        } else if (request.target == utf8_ || request.target == XA_STRING) {
            const std::string served = request.target == utf8_ ? *owned_ : utf8_to_latin1(*owned_);
            // A text longer than one request is refused rather than cut.
            if (static_cast<long>(served.size()) <= most_bytes_) {
                XChangeProperty(display_, request.requestor, property, request.target, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(served.data()), static_cast<int>(served.size()));
                reply.xselection.property = property;
            }
        }
    }
    XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
}

X11Clipboard& X11Clipboard::instance() {
    static X11Clipboard clipboard;
    return clipboard;
}

X11Clipboard::X11Clipboard() : connection_(Connection::open()) {
    if (connection_ == nullptr)
        app_log_info("clipboard: no X display to reach it on, nothing is read from it or copied to it");
}

std::optional<std::string> X11Clipboard::read_text() { return connection_ ? connection_->read() : std::nullopt; }

bool X11Clipboard::copy_text(std::string text) { return connection_ && connection_->copy(std::move(text)); }

std::uint64_t X11Clipboard::sequence_number() const { return connection_ ? connection_->sequence.load() : 0; }

}  // namespace harvel::platform
