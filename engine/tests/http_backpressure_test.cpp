// A reader that falls behind holds the transfer back: memory stays bounded
// whatever the body's size, a held-back transfer never times out while a
// silent server does, bytes before a silence still reach the reader,
// cancellation ends a read at once, and so does the end of the runtime the
// read waits on.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <future>
#include <thread>

#include <asio/detached.hpp>
#include <asio/post.hpp>

#include "engine/tests/rig/http.h"
#include "testing/digest.h"
#include "testing/generated_body.h"
#include "testing/http_server.h"

namespace harvel::engine {
namespace {

using namespace test;
using harvel::testing::HttpServer;

std::size_t resident_bytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    std::size_t resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

struct BoundedRead {
    std::vector<std::uint8_t> sha256;
    std::uint64_t bytes = 0;
    std::size_t peak_queued = 0;
    std::size_t queue_limit = 0;
    std::size_t rss_growth = 0;
    std::optional<ClientError> error;
};

// Reads nothing for a while, then slowly, then as fast as it can.
asio::awaitable<BoundedRead> read_slowly_then_fast(HttpClient& client, std::string address) {
    BoundedRead read;
    auto response = co_await client.send(get(address));
    if (!response) {
        read.error = response.error();
        co_return read;
    }
    engine::Body& body = response->body;
    harvel::testing::Digester digester(harvel::testing::DigestAlgo::Sha256);
    const std::size_t baseline = resident_bytes();
    co_await sleep_for(std::chrono::milliseconds(500));
    for (std::size_t chunks = 0;; ++chunks) {
        auto chunk = co_await body.next_chunk();
        if (!chunk) {
            read.error = chunk.error();
            break;
        }
        if (!*chunk) break;
        digester.update(std::string_view(reinterpret_cast<const char*>((*chunk)->data()), (*chunk)->size()));
        read.bytes += (*chunk)->size();
        if (chunks < 100) co_await sleep_for(std::chrono::milliseconds(5));
        if (chunks % 1024 == 0) {
            read.rss_growth = std::max(read.rss_growth, resident_bytes() - std::min(baseline, resident_bytes()));
        }
    }
    read.sha256 = digester.finish();
    read.peak_queued = body.peak_queued_bytes();
    read.queue_limit = body.queue_limit();
    co_return read;
}

TEST(HttpBackpressure, AGibibyteUnderASlowReaderKeepsMemoryBounded) {
    constexpr std::uint64_t size = std::uint64_t(1) << 30;
    auto server = start_server();
    server->put("/big", harvel::testing::Body::generated(21, size));
    Runtime runtime;
    auto client = make_client(settings_with(loopback_names()));
    auto read = runtime.run(read_slowly_then_fast(client, server->url("/big")));
    ASSERT_FALSE(read.error) << describe(*read.error);
    EXPECT_EQ(read.bytes, size);
    EXPECT_LE(read.peak_queued, read.queue_limit);
    EXPECT_GT(read.peak_queued, 0u);
#if !defined(__SANITIZE_ADDRESS__)
    // The address sanitizer keeps freed memory in quarantine, so the
    // resident size says nothing under it.
    EXPECT_LT(read.rss_growth, std::size_t(64) << 20);
#endif
    const auto expected = harvel::testing::generated_sha256(21, size);
    EXPECT_EQ(read.sha256, std::vector<std::uint8_t>(expected.begin(), expected.end()));
}

ClientSettings with_read_timeout(std::chrono::milliseconds timeout) {
    ClientSettings settings = settings_with(loopback_names());
    settings.read_timeout = timeout;
    return settings;
}

TEST(HttpBackpressure, AHeldBackTransferOutlastsTheReadTimeout) {
    constexpr std::uint64_t size = 8 * 1024 * 1024;
    auto server = start_server();
    server->put("/f", harvel::testing::Body::generated(5, size));
    Runtime runtime;
    auto client = make_client(with_read_timeout(std::chrono::milliseconds(300)));
    auto read = runtime.run([&]() -> asio::awaitable<ReadBody> {
        auto response = co_await client.send(get(server->url("/f")));
        EXPECT_TRUE(response.has_value());
        if (!response) co_return ReadBody{};
        // Five read time-outs without reading: the queue fills and the
        // transfer waits for us, which is no silence of the server's.
        co_await sleep_for(std::chrono::milliseconds(1500));
        EXPECT_GT(response->body.pauses(), 0u);
        co_return co_await read_all(response->body);
    }());
    EXPECT_FALSE(read.error) << describe(*read.error);
    EXPECT_TRUE(read.bytes == harvel::testing::generated_bytes(5, 0, size));
}

TEST(HttpBackpressure, ASilentServerTimesOut) {
    auto server = start_server();
    server->put("/f", harvel::testing::Body::generated(6, 100000));
    Runtime runtime;
    auto client = make_client(with_read_timeout(std::chrono::milliseconds(300)));
    struct Case {
        std::string query;
        ClientError::Category category;
    };
    const Case cases[] = {
        {"?stall_head=forever", ClientError::Category::Request},
        {"?stall_at=5000&stall=forever", ClientError::Category::Body},
    };
    for (const Case& c : cases) {
        auto error = runtime.run([&]() -> asio::awaitable<std::optional<ClientError>> {
            auto response = co_await client.send(get(server->url("/f" + c.query)));
            if (!response) co_return response.error();
            auto read = co_await read_all(response->body);
            EXPECT_EQ(read.bytes, harvel::testing::generated_bytes(6, 0, 5000));
            co_return read.error;
        }());
        ASSERT_TRUE(error.has_value()) << c.query;
        EXPECT_TRUE(error->timed_out) << describe(*error);
        EXPECT_EQ(error->category, c.category) << describe(*error);
    }
}

// Bytes the server sent before it went quiet reach the reader while the
// body goes on, though they fill no block: a slow connection's progress is
// seen long before its end. Nothing but the test's own cancellation, long
// after, would end this body.
TEST(HttpBackpressure, BytesBeforeASilenceReachTheReaderWhileTheBodyGoesOn) {
    auto server = start_server();
    server->put("/f", harvel::testing::Body::generated(9, 100000));
    Runtime runtime;
    ClientSettings settings = settings_with(loopback_names());
    settings.read_timeout = std::nullopt;
    auto client = make_client(std::move(settings));
    CancellationToken cancel;
    std::promise<void> read;
    std::thread give_up([&cancel, done = read.get_future()] {
        if (done.wait_for(std::chrono::seconds(20)) == std::future_status::timeout) cancel.cancel();
    });
    auto first = runtime.run([&]() -> asio::awaitable<ChunkResult> {
        auto response =
            co_await client.send(get(server->url("/f?stall_at=5000&stall=forever")), cancel);
        EXPECT_TRUE(response.has_value());
        if (!response) co_return ChunkResult();
        auto chunk = co_await response->body.next_chunk(cancel);
        read.set_value();
        co_return chunk;
    }());
    give_up.join();
    ASSERT_TRUE(first.has_value()) << describe(first.error());
    ASSERT_TRUE(first->has_value());
    EXPECT_EQ(std::string((*first)->begin(), (*first)->end()),
              harvel::testing::generated_bytes(9, 0, 5000));
}

std::function<void()> fulfil(std::promise<void>& promise) {
    return [&promise] { promise.set_value(); };
}

enum class Stall { Head, Body };

// Sends and reads, from a server that stalls the head or the body forever.
// `asleep` is set once the coroutine has gone to sleep waiting for what is
// stalled: on a runtime of one thread a post runs only after the coroutine
// has suspended, and before the head wait nothing suspends (the address is
// an IP, looked up by no one). Only a read time-out may end the wait, and
// only under a load that holds the teardown back past it.
asio::awaitable<void> wait_on_a_stalling_server(HttpClient& client, std::string address,
                                                Stall stall, std::promise<void>& asleep) {
    const auto executor = co_await asio::this_coro::executor;
    if (stall == Stall::Head) asio::post(executor, fulfil(asleep));
    auto response = co_await client.send(get(address));
    if (!response) {
        EXPECT_TRUE(response.error().timed_out) << describe(response.error());
        if (stall == Stall::Body) asleep.set_value();
        co_return;
    }
    EXPECT_EQ(stall, Stall::Body) << "the stalled head came";
    if (stall == Stall::Body) asio::post(executor, fulfil(asleep));
    auto read = co_await read_all(response->body);
    EXPECT_TRUE(read.error && read.error->timed_out) << "the stalled body ended";
}

// A runtime torn down under a waiting exchange or reader takes it along: the
// transfer ends at once, and a read time-out that would come later wakes no
// one on the dead runtime.
TEST(HttpBackpressure, ARuntimeTornDownUnderAWaitEndsItsTransfer) {
    auto server = start_server();
    server->put("/f", harvel::testing::Body::generated(8, 100000));
    struct Case {
        std::string query;
        Stall stall;
        std::optional<std::chrono::milliseconds> read_timeout;
    };
    const Case cases[] = {
        {"?stall_at=0&stall=forever", Stall::Body, std::chrono::milliseconds(300)},
        {"?stall_at=0&stall=forever", Stall::Body, std::nullopt},
        {"?stall_head=forever", Stall::Head, std::chrono::milliseconds(300)},
        {"?stall_head=forever", Stall::Head, std::nullopt},
    };
    for (const Case& c : cases) {
        ClientSettings settings = settings_with(loopback_names());
        settings.read_timeout = c.read_timeout;
        auto client = make_client(std::move(settings));
        std::promise<void> asleep;
        {
            Runtime runtime(1);
            asio::co_spawn(
                runtime.io(),
                wait_on_a_stalling_server(client, server->url("/f" + c.query), c.stall, asleep),
                asio::detached);
            asleep.get_future().get();
        }
        EXPECT_TRUE(server->wait_until([](const auto& counters) { return counters.open == 0; }))
            << c.query << (c.read_timeout ? " with" : " without") << " a read time-out";
    }
}

TEST(HttpBackpressure, CancellationEndsAReadAndItsConnectionAtOnce) {
    auto server = start_server();
    server->put("/slow", harvel::testing::Body::generated(7, 10 * 1024 * 1024));
    Runtime runtime;
    auto client = make_client(settings_with(loopback_names()));
    CancellationToken cancel;
    const auto started = std::chrono::steady_clock::now();
    auto outcome = runtime.run([&]() -> asio::awaitable<std::pair<std::size_t, ChunkResult>> {
        auto response = co_await client.send(get(server->url("/slow?rate=65536")), cancel);
        EXPECT_TRUE(response.has_value());
        if (!response) co_return std::pair<std::size_t, ChunkResult>(0, ChunkResult());
        std::size_t read = 0;
        for (;;) {
            auto chunk = co_await response->body.next_chunk(cancel);
            if (!chunk || !*chunk) co_return std::pair{read, std::move(chunk)};
            read += (*chunk)->size();
            // At 64 KiB/s the whole body would take minutes.
            if (read > 0) cancel.cancel();
        }
    }());
    EXPECT_GT(outcome.first, 0u);
    ASSERT_FALSE(outcome.second.has_value());
    EXPECT_TRUE(is_cancelled_error(outcome.second.error()));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    EXPECT_TRUE(server->wait_until([](const auto& counters) { return counters.open == 0; }));
}

TEST(HttpBackpressure, CancellationEndsAWaitForTheHead) {
    auto server = start_server();
    server->put("/f", harvel::testing::Body::bytes("late"));
    Runtime runtime;
    auto client = make_client(settings_with(loopback_names()));
    CancellationToken cancel;
    std::thread canceller([&] {
        server->wait_until([](const auto& counters) { return counters.requests > 0; });
        cancel.cancel();
    });
    auto response = runtime.run([&]() -> asio::awaitable<std::expected<Response, ClientError>> {
        co_return co_await client.send(get(server->url("/f?stall_head=forever")), cancel);
    }());
    canceller.join();
    ASSERT_FALSE(response.has_value());
    EXPECT_TRUE(is_cancelled_error(response.error())) << describe(response.error());
}

}  // namespace
}  // namespace harvel::engine
