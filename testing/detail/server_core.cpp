// Answering one request: the route and its options taken under the lock, the
// query and the hook applied outside it, the connection limit, the record.

#include "testing/detail/server_core.h"

#include <algorithm>

#include "testing/query_options.h"

namespace harvel::testing::detail {

ServerCore::ServerCore(std::string authority) : authority_(std::move(authority)) {}

// Creates the route if the path is new and replaces only its body. Options and the request count
// stay, so put and set_route can come in either order.
void ServerCore::put(std::string path, Body body) {
    std::lock_guard lock(mutex_);
    routes_[std::move(path)].body = std::move(body);
}

void ServerCore::set_route(std::string path, RouteOptions options) {
    std::lock_guard lock(mutex_);
    routes_[std::move(path)].options = std::move(options);
}

void ServerCore::set_request_hook(RequestHook hook) {
    std::lock_guard lock(mutex_);
    // Shared and const, so answer can copy the pointer under the lock and call the hook after
    // unlocking, even if another thread replaces it meanwhile. An empty hook becomes null, which
    // answer skips.
    hook_ = hook ? std::make_shared<const RequestHook>(std::move(hook)) : nullptr;
}

std::size_t ServerCore::connection_opened() {
    std::lock_guard lock(mutex_);
    ++counters_.open;
    counters_.peak_open = std::max(counters_.peak_open, counters_.open);
    admitted_.insert(counters_.connections);
    changed_.notify_all();
    // The count before this connection becomes its index, the same value just put in admitted_, so
    // the set is sorted by order of opening.
    return counters_.connections++;
}

void ServerCore::connection_closed(std::size_t index) {
    std::lock_guard lock(mutex_);
    --counters_.open;
    // Does nothing if refuse_over_limit has already taken the index out.
    admitted_.erase(index);
    changed_.notify_all();
}

void ServerCore::answered() {
    std::lock_guard lock(mutex_);
    --counters_.answering;
}

ResponsePlan ServerCore::answer(const IncomingRequest& request) {
    std::unique_lock lock(mutex_);
    ++counters_.answering;
    counters_.peak_answering = std::max(counters_.peak_answering, counters_.answering);
    auto route = routes_.find(request.head.path());
    if (route == routes_.end()) {
        // record takes the same non-recursive mutex, so calling it with the lock held would
        // deadlock.
        lock.unlock();
        record(request, 404);
        return plan_error(404, "no such path");
    }
    Body body = route->second.body.value_or(Body{});
    RouteOptions options = route->second.options;
    // The first request for a path sees 0. It is counted here even if its query is rejected or its
    // connection refused below.
    std::uint64_t earlier_requests = route->second.requests++;
    auto hook = hook_;
    // From here on only copies are used, so a slow hook holds up no other connection and may
    // itself call into the core.
    lock.unlock();

    // Runs before the hook, which is therefore handed options with the query already applied; the
    // limit and the rate are settled after both.
    if (auto applied = apply_query(request.head.query(), options); !applied) {
        record(request, 400);
        return plan_error(400, applied.error());
    }
    if (hook) (*hook)({request.connection, request.request_on_connection, request.head}, options);
    if (auto refused = refuse_over_limit(request, options)) return std::move(*refused);
    draw_rate(options);

    RequestFacts facts{request.head,       request.raw_head,
                       request.body,       request.head.header("Host").value_or(authority_),
                       request.connection, earlier_requests};
    ResponsePlan plan = plan_response(facts, body, options);
    record(request, plan.status);
    return plan;
}

std::optional<ResponsePlan> ServerCore::refuse_over_limit(const IncomingRequest& request,
                                                          const RouteOptions& options) {
    if (!options.limit) return std::nullopt;
    {
        std::lock_guard lock(mutex_);
        // Counts admitted connections opened before this one. With max 2 and {0, 1, 4} admitted,
        // connection 1 has one ahead and is served, while 4 has two and is refused. Erasing 4
        // keeps it from counting against later ones.
        auto earlier = std::distance(admitted_.begin(), admitted_.lower_bound(request.connection));
        if (static_cast<std::size_t>(earlier) < options.limit->max) return std::nullopt;
        admitted_.erase(request.connection);
    }
    ResponsePlan plan = plan_refusal(request.head, *options.limit, options.retry_after);
    if (options.limit->delay.count() > 0) plan.stall_head = options.limit->delay;
    // Status 0 records that the connection is reset without any response.
    record(request, plan.reset_now ? 0 : plan.status);
    return plan;
}

void ServerCore::draw_rate(RouteOptions& options) {
    if (options.rate_pattern.empty()) return;
    std::uint64_t drawn = 0;
    {
        std::lock_guard lock(mutex_);
        drawn = rate_draws_++;
    }
    const auto& pattern = options.rate_pattern;
    // The draw counter is shared by all routes and wraps over the pattern: with three rates and
    // start 2, draws 0, 1 and 2 take entries 2, 0 and 1.
    options.rate = pattern[(options.rate_pattern_start + drawn) % pattern.size()];
    options.rate_connections.clear();
}

void ServerCore::record(const IncomingRequest& request, int status) {
    // Copied before locking, to keep the locked part short; the request only refers to buffers its
    // connection owns, so the record needs its own text.
    RequestRecord entry{request.connection, request.request_on_connection,
                        request.head,       std::string(request.raw_head),
                        request.body_size,  status};
    std::lock_guard lock(mutex_);
    records_.push_back(std::move(entry));
    ++counters_.requests;
    changed_.notify_all();
}

std::vector<RequestRecord> ServerCore::requests() const {
    std::lock_guard lock(mutex_);
    return records_;
}

ServerCounters ServerCore::counters() const {
    std::lock_guard lock(mutex_);
    return counters_;
}

bool ServerCore::wait_until(const std::function<bool(const ServerCounters&)>& done,
                            std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // The predicate runs with the mutex held, so `done` must not call back into this object. On
    // timeout the result is whatever it says last.
    return changed_.wait_for(lock, timeout, [&] { return done(counters_); });
}

}  // namespace harvel::testing::detail
