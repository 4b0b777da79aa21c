#pragma once
// What one answer is, decided before a byte is sent: the head ready to
// write, which bytes of which body follow, and the faults on the way.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "testing/body.h"
#include "testing/request_parser.h"
#include "testing/route_options.h"

namespace harvel::testing {

struct ResponsePlan {
    int status = 200;
    std::string head;  // status line and headers, blank line included
    Body body;
    std::uint64_t version = 0;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    bool send_body = true;  // false for HEAD
    Framing framing = Framing::Length;
    bool keep_alive = true;
    bool reset_now = false;  // refusal by RST: nothing is sent

    std::uint64_t rate = 0;
    std::optional<Cut> cut;
    std::optional<std::chrono::milliseconds> stall_head;
    std::optional<Stall> stall_body;
};

struct RequestFacts {
    const RequestHead& head;
    std::string_view raw_head;
    std::string_view body;
    std::string_view host;  // the request's Host, or the server's own address
    std::size_t connection = 0;
    std::uint64_t route_requests = 0;  // requests to the path before this one
};

ResponsePlan plan_response(const RequestFacts& request, const Body& content,
                           const RouteOptions& options);

// The answer to a request over a connection limit.
ResponsePlan plan_refusal(const RequestHead& head, const ConnectionLimit& limit,
                          std::string_view retry_after);

// A short text answer after which the connection is closed.
ResponsePlan plan_error(int status, std::string_view text);

}  // namespace harvel::testing
