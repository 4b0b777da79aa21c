#pragma once
// Shared by the DNS tests: running a coroutine to its end, and a DNS-over-
// HTTPS exchange for tests (unbound serves DoH over HTTP/2 only, so it goes
// through curl rather than a hand-made HTTP/1.1 client).

#include <gtest/gtest.h>

#include <asio/awaitable.hpp>
#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <asio/strand.hpp>
#include <asio/use_future.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/dns/doh_exchange.h"
#include "engine/net/adapter_binding.h"

namespace harvel::engine::test {

// A binding to an adapter that has an IPv4 address only.
inline AdapterBinding bound_ipv4() {
    return AdapterBinding::bound(BoundAdapter{.label = "eth9 (192.0.2.10)",
                                              .name = "eth9",
                                              .index = 9,
                                              .ipv4 = asio::ip::make_address_v4("192.0.2.10"),
                                              .ipv6 = std::nullopt});
}

// Runs the coroutine on a two-thread runtime until it ends, on a strand as
// downloads run. Off a strand, a coroutine that cancels its own operations
// (a parallel group) can be resumed, and its frame freed, on one thread
// while the other still signals the cancellation to the frame's timer.
template <typename T>
T run_async(asio::awaitable<T> work) {
    asio::io_context context;
    auto result = asio::co_spawn(asio::make_strand(context), std::move(work), asio::use_future);
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i) threads.emplace_back([&context] { context.run(); });
    for (auto& thread : threads) thread.join();
    return result.get();
}

// The names both DNS server tests look up, with `extra` records after them:
// one name with both families, and one whose IPv6 address is not local.
inline std::vector<std::string> test_zone(std::vector<std::string> extra) {
    std::vector<std::string> records = {
        "a.dns.test. 3600 IN A 127.0.0.5",
        "a.dns.test. 3600 IN AAAA ::1",
        "mixed.dns.test. 3600 IN A 127.0.0.6",
        "mixed.dns.test. 3600 IN AAAA 2001:db8::6",
    };
    records.insert(records.end(), extra.begin(), extra.end());
    return records;
}

// POSTs over HTTP/2 to the request's server, trusting `ca_pem` alone.
DohExchange curl_doh_exchange(std::string ca_pem);

}  // namespace harvel::engine::test
