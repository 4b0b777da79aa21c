#pragma once
// Timing one connection set-up for the server record. The set-up's own name
// look-ups are not part of the connection's cost, so their time is taken
// off: the rest is TCP (and TLS) set-up, close to the round trips it takes.

#include <chrono>

namespace harvel::engine {

class ServerInfo;

class ConnectTimer {
public:
    using Clock = std::chrono::steady_clock;

    explicit ConnectTimer(Clock::time_point started = Clock::now()) : started_(started) {}

    // Time spent by the program's own name look-ups inside this set-up.
    void add_lookup(std::chrono::nanoseconds duration) { lookup_ += duration; }
    std::chrono::nanoseconds lookup() const { return lookup_; }

    // The time since the start less the look-ups, never below zero.
    std::chrono::nanoseconds setup_time(Clock::time_point finished) const;

    // For a set-up that succeeded: hands its time to the record, which keeps
    // the fastest. A failed set-up records nothing.
    void finish(ServerInfo& server, Clock::time_point finished = Clock::now()) const;

private:
    Clock::time_point started_;
    std::chrono::nanoseconds lookup_{0};
};

}  // namespace harvel::engine
