#pragma once
// The server's shared state: routes, the hook and the record. Connections
// hold it by shared_ptr, so it outlives every one of them.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "testing/body.h"
#include "testing/request_hook.h"
#include "testing/request_record.h"
#include "testing/response_plan.h"
#include "testing/route_options.h"

namespace harvel::testing::detail {

struct IncomingRequest {
    const RequestHead& head;
    std::string_view raw_head;
    std::string_view body;  // what was kept of it
    std::uint64_t body_size = 0;
    std::size_t connection = 0;
    std::size_t request_on_connection = 0;
};

class ServerCore {
  public:
    explicit ServerCore(std::string authority);

    const std::string& authority() const { return authority_; }

    void put(std::string path, Body body);
    void set_route(std::string path, RouteOptions options);
    void set_request_hook(RequestHook hook);

    std::size_t connection_opened();  // returns the new connection's index
    void connection_closed(std::size_t index);
    // Counts the request as being answered until `answered`.
    ResponsePlan answer(const IncomingRequest& request);
    void answered();

    std::vector<RequestRecord> requests() const;
    ServerCounters counters() const;
    bool wait_until(const std::function<bool(const ServerCounters&)>& done,
                    std::chrono::milliseconds timeout) const;

  private:
    struct Route {
        std::optional<Body> body;
        RouteOptions options;
        std::uint64_t requests = 0;
    };

    void record(const IncomingRequest& request, int status);
    std::optional<ResponsePlan> refuse_over_limit(const IncomingRequest& request,
                                                  const RouteOptions& options);
    void draw_rate(RouteOptions& options);

    const std::string authority_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<std::string, Route, std::less<>> routes_;
    std::shared_ptr<const RequestHook> hook_;
    std::vector<RequestRecord> records_;
    ServerCounters counters_;
    // Open connections not refused: a limit serves the earliest of them, as
    // a server that limits at accept time would.
    std::set<std::size_t> admitted_;
    std::uint64_t rate_draws_ = 0;  // requests that took their rate from a pattern
};

}  // namespace harvel::testing::detail
