#pragma once
// Every limit the remote's servers hold their connections to, in one
// table. Each server reads the table when it starts.

#include <chrono>
#include <cstddef>

#include "engine/serving/deadlines.h"

namespace harvel::remote::tls {

struct ConnectionLimits {
    // Open at once on one listening socket, from acceptance to closing.
    std::size_t connections = 64;
    std::chrono::milliseconds first_byte{10'000};
    // The whole TLS handshake.
    std::chrono::milliseconds handshake{10'000};
    // A plain-HTTP head, and each head on a TLS connection from its first
    // byte on.
    std::chrono::milliseconds head{10'000};
    // A request's body, from the end of its head.
    std::chrono::milliseconds body{60'000};
    // Nothing read or written on a TLS connection; also the wait between
    // requests.
    std::chrono::milliseconds idle{60'000};
    std::chrono::milliseconds accept_pause{100};
    // How often the address watch lists the adapters.
    std::chrono::milliseconds watch_period{10'000};
    // One read of a plain-HTTP head, and the size at which reading stops.
    std::size_t head_read = 1024;
    std::size_t head_stop = 8192;

    engine::serving::Deadlines deadlines() const { return {head, body, idle}; }
};

ConnectionLimits connection_limits();

// For the tests only, which shorten the durations; servers started
// afterwards use the new table.
void set_connection_limits(const ConnectionLimits& limits);

}  // namespace harvel::remote::tls
