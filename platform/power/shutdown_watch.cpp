// One connection of the watch's own, polled beside an eventfd that the
// destructor signals, so the thread never sleeps past its stop.

#include "platform/power/shutdown_watch.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "i18n/tr.h"
#include "logging/logger.h"
#include "platform/dbus/bus.h"
#include "platform/power/logind.h"

namespace harvel::platform {

namespace {

constexpr const char* shutdown_match =
    "type='signal',sender='org.freedesktop.login1',interface='org.freedesktop.login1.Manager',"
    "member='PrepareForShutdown',path='/org/freedesktop/login1'";
constexpr const char* inhibitor_reason = "saving the download list";

// The thread calls this again after a called-off shutdown. Failure is only a warning there, as the
// watch can still announce the next shutdown, though logind then won't wait for it.
std::optional<Inhibitor> take_delay() {
    auto taken = Inhibitor::take("shutdown", inhibitor_reason, "delay");
    if (!taken) {
        logging::logger("qrv_app")->warn("session end: no shutdown delay: {}", taken.error());
        return std::nullopt;
    }
    return std::move(*taken);
}

}  // namespace

// Owned jointly by the watch and its thread. The match slot is declared after the bus, so it is
// destroyed first, while its connection still exists.
struct ShutdownWatch::Shared {
    dbus::Bus bus;
    dbus::Slot match;
    std::function<void()> on_shutdown;
    std::function<void()> on_called_off;
    std::optional<Inhibitor> delay;
    int stop = -1;  // eventfd

    ~Shared() {
        if (stop >= 0) ::close(stop);
    }

    // Runs inside sd_bus_process, so both callbacks are called on the watch's thread. The delay
    // goes only after on_shutdown has returned: dropping it earlier would let logind go on while
    // the saving still runs.
    void announced(bool going_down) {
        if (!going_down) {
            if (on_called_off) on_called_off();
            if (!delay) delay = take_delay();
            return;
        }
        on_shutdown();
        delay.reset();
    }

    void run() {
        const int bus_fd = sd_bus_get_fd(bus.get());
        for (;;) {
            int r = 0;
            // One call handles at most one message, and messages already read into the
            // connection's buffer don't make the descriptor readable, so the queue is emptied
            // before each poll. This also catches a signal that came in before the thread started.
            while ((r = sd_bus_process(bus.get(), nullptr)) > 0) {
            }
            if (r < 0) {
                logging::logger("qrv_app")->warn("session end: the system bus failed: {}", dbus::errno_text(r));
                return;
            }
            // Built anew on each pass, so revents is zero when poll is interrupted and the stop
            // check below doesn't misfire.
            pollfd watched[] = {{bus_fd, static_cast<short>(sd_bus_get_events(bus.get())), 0}, {stop, POLLIN, 0}};
            if (::poll(watched, 2, -1) < 0 && errno != EINTR) return;
            if (watched[1].revents != 0) return;
        }
    }
};

namespace {

int on_signal(sd_bus_message* message, void* data, sd_bus_error*) {
    // sd-bus stores a "b" as an int; a C++ bool here would be overrun.
    int going_down = 0;
    if (sd_bus_message_read(message, "b", &going_down) < 0) return 0;
    static_cast<ShutdownWatch::Shared*>(data)->announced(going_down != 0);
    return 0;
}

}  // namespace

std::expected<std::unique_ptr<ShutdownWatch>, std::string> ShutdownWatch::start(
    std::function<void()> on_shutdown, std::function<void()> on_called_off) {
    auto shared = std::make_shared<Shared>();
    shared->on_shutdown = std::move(on_shutdown);
    shared->on_called_off = std::move(on_called_off);
    shared->bus = dbus::open_system_bus();
    // Every early return here drops the last owner of Shared, which undoes whatever was set up; no
    // thread exists yet.
    if (!shared->bus) return std::unexpected(i18n::tr("the system bus cannot be reached"));
    sd_bus_slot* slot = nullptr;
    const int r = sd_bus_add_match(shared->bus.get(), &slot, shutdown_match, on_signal, shared.get());
    if (r < 0) return std::unexpected(dbus::errno_text(r));
    shared->match.reset(slot);
    // The match must stand before the inhibitor is taken: a shutdown
    // announced in between would otherwise go unseen.
    auto delay = Inhibitor::take("shutdown", inhibitor_reason, "delay");
    if (!delay) return std::unexpected(delay.error());
    shared->delay = std::move(*delay);
    shared->stop = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (shared->stop < 0) return std::unexpected(dbus::errno_text(-errno));
    return std::unique_ptr<ShutdownWatch>(new ShutdownWatch(std::move(shared)));
}

// shared_ must stay declared before thread_, since the lambda copies it.
ShutdownWatch::ShutdownWatch(std::shared_ptr<Shared> shared)
    : shared_(std::move(shared)), thread_([shared = shared_] {
          ::pthread_setname_np(::pthread_self(), "session end");
          shared->run();
      }) {}

ShutdownWatch::~ShutdownWatch() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(shared_->stop, &one, sizeof one);
    // Waits for a callback in progress to return, so a callback must not destroy the watch: the
    // thread would be joining itself.
    thread_.join();
}

}  // namespace harvel::platform
