// The "qrv-wake" thread and its client. Requests go through a queue under a
// mutex with an eventfd that wakes the thread; the thread waits on that and
// on the timer one second at a time, and replies through a promise.

#include "platform/power/wake_timer.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/app_log.h"

namespace harvel::platform {
namespace {

constexpr std::chrono::seconds wake_reply_wait{5};
constexpr int wait_ms = 1000;
constexpr std::string_view thread_gone = "the wake timer's thread is gone";

struct WakeRequest {
    std::optional<WakeAt> wake;
    std::promise<std::expected<void, std::string>> reply;
};

// The mutex guards only the queue. The descriptors and timer_errno are set before the thread
// starts and don't change afterwards, so they are read without it.
struct WakeThread {
    std::mutex mutex;
    std::deque<WakeRequest> requests;
    int wake_up = -1;  // eventfd
    int timer = -1;
    int timer_errno = 0;
};

std::string errno_text(int error) { return std::strerror(error); }

std::expected<void, std::string> serve(WakeThread& thread, const WakeRequest& request, std::string& queue) {
    // A failed timer doesn't stop the thread: each request is answered with the errno kept from
    // its creation.
    if (thread.timer < 0) return std::unexpected("timerfd_create failed (" + errno_text(thread.timer_errno) + ")");
    // All zero disarms the timer, which is how a request without a wake cancels. The interval
    // stays zero in either case, so an alarm goes off once; a time already past goes off at once.
    itimerspec when{};
    if (request.wake) {
        when.it_value.tv_sec = static_cast<time_t>(request.wake->unix_seconds);
        queue = request.wake->queue;
    }
    if (::timerfd_settime(thread.timer, TFD_TIMER_ABSTIME, &when, nullptr) != 0)
        return std::unexpected("timerfd_settime failed (" + errno_text(errno) + ")");
    return {};
}

void run(const std::shared_ptr<WakeThread>& thread) {
    ::pthread_setname_np(::pthread_self(), "qrv-wake");
    std::string queue;
    for (;;) {
        pollfd waits[2] = {{thread->wake_up, POLLIN, 0}, {thread->timer, POLLIN, 0}};
        const int ready = ::poll(waits, thread->timer >= 0 ? 2 : 1, wait_ms);
        if (ready < 0 && errno != EINTR) return;
        // Handled before the requests, so the log names the queue whose alarm went off and not one
        // that a waiting request is about to set.
        if (thread->timer >= 0 && (waits[1].revents & POLLIN) != 0) {
            std::uint64_t expiries = 0;
            // The read also makes the timer unreadable again; without it poll would return at once
            // on every pass.
            if (::read(thread->timer, &expiries, sizeof expiries) == sizeof expiries)
                app_log_info("wake: the wake timer went off (queue " + queue + ")");
        }
        if ((waits[0].revents & POLLIN) == 0) continue;
        // Reading resets the counter, and several writes merge into one wake-up: two clients
        // writing 1 each give a count of 2 and one pass. Hence the loop below empties the whole
        // queue.
        std::uint64_t count = 0;
        (void)::read(thread->wake_up, &count, sizeof count);
        for (;;) {
            std::unique_lock lock(thread->mutex);
            if (thread->requests.empty()) break;
            WakeRequest request = std::move(thread->requests.front());
            thread->requests.pop_front();
            // Let go before the request is served, so that clients can go on queueing meanwhile.
            lock.unlock();
            request.reply.set_value(serve(*thread, request, queue));
        }
    }
}

// The thread and its timer, made by the first caller; none when no
// thread could be started (not logged: each send then fails).
std::shared_ptr<WakeThread> wake_thread() {
    static std::mutex start_mutex;
    static std::shared_ptr<WakeThread> started;
    static bool tried = false;
    const std::lock_guard lock(start_mutex);
    if (tried) return started;
    // Set before the attempt, so a failure is final: later callers get the null `started` without
    // another try.
    tried = true;
    auto thread = std::make_shared<WakeThread>();
    thread->wake_up = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (thread->wake_up < 0) return nullptr;
    thread->timer = ::timerfd_create(CLOCK_REALTIME_ALARM, TFD_CLOEXEC | TFD_NONBLOCK);
    // Saved at once, before another call can change errno.
    if (thread->timer < 0) thread->timer_errno = errno;
    try {
        std::thread([thread] { run(thread); }).detach();
    } catch (const std::system_error&) {
        return nullptr;
    }
    started = thread;
    return started;
}

}  // namespace

std::expected<void, std::string> set_wake_timer(const std::optional<WakeAt>& wake) {
    const auto thread = wake_thread();
    if (!thread) return std::unexpected(std::string(thread_gone));
    WakeRequest request{.wake = wake, .reply = {}};
    // Taken before the request, and the promise in it, is moved into the queue.
    auto reply = request.reply.get_future();
    {
        const std::lock_guard lock(thread->mutex);
        // Queued before the eventfd is written, so the thread finds the request when it wakes.
        thread->requests.push_back(std::move(request));
    }
    const std::uint64_t one = 1;
    if (::write(thread->wake_up, &one, sizeof one) != sizeof one) return std::unexpected(std::string(thread_gone));
    // A request that times out stays in the queue and may still be carried out, so this error
    // doesn't prove the alarm unchanged.
    if (reply.wait_for(wake_reply_wait) != std::future_status::ready) return std::unexpected(std::string(thread_gone));
    return reply.get();
}

std::optional<std::int64_t> armed_wake_timer() {
    const auto thread = wake_thread();
    if (!thread || thread->timer < 0) return std::nullopt;
    itimerspec now{};
    if (::timerfd_gettime(thread->timer, &now) != 0) return std::nullopt;
    // Zero time left means never set, cancelled or already gone off.
    if (now.it_value.tv_sec == 0 && now.it_value.tv_nsec == 0) return std::nullopt;
    // timerfd_gettime answers the time left; the alarm is that from now.
    const auto left = std::chrono::seconds(now.it_value.tv_sec) + std::chrono::nanoseconds(now.it_value.tv_nsec);
    const auto at = std::chrono::system_clock::now() + left;
    // The two clocks are read a moment apart, so the sum can miss the whole second slightly. Half
    // a second is added before cutting: 999.9996 and 1000.0004 both give 1000.
    return std::chrono::duration_cast<std::chrono::seconds>(at.time_since_epoch() + std::chrono::milliseconds(500))
        .count();
}

}  // namespace harvel::platform
