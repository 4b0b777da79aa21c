/*
 * Broadcasts progress updates as D-Bus signals from a background thread, so that callers don't
 * wait for the bus. A caller's update goes into a queue under the mutex; the thread, started on
 * first use, takes updates out one by one in order and sends each with the lock released. The
 * connection is opened when the first update is sent and again after a failure.
 */
#include "platform/desktop/launcher_entry.h"

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/app_log.h"
#include "platform/dbus/bus.h"

namespace harvel::platform::desktop {
namespace {

struct Update {
    double progress = 0;
    bool visible = false;
};

class Sender {
public:
    static Sender* instance() {
        // Initialised once even when several threads arrive together; a failed start leaves null
        // for good, so the thread isn't tried again.
        static Sender* sender = start();
        return sender;
    }

    void post(Update update) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(update);
        }
        wake_.notify_one();
    }

private:
    static Sender* start() {
        auto* sender = new Sender();  // lives as long as the process: the thread is detached
        try {
            // The thread is never joined and uses the object without end, so the object must not
            // be deleted once the thread runs. The name's 14 characters fit the 15 that Linux
            // allows.
            std::thread([sender] {
                ::pthread_setname_np(::pthread_self(), "launcher entry");
                sender->run();
            }).detach();
        } catch (const std::system_error& error) {
            app_log_warning(std::string("launcher entry: no thread to send it from: ") + error.what());
            delete sender;
            return nullptr;
        }
        return sender;
    }

    void run() {
        for (;;) {
            Update update;
            {
                std::unique_lock lock(mutex_);
                // The condition is tested under the lock, so an update posted before the wait
                // began isn't missed and a spurious wake does no harm.
                wake_.wait(lock, [this] { return !queue_.empty(); });
                update = queue_.front();
                queue_.pop_front();
            }
            send(update);
        }
    }

    // Only the sender thread gets here, which is why bus_ and told_ need no lock. An update that
    // can't be sent is dropped, not queued again.
    void send(const Update& update) {
        if (!bus_) bus_ = dbus::open_session_bus();
        if (!bus_) {
            if (!told_) app_log_info("launcher entry: no session bus, the dock shows no progress");
            told_ = true;
            return;
        }
        sd_bus_message* raw = nullptr;
        int r = sd_bus_message_new_signal(bus_.get(), &raw, "/", "com.canonical.Unity.LauncherEntry", "Update");
        dbus::Message message(raw);
        if (r >= 0) {
            // "sa{sv}" is the application's name and a dictionary: 2 is its number of entries,
            // each given as key, type of the value, and value. A "b" is read as an int, hence 1 or
            // 0.
            r = sd_bus_message_append(message.get(), "sa{sv}", launcher_entry_app, 2, "progress", "d",
                                      update.progress, "progress-visible", "b", update.visible ? 1 : 0);
        }
        if (r >= 0) r = sd_bus_send(bus_.get(), message.get(), nullptr);
        // This thread goes back to waiting on the queue and runs no bus loop, so a signal still
        // buffered would otherwise stay there.
        if (r >= 0) r = sd_bus_flush(bus_.get());
        if (r < 0) {
            app_log_warning("launcher entry: " + dbus::errno_text(r));
            bus_.reset();  // a later update connects again
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Update> queue_;
    dbus::Bus bus_;
    bool told_ = false;
};

}  // namespace

// True means the update was queued, not that it reached the bus; false means there is no sender
// thread.
bool post_launcher_progress(double progress, bool visible) {
    Sender* sender = Sender::instance();
    if (!sender) return false;
    sender->post({.progress = progress, .visible = visible});
    return true;
}

}  // namespace harvel::platform::desktop
