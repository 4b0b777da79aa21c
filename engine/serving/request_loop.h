#pragma once
// The requests of one connection, read with Beast's parser and answered
// with its serializer: each head, the body only where the route takes it,
// keep-alive without a request count.

#include <cstdint>
#include <functional>

#include "engine/serving/exchange.h"
#include "engine/serving/idle_timeout.h"

namespace harvel::engine::serving {

// What a server answers with.
struct Responder {
    // The answer to one request; it reads the body, if at all, through
    // the request's source. An answer with "Connection: close" ends the
    // connection.
    std::function<Answer(Request&)> answer;
    // The answer to a head that cannot be read or is not HTTP/1.0 or 1.1.
    Answer unreadable;
    // How long a body the route left unread may be to be passed over; a
    // longer one ends the connection after the answer.
    std::uint64_t pass_over_limit = 0;
};

// Until the client closes, a limit passes, a head cannot be read, or an
// answer closes the connection.
void serve_requests(IdleTimeout& stream, const Responder& responder);

}  // namespace harvel::engine::serving
