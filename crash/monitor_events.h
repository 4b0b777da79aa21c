#pragma once
// What the monitor's threads hand to its main loop: the events, and the
// unbounded channel they travel on (many senders, one receiver). The
// receiver learns when every sender is gone.

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "crash/crash_reason.h"
#include "crash/monitor_records.h"

namespace harvel::crash {

struct DumpWritten {
    MonitorRecords records;
    std::filesystem::path dump;
    CrashReason reason = CrashReason::Crash;
};

struct DumpFailed {
    MonitorRecords records;
    std::string error;
    CrashReason reason = CrashReason::Crash;
};

struct AnswersAgainEvent {};

struct ServerEnded {
    std::string error;
};

struct AppGone {
    MonitorRecords records;
    bool quiet = false;
};

using MonitorEvent = std::variant<DumpWritten, DumpFailed, AnswersAgainEvent, ServerEnded, AppGone>;

namespace detail {
struct EventQueue {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<MonitorEvent> events;
    int senders = 0;
    bool receiver_gone = false;
};
}  // namespace detail

class EventSender {
public:
    explicit EventSender(std::shared_ptr<detail::EventQueue> queue);
    EventSender(const EventSender& other);
    EventSender& operator=(const EventSender&) = delete;
    ~EventSender();

    // Dropped when the receiver has gone.
    void send(MonitorEvent event) const;

private:
    std::shared_ptr<detail::EventQueue> queue_;
};

class EventReceiver {
public:
    explicit EventReceiver(std::shared_ptr<detail::EventQueue> queue) : queue_(std::move(queue)) {}
    EventReceiver(const EventReceiver&) = delete;
    EventReceiver& operator=(const EventReceiver&) = delete;
    EventReceiver(EventReceiver&&) = default;
    ~EventReceiver();

    // The next event, waiting without a limit; none once every sender is
    // gone and nothing is left.
    std::optional<MonitorEvent> receive();
    // The next event if one is there.
    std::optional<MonitorEvent> try_receive();

private:
    std::shared_ptr<detail::EventQueue> queue_;
};

struct EventChannel {
    EventSender sender;
    EventReceiver receiver;
};

EventChannel make_event_channel();

}  // namespace harvel::crash
