// One look-up thread for the process, a slot shared with the waiting
// evaluation, and the cancel sent when the evaluation stops waiting.

#include "engine/pac/detail/script_lookup.h"

#include <pthread.h>

#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/dns/name_lookup.h"
#include "engine/net/ip_rules.h"

namespace harvel::engine::detail {
namespace {

// One thread is enough: a look-up mostly waits, and the system's look-ups
// run on the resolver's own threads.
class LookupThread {
public:
    static asio::io_context& io() {
        // Never destroyed: a look-up may still run at exit.
        static auto* lookups = new LookupThread();
        return lookups->io_;
    }

private:
    LookupThread()
        : work_(asio::make_work_guard(io_)), thread_([this] {
              pthread_setname_np(pthread_self(), "qrv-pac-dns");
              io_.run();
          }) {}

    asio::io_context io_;
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    std::thread thread_;
};

// The waits of every evaluation: one lock and one wake-up for all.
struct LookupWaits {
    std::mutex mutex;
    std::condition_variable changed;
    bool stopping = false;
};

LookupWaits& waits() {
    static auto* shared = new LookupWaits();  // never destroyed: used at exit
    return *shared;
}

// Shared between the waiting evaluation and the look-up, which may outlive
// it. `answer` and `done` change under the waits' lock; the signal is only
// touched on the look-up thread.
struct Slot {
    bool done = false;
    std::string answer;
    asio::cancellation_signal signal;
};

using Found = std::expected<std::vector<asio::ip::address>, LookupError>;

std::string first_v4_text(const Found& found) {
    if (!found) return {};
    for (const auto& address : *found) {
        if (address.is_v4()) return address.to_string();
    }
    return {};
}

// The look-up owns copies of everything it reads: the evaluation may have
// given up on it and ended long before it finishes.
void start_lookup(std::shared_ptr<Slot> slot, std::string host, const PacEnvironment& environment) {
    asio::io_context& io = LookupThread::io();
    asio::post(io, [&io, slot, host = std::move(host), dns = environment.dns,
                    roots = environment.extra_roots, adapter = environment.adapter,
                    hooks = environment.dns_hooks] {
        auto lookup = resolve_host(host, 0, dns, roots, adapter, hooks);
        auto finished = [slot](std::exception_ptr failure, Found found) {
            const std::string text = failure ? std::string() : first_v4_text(found);
            LookupWaits& shared = waits();
            {
                const std::lock_guard lock(shared.mutex);
                slot->answer = text;
                slot->done = true;
            }
            shared.changed.notify_all();
        };
        asio::co_spawn(io, std::move(lookup),
                       asio::bind_cancellation_slot(slot->signal.slot(), std::move(finished)));
    });
}

}  // namespace

std::string first_ipv4(const std::string& host, const PacEnvironment& environment,
                       std::chrono::steady_clock::time_point until,
                       const std::function<bool()>& given_up) {
    if (const auto literal = parse_ip(host)) {
        return literal->is_v4() ? literal->to_string() : std::string();
    }
    // The look-up rules (which names stay with the system) compare names
    // byte for byte in lower case.
    std::string name = host;
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    auto slot = std::make_shared<Slot>();
    start_lookup(slot, std::move(name), environment);
    {
        LookupWaits& shared = waits();
        std::unique_lock lock(shared.mutex);
        shared.changed.wait_until(lock, until,
                                  [&] { return slot->done || shared.stopping || given_up(); });
        if (slot->done) return slot->answer;
    }
    asio::post(LookupThread::io(),
               [slot] { slot->signal.emit(asio::cancellation_type::terminal); });
    return {};
}

void wake_lookups() {
    LookupWaits& shared = waits();
    // Through the lock: a waiter between its check and its sleep is not missed.
    { const std::lock_guard lock(shared.mutex); }
    shared.changed.notify_all();
}

void stop_lookups() {
    LookupWaits& shared = waits();
    {
        const std::lock_guard lock(shared.mutex);
        shared.stopping = true;
    }
    shared.changed.notify_all();
}

}  // namespace harvel::engine::detail
