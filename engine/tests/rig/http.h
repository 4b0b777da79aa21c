/*
 * Supplies the pieces an HTTP transport test is put together from: a resolver that answers from a
 * table, client settings that carry it, a loopback server, and coroutines that read a response to
 * its end. The resolver goes into the settings and the settings into the client, so test host
 * names reach loopback addresses without real DNS. The resolver also records the names it was
 * asked for, which a test can read while requests run.
 */
#pragma once
// Shared by the HTTP transport tests: a resolver with fixed answers, a
// runtime to run coroutines on, and body readers.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <asio/co_spawn.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/use_future.hpp>

#include "engine/http/client.h"
#include "engine/http/curl_error.h"
#include "engine/http/name_resolver.h"
#include "engine/tests/rig/basics.h"
#include "engine/tests/rig/runtime.h"
#include "testing/digest.h"
#include "testing/http_server.h"

namespace harvel::engine::test {

// Names map to fixed addresses; every other name fails to resolve.
class FixedResolver final : public NameResolver {
  public:
    explicit FixedResolver(std::map<std::string, std::vector<std::string>> names)
        : names_(std::move(names)) {}

    // The name is recorded before the lookup, so failed and repeated lookups show up too. The
    // match is exact, including letter case, and the port plays no part.
    asio::awaitable<std::expected<std::vector<asio::ip::address>, ResolveError>> resolve(
        std::string host, std::uint16_t) override {
        {
            // Guards the record alone; the table is const and can be read from several threads
            // without it.
            std::lock_guard lock(mutex_);
            asked_.push_back(host);
        }
        const auto found = names_.find(host);
        if (found == names_.end()) {
            ResolveError error;
            error.text = "no such host: " + host;
            co_return std::unexpected(std::move(error));
        }
        std::vector<asio::ip::address> addresses;
        for (const auto& text : found->second) addresses.push_back(asio::ip::make_address(text));
        co_return addresses;
    }

    // Returns a copy, since a lookup on another thread may extend the list at any moment.
    std::vector<std::string> asked() const {
        std::lock_guard lock(mutex_);
        return asked_;
    }

  private:
    const std::map<std::string, std::vector<std::string>> names_;
    mutable std::mutex mutex_;
    std::vector<std::string> asked_;
};

inline std::shared_ptr<FixedResolver> loopback_names() {
    return std::make_shared<FixedResolver>(std::map<std::string, std::vector<std::string>>{
        {"localhost", {"127.0.0.1"}},
        {"files.test", {"127.0.0.1"}},
        {"other.test", {"127.0.0.2"}},
    });
}

// The loopback test server, started with no files; none when it cannot
// start, which the test's own assertion then reports.
inline std::unique_ptr<harvel::testing::HttpServer> start_server() {
    auto server = harvel::testing::HttpServer::start();
    EXPECT_TRUE(server.has_value());
    return server ? std::move(*server) : nullptr;
}

// Suspends the coroutine and leaves its thread free. The timer lives in the coroutine frame, so it
// lasts as long as the wait.
inline asio::awaitable<void> sleep_for(std::chrono::milliseconds duration) {
    asio::steady_timer timer(co_await asio::this_coro::executor, duration);
    co_await timer.async_wait(asio::use_awaitable);
}

inline ClientSettings settings_with(std::shared_ptr<NameResolver> resolver) {
    ClientSettings settings;
    settings.resolver = std::move(resolver);
    return settings;
}

inline HttpClient make_client(ClientSettings settings) {
    auto client = HttpClient::create(std::move(settings));
    EXPECT_TRUE(client.has_value());
    return std::move(*client);
}

inline Request get(std::string_view address) {
    auto url = Url::parse(address);
    EXPECT_TRUE(url.has_value()) << address;
    return Request{.url = *url};
}

// Without an error the body was read to its end; with one, the bytes are those that arrived before
// the failure.
struct ReadBody {
    std::string bytes;
    std::optional<ClientError> error;
};

// Reads to the end or the first failure.
inline asio::awaitable<ReadBody> read_all(Body& body) {
    // The body is held by reference and must outlive this coroutine.
    ReadBody read;
    for (;;) {
        auto chunk = co_await body.next_chunk();
        if (!chunk) {
            read.error = chunk.error();
            co_return read;
        }
        // An empty optional marks the end, whereas a chunk of zero bytes would only continue the
        // loop.
        if (!*chunk) co_return read;
        read.bytes.append((*chunk)->begin(), (*chunk)->end());
    }
}

// The failure a response ends with, for messages.
inline std::string describe(const ClientError& error) {
    // Causes follow in their stored order: category 2 with a timeout and causes "a" and "b" gives
    // "category 2, timed out: a: b".
    std::string text = "category " + std::to_string(static_cast<int>(error.category));
    if (error.timed_out) text += ", timed out";
    for (const auto& cause : error.causes) text += ": " + cause;
    return text;
}

}  // namespace harvel::engine::test
