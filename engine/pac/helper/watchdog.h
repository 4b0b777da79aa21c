#pragma once
// The thread that stops proxy scripts at their deadline. A script that
// loops never returns to our code, so the only way to end it is to ask its
// context, from another thread, to call its interrupt check; the check then
// ends the script when the deadline has passed.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

struct JSContext;

namespace harvel::engine::detail {

using SteadyTime = std::chrono::steady_clock::time_point;

class Watchdog {
public:
    // Made, with its thread, on first use; never destroyed (the helper
    // ends with _exit once its one evaluation is over).
    static Watchdog& get();

    std::uint64_t arm(JSContext* cx, SteadyTime deadline);
    // After this returns the watchdog never touches the context again.
    void disarm(std::uint64_t id);
    SteadyTime deadline(std::uint64_t id);
    void move(std::uint64_t id, SteadyTime deadline);
    // True when now is later than the deadline.
    bool passed(std::uint64_t id);

private:
    struct Armed {
        JSContext* cx;
        SteadyTime deadline;
        bool asked = false;  // the context was asked to check since the last move
    };

    Watchdog();
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::map<std::uint64_t, Armed> armed_;
    std::uint64_t next_id_ = 1;
    std::thread thread_;
};

// One evaluation's deadline cell, armed with the watchdog for as long as it
// lives. Look-up time does not count against the budget: each look-up moves
// the deadline by its duration, never past the cap.
class DeadlineCell {
public:
    DeadlineCell(JSContext* cx, SteadyTime deadline, SteadyTime cap);
    ~DeadlineCell();
    DeadlineCell(const DeadlineCell&) = delete;
    DeadlineCell& operator=(const DeadlineCell&) = delete;

    bool passed() const;
    SteadyTime cap() const { return cap_; }
    void add_lookup_time(std::chrono::steady_clock::duration spent);

private:
    std::uint64_t id_;
    SteadyTime cap_;
};

}  // namespace harvel::engine::detail
