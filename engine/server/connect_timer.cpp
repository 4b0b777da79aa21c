// The set-up time with the look-ups' share taken off, never below zero, and
// its note in the server record.

#include "engine/server/connect_timer.h"

#include "engine/server/server_info.h"

namespace harvel::engine {

std::chrono::nanoseconds ConnectTimer::setup_time(Clock::time_point finished) const {
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(finished - started_);
    return elapsed > lookup_ ? elapsed - lookup_ : std::chrono::nanoseconds::zero();
}

void ConnectTimer::finish(ServerInfo& server, Clock::time_point finished) const {
    server.note_connect_time(setup_time(finished));
}

}  // namespace harvel::engine
