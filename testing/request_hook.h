#pragma once
// A test's say over single requests: called on a server thread for every
// request to a known path, after the query keys, with the options it may
// change for that request alone (e.g. throttle connection 2 only).

#include <cstddef>
#include <functional>

#include "testing/request_parser.h"
#include "testing/route_options.h"

namespace harvel::testing {

struct RequestContext {
    std::size_t connection = 0;  // accept order from 0
    std::size_t request_on_connection = 0;
    const RequestHead& head;
};

// Runs on the server's threads, concurrently for different connections.
using RequestHook = std::function<void(const RequestContext&, RouteOptions&)>;

}  // namespace harvel::testing
