#pragma once
// The engine's alerts, taken where the engine says there are some: its
// notify callback (on the engine's own thread) only posts to the session's
// strand, which pops the alerts and hands each to the waiters. No thread
// of ours waits for alerts.

#include <libtorrent/alert.hpp>
#include <libtorrent/session.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "torrent/session/session_config.h"

namespace harvel::torrent {

class AlertPump : public std::enable_shared_from_this<AlertPump> {
public:
    // True when the waiter has seen what it waited for and goes.
    using Waiter = std::function<bool(const lt::alert&)>;

    AlertPump(lt::session& session, StrandPost post);
    AlertPump(const AlertPump&) = delete;
    AlertPump& operator=(const AlertPump&) = delete;
    ~AlertPump();

    // Held in a shared_ptr: the jobs posted hold it weakly.
    void start();
    // After it returns no alert reaches a waiter; those still queued stay
    // in the engine for the caller to pop.
    void stop();

    // Waiters run on the strand with the pump's lock held: they must not
    // add or remove waiters themselves (they may post work).
    std::uint64_t add(Waiter waiter);
    void remove(std::uint64_t id);
    // Runs on the strand after every pass over the alerts.
    void set_after_pass(std::function<void()> after);
    void post(std::function<void()> job) const { post_(std::move(job)); }

private:
    void drain();

    lt::session& session_;
    StrandPost post_;
    std::mutex lock_;
    bool running_ = false;
    std::uint64_t next_ = 1;
    std::map<std::uint64_t, Waiter> waiters_;
    std::function<void()> after_;
};

// The torrent's key, 40 lower-case hex digits of the v1 info hash.
std::string key_of(const lt::info_hash_t& hashes);

}  // namespace harvel::torrent
