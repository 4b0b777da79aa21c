#pragma once
// What the server saw, for tests to inspect afterwards.

#include <cstddef>
#include <cstdint>
#include <string>

#include "testing/request_parser.h"

namespace harvel::testing {

struct RequestRecord {
    std::size_t connection = 0;             // connection index, in accept order from 0
    std::size_t request_on_connection = 0;  // 0 for a connection's first request
    RequestHead head{};
    std::string raw_head{};  // request line and headers exactly as received
    std::uint64_t body_size = 0;
    int status = 0;  // status answered; 0 when the connection was reset instead
};

struct ServerCounters {
    std::size_t connections = 0;  // accepted so far
    std::size_t open = 0;         // open now, as far as the server has noticed
    std::size_t peak_open = 0;
    // Requests being answered now, from their head read to their answer's
    // last byte written: a client's transfers at once, never counting a
    // connection it closed that the server has not noticed yet.
    std::size_t answering = 0;
    std::size_t peak_answering = 0;
    std::size_t requests = 0;
};

}  // namespace harvel::testing
