// The supervision's decisions after a job, seen through a whole pool against
// the loopback server: a connection far slower than the others is dropped and
// its rest fetched anew, a held first answer that no longer fits is given up,
// a server that stops serving ranges leaves the file to the first answer, a
// busy server's wait is kept, and a stale address is probed only once.
#include <gtest/gtest.h>

#include <charconv>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/request/plain_body.h"
#include "engine/tests/rig/pool.h"

namespace harvel::engine {
namespace {

using harvel::testing::Body;
using harvel::testing::RequestContext;
using harvel::testing::RouteOptions;

class Supervision : public test::PoolRig {
protected:
    std::string text_of(DownloadError error) const { return error.text(); }

    std::size_t requests_to(std::string_view path) const {
        std::size_t count = 0;
        for (const auto& request : server->requests()) count += request.head.path() == path;
        return count;
    }
};

// The first byte a request asked for, when it asked for a range.
std::optional<std::uint64_t> range_start(const harvel::testing::RequestRecord& request) {
    const auto range = request.head.header("Range");
    if (!range || !range->starts_with("bytes=")) return std::nullopt;
    std::uint64_t start = 0;
    const char* first = range->data() + 6;
    if (std::from_chars(first, range->data() + range->size(), start).ec != std::errc())
        return std::nullopt;
    return start;
}

// When the server's hook saw each request; hooks run on the server's threads.
class Asked {
public:
    // The request's number, from 1.
    std::size_t note() {
        std::lock_guard lock(mutex_);
        times_.push_back(std::chrono::steady_clock::now());
        return times_.size();
    }
    std::vector<std::chrono::steady_clock::time_point> times() const {
        std::lock_guard lock(mutex_);
        return times_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::chrono::steady_clock::time_point> times_;
};

asio::awaitable<std::unique_ptr<ResponseBody>> open_answer(PlainClient client, Url url) {
    Request request;
    request.url = std::move(url);
    auto sending = client.send(std::move(request), CancellationToken{});
    auto answer = co_await std::move(sending);
    if (!answer) co_return nullptr;
    co_return std::make_unique<PlainBody>(std::move(answer->body));
}

TEST_F(Supervision, AConnectionFarSlowerThanTheOthersIsDroppedAndItsRestFetchedAnew) {
    // Four rows that take the others three seconds each: the slow one is
    // judged after two seconds of its own, while its row is still long.
    constexpr std::uint64_t size = 3 * 1'048'576;
    constexpr std::uint64_t rate = 262'144;
    server->put("/slow.bin", Body::generated(seed, size));
    server->set_request_hook([](const RequestContext& request, RouteOptions& options) {
        options.rate = request.connection == 0 ? rate / 10 : rate;
    });
    auto context = download("/slow.bin", 4, size);
    const PoolResult result = run(context);
    ASSERT_TRUE(result.has_value()) << result.error().diagnostic();
    expect_source_file(*context, size);

    const std::string too_slow = text_of(DownloadError::TooSlow{});
    bool dropped = false;
    for (const std::string& line : log(*context))
        dropped = dropped || (line.starts_with("Connection ") && line.ends_with(": " + too_slow));
    EXPECT_TRUE(dropped);

    // What the slow connection left of its range came over other connections.
    const auto requests = server->requests();
    std::optional<std::uint64_t> slow_start;
    for (const auto& request : requests)
        if (request.connection == 0) slow_start = range_start(request);
    ASSERT_TRUE(slow_start.has_value());
    bool rest_fetched = false;
    for (const auto& request : requests) {
        const auto start = range_start(request);
        rest_fetched = rest_fetched || (request.connection != 0 && start && *start > *slow_start &&
                                        *start < *slow_start + size / 4);
    }
    EXPECT_TRUE(rest_fetched);
}

TEST_F(Supervision, AHeldFirstAnswerForARowThatMovedOnIsGivenUp) {
    // The first row already holds its first bytes, so the answer from byte 0
    // no longer fits it; that answer's bytes would be wrong everywhere.
    constexpr std::uint64_t done = 4096;
    auto context = download("/file.bin", 1);
    const std::string head = harvel::testing::generated_bytes(seed, 0, done);
    ASSERT_TRUE(context->part_file->write_all_at(0, Chunk(head.begin(), head.end())));
    const SavedSegment saved[] = {{0, done, file_size}};
    context->shared->planner.install(*Planner::from_saved(file_size, test::min_split, saved));
    const std::string wrong = harvel::testing::generated_bytes(seed + 1, 0, file_size);
    std::vector<test::ScriptedBody::Step> steps{Chunk(wrong.begin(), wrong.end())};
    auto answer = std::make_unique<test::ScriptedBody>(std::move(steps), file_size);

    const PoolResult result = run(context, std::move(answer));
    ASSERT_TRUE(result.has_value()) << result.error().diagnostic();
    expect_source_file(*context);
    const std::string given_up =
        text_of(DownloadError::BadRange{"probe segment no longer starts at 0"});
    EXPECT_TRUE(logged(*context, "Connection 1: " + given_up + "; retrying"));
    const auto requests = server->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].head.header("Range"), "bytes=4032-999999");
}

TEST_F(Supervision, AServerThatStopsServingRangesLeavesTheFileToTheFirstAnswer) {
    auto context = download("/file.bin?ranges=0", 4);
    auto opening = open_answer(*context->plain_client,
                               test::url_of(server->url("/file.bin?ranges=0&rate=1000000")));
    std::unique_ptr<ResponseBody> answer = runtime.run(std::move(opening));
    ASSERT_TRUE(answer);

    const PoolResult result = run(context, std::move(answer));
    ASSERT_TRUE(result.has_value()) << result.error().diagnostic();
    expect_source_file(*context);
    EXPECT_EQ(context->range_support.load(), RangeSupport::Refused);
    std::size_t refused = 0;
    for (const auto& request : server->requests())
        refused += request.head.header("Range").has_value() && request.status == 200;
    EXPECT_GE(refused, 1u);
    for (const ConnectionInfo& row : rows(*context))
        EXPECT_TRUE(row.state.is<ConnectionState::Done>()) << row.id;
}

TEST_F(Supervision, ABusyServersRetryAfterIsWaitedOut) {
    auto asked = std::make_shared<Asked>();
    server->set_request_hook([asked](const RequestContext&, RouteOptions& options) {
        if (asked->note() > 1) return;
        options.status = 503;
        options.retry_after = "1";
    });
    auto context = download("/file.bin", 1);
    const PoolResult result = run(context);
    ASSERT_TRUE(result.has_value()) << result.error().diagnostic();
    expect_source_file(*context);
    const std::string busy = text_of(DownloadError::ServerBusy{503, std::chrono::seconds(1)});
    EXPECT_TRUE(logged(*context, "Connection 1: " + busy + "; retrying"));
    const auto times = asked->times();
    ASSERT_EQ(times.size(), 2u);
    EXPECT_GE(times[1] - times[0], std::chrono::seconds(1));
}

TEST_F(Supervision, AStaleAddressIsProbedOnceWithinTheRefreshPause) {
    // The first two answers say the address is gone; the original address
    // leads nowhere either. The other connections carry the file on.
    auto asked = std::make_shared<Asked>();
    server->set_request_hook([asked](const RequestContext&, RouteOptions& options) {
        if (asked->note() <= 2)
            options.status = 404;
        else
            options.rate = 300'000;
    });
    auto context = download("/file.bin", 4);
    context->refresh_address = ConnectionTarget{test::url_of(server->url("/moved.bin")), {}};
    const PoolResult result = run(context);
    ASSERT_TRUE(result.has_value()) << result.error().diagnostic();
    expect_source_file(*context);
    EXPECT_EQ(requests_to("/moved.bin"), 1u);
    std::size_t expired = 0;
    for (const ConnectionInfo& row : rows(*context)) {
        const auto* failed = std::get_if<ConnectionState::Failed>(&row.state.state);
        expired += failed && failed->error.is<DownloadError::LinkExpired>();
    }
    EXPECT_EQ(expired, 2u);
    EXPECT_EQ(current_request_copy(*context).generation, 0u);
}

}  // namespace
}  // namespace harvel::engine
