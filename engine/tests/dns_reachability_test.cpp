// Racing a host's addresses against a listener on loopback: the first to
// accept goes first and is remembered, and a slow address holds none back.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <asio/experimental/as_tuple.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <atomic>

#include "engine/dns/client_resolver.h"
#include "engine/dns/reachability.h"
#include "engine/tests/rig/basics.h"
#include "engine/tests/rig/dns.h"

using namespace harvel::engine;
using harvel::engine::test::ip;
using harvel::engine::test::run_async;

namespace {

using Addresses = std::vector<asio::ip::address>;

// Listens on 127.0.0.1 only, so that the same port on 127.0.0.2 and
// 127.0.0.3 refuses at once. Counts the connections it was offered.
class Listener {
  public:
    // Non-blocking, so that accept4 in take_connections fails at once when the queue is empty; on
    // a blocking socket that loop would hang after the last connection.
    Listener() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {
        // The port stays zero from this initialisation, which lets the kernel pick a free one at
        // bind. getsockname has to follow bind to learn which port it was.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // The kernel completes connections into this queue without an accept call, so a probe
        // succeeds although nothing accepts until take_connections runs.
        EXPECT_EQ(::listen(fd_, 16), 0);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
    }
    // The descriptor has one owner; a copy would close the same number twice, the second time
    // perhaps someone else's.
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    ~Listener() { ::close(fd_); }

    std::uint16_t port() const { return port_; }
    // Empties the queue as it counts, so a second call reports just the connections made since the
    // first.
    int take_connections() {
        int count = 0;
        for (int fd; (fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0; ++count)
            ::close(fd);
        return count;
    }

  private:
    int fd_;
    std::uint16_t port_ = 0;
};

Addresses resolve_pinned(const std::string& host, const Addresses& addresses, std::uint16_t port,
                         DnsHooks hooks = {}) {
    // The host is pinned to the given addresses, which take the place of a look-up's answer and
    // leave their order as the thing under test. If resolving fails, the empty list returned makes
    // the caller's comparison fail too, without reading a missing value.
    ClientResolver resolver =
        make_client_resolver({{host, addresses}}, port, {}, {}, {}, {}, std::move(hooks));
    auto found = run_async(resolver.resolve(host, port));
    EXPECT_TRUE(found.has_value()) << (found ? "" : found.error().text);
    return found.value_or(Addresses{});
}

TEST(Reachability, FirstAcceptingAddressGoesFirstAndIsRemembered) {
    Listener listener;
    const Addresses answer{ip("127.0.0.2"), ip("127.0.0.1"), ip("127.0.0.3")};
    const Addresses expected{ip("127.0.0.1"), ip("127.0.0.2"), ip("127.0.0.3")};
    EXPECT_EQ(resolve_pinned("race.test", answer, listener.port()), expected);
    // This also clears the queue, so that the zero further down speaks for the second run alone.
    EXPECT_EQ(listener.take_connections(), 1);
    // The winner is kept by host name and outlives the resolver, since resolve_pinned builds a new
    // one each time. Tests that race addresses therefore need host names of their own.
    EXPECT_EQ(last_good_address("race.test"), ip("127.0.0.1"));

    // Remembered: the same order again, with no probe at all.
    EXPECT_EQ(resolve_pinned("race.test", answer, listener.port()), expected);
    EXPECT_EQ(listener.take_connections(), 0);
}

TEST(Reachability, NoWinnerKeepsTheAnswersOrderAndRemembersNothing) {
    Listener listener;
    // Listed in descending order on purpose: sorting the losers would give a different list and
    // fail the comparison.
    const Addresses refusing{ip("127.0.0.3"), ip("127.0.0.2")};
    EXPECT_EQ(resolve_pinned("refused.test", refusing, listener.port()), refusing);
    EXPECT_FALSE(last_good_address("refused.test").has_value());

    // The listener would accept this address, so the zero below means that no probe was made, not
    // that one was refused.
    EXPECT_EQ(resolve_pinned("single.test", {ip("127.0.0.1")}, listener.port()),
              Addresses{ip("127.0.0.1")});
    EXPECT_EQ(listener.take_connections(), 0);  // one address is never probed
}

// The first address never answers; the race must not wait for it.
asio::awaitable<bool> first_hangs(asio::ip::address address, std::uint16_t, AdapterBinding) {
    if (address != ip("127.0.0.1")) co_return true;
    // as_tuple hands a cancelled wait back as a value instead of an exception, so the coroutine
    // then ends with false like a failed connection.
    asio::steady_timer forever(co_await asio::this_coro::executor, std::chrono::hours(1));
    co_await forever.async_wait(asio::experimental::as_tuple(asio::use_awaitable));
    co_return false;
}

TEST(Reachability, SlowFirstAddressDoesNotHoldBackTheNext) {
    DnsHooks hooks;
    hooks.connect_attempt = first_hangs;
    // The hanging address is moved behind the winner, not dropped, so it can still be tried later.
    const Addresses answer{ip("127.0.0.1"), ip("192.0.2.1")};
    EXPECT_EQ(resolve_pinned("slow.test", answer, 443, hooks),
              (Addresses{ip("192.0.2.1"), ip("127.0.0.1")}));
}

}  // namespace
