// Look-ups against unbound on loopback, over each transport.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <asio/awaitable.hpp>
#include <asio/experimental/deferred.hpp>
#include <asio/experimental/parallel_group.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include "engine/dns/build_resolver.h"
#include "engine/dns/client_resolver.h"
#include "engine/dns/name_lookup.h"
#include "engine/tests/rig/basics.h"
#include "engine/tests/rig/dns.h"
#include "testing/unbound_fixture.h"

using namespace harvel::engine;
using harvel::engine::test::run_async;
using harvel::testing::UnboundServer;

namespace {

using Addresses = std::vector<asio::ip::address>;
using namespace std::chrono_literals;

using test::ip;

// A loopback TCP socket: listening (connections complete but are never
// served), or bound only, so that connections are refused.
class LoopbackPort {
  public:
    // The zeroed address leaves the port at 0, so the kernel picks a free one. Parallel test runs
    // therefore don't clash over a fixed number.
    explicit LoopbackPort(bool listening) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // getsockname reads this as the room available and overwrites it with the length used, so
        // it has to be set before the call.
        socklen_t size = sizeof address;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // Once the socket listens, the kernel completes up to about 8 handshakes by itself,
        // although nothing here calls accept. A client then sees an open connection that stays
        // silent. Without this call a connect to the same port is refused at once.
        if (listening) ::listen(fd_, 8);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        // The kernel reports the port in network byte order.
        port_ = ntohs(address.sin_port);
    }
    // The object owns the descriptor. A copy would close the same number twice, possibly hitting a
    // descriptor opened in between.
    LoopbackPort(const LoopbackPort&) = delete;
    LoopbackPort& operator=(const LoopbackPort&) = delete;
    ~LoopbackPort() { ::close(fd_); }
    std::uint16_t port() const { return port_; }

  private:
    // Held open for the object's whole life, which also keeps the port reserved, so a refused port
    // can't turn into another program's listener halfway through a test.
    int fd_;
    std::uint16_t port_ = 0;
};

// Probes that never connect: the answers' order stays as the server gave it
// and no test connects anywhere but to its DNS server.
asio::awaitable<bool> never_reached(asio::ip::address, std::uint16_t, AdapterBinding) {
    co_return false;
}

// Every test gets its own unbound process and its own hooks, so a test may stop the server without
// disturbing the others. The helpers build a DnsConfig for one transport, and client() turns it
// into a resolver that trusts this server's certificate authority.
class Unbound : public ::testing::Test {
  protected:
    void SetUp() override {
        auto started = UnboundServer::start(
            {.records = test::test_zone({"six.dns.test. 3600 IN AAAA 2001:db8::7",
                                         kept_name + ". 3600 IN A 127.0.0.8",
                                         brief_name + ". 0 IN A 127.0.0.9"}),
             .tls_name = "dns.test"});
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use
        // server without a null check.
        ASSERT_TRUE(started.has_value()) << started.error();
        server = std::move(*started);
        hooks.connect_attempt = never_reached;
        // The HTTPS exchange gets the authority here, as PEM. The TLS transport gets the same
        // authority in client(), as DER.
        hooks.doh_exchange = test::curl_doh_exchange(server->ca_pem());
    }

    // The port is a parameter because several tests aim this config at a LoopbackPort that is
    // silent or refuses, instead of at unbound.
    DnsConfig plain(std::uint16_t port, bool fallback = false) const {
        return {.mode = DnsConfig::Plain{{{ip("127.0.0.1"), port}}},
                .label = "Test (plain DNS)",
                .fallback = fallback};
    }
    // The name is what the server's certificate is checked against. The default matches the
    // tls_name given in SetUp; a different one makes the handshake fail.
    DnsConfig tls(std::string name = "dns.test") const {
        return {.mode = DnsConfig::Tls{std::move(name), {{ip("127.0.0.1"), server->tls_port()}}},
                .label = "Test (DNS over TLS)"};
    }
    // The URL carries the name for the certificate check, while the address beside it says where
    // to connect, so dns.test needs no look-up of its own.
    DnsConfig https() const {
        return {.mode = DnsConfig::Https{"https://dns.test:" +
                                             std::to_string(server->https_port()) + "/dns-query",
                                         {ip("127.0.0.1")}},
                .label = "Test (DNS over HTTPS)"};
    }

    // Pins no host names. It reads the authority from server, so that pointer must be set, but it
    // still works after server->stop(), as the caching test relies on.
    ClientResolver client(DnsConfig config, std::optional<std::chrono::nanoseconds> timeout = {},
                          AdapterBinding binding = {}) const {
        return make_client_resolver({}, 443, std::move(config), {server->ca_der()},
                                    std::move(binding), timeout, hooks);
    }

    std::unique_ptr<UnboundServer> server;
    DnsHooks hooks;
    // Names no other test's server has: a stopped server's port may be taken
    // by another test's server at once.
    const std::string kept_name = "kept-" + std::to_string(::getpid()) + ".dns.test";
    // Both names are set when the fixture is constructed, before SetUp puts them into the zone.
    // They differ only in time to live, 3600 s against 0 s, which is what the caching test
    // compares.
    const std::string brief_name = "brief-" + std::to_string(::getpid()) + ".dns.test";
};

// Blocks until the look-up is finished, so the reference stays valid throughout. Passing the same
// resolver again reuses what it has cached.
std::expected<Addresses, ResolveError> resolve(ClientResolver& resolver, std::string host) {
    return run_async(resolver.resolve(std::move(host), 443));
}

// "localhost" as the system answers it: loopback addresses, whichever
// families this computer's hosts file lists.
bool all_loopback(const Addresses& addresses) {
    // all_of is true for an empty range, so emptiness is ruled out first; otherwise an answer
    // without addresses would pass.
    return !addresses.empty() && std::all_of(addresses.begin(), addresses.end(),
                                             [](const auto& a) { return a.is_loopback(); });
}

// Success becomes a fixed word, so a test that expects an error text fails with a readable
// mismatch instead of reading the error of a result that has none.
std::string text_of(const std::expected<Addresses, ResolveError>& result) {
    return result ? "answered" : result.error().text;
}

TEST_F(Unbound, EachTransportAnswersBothAddressFamilies) {
    const std::vector<DnsConfig> configs{plain(server->tcp_port()), tls(), https()};
    for (const DnsConfig& config : configs) {
        ClientResolver resolver = client(config);
        // The mixed case checks that the spelling of the host makes no difference to the answer.
        const auto found = resolve(resolver, "A.Dns.Test");
        ASSERT_TRUE(found.has_value()) << config.label << ": " << text_of(found);
        // Compares order as well as content, IPv4 before IPv6. That is stable only because
        // never_reached keeps connection probes from reordering the list.
        EXPECT_EQ(*found, (Addresses{ip("127.0.0.5"), ip("::1")})) << config.label;
    }
}

TEST_F(Unbound, MissingNameIsFinalEvenWithFallback) {
    DnsConfig config = tls();
    // Fallback is for servers that give no answer. "No such name" is an answer, so the system must
    // not be asked afterwards.
    config.fallback = true;
    ClientResolver resolver = client(config);
    EXPECT_EQ(text_of(resolve(resolver, "nowhere.dns.test")),
              "Test (DNS over TLS) says nowhere.dns.test doesn't exist");

    // resolve_host is the way in without a client, and its error is a different type that
    // lookup_error_text puts into words. Both ways must give the user the same sentence.
    auto direct = run_async(
        resolve_host("nowhere.dns.test", 21, plain(server->tcp_port(), true), {}, {}, hooks));
    ASSERT_FALSE(direct.has_value());
    EXPECT_EQ(lookup_error_text(direct.error()),
              "Test (plain DNS) says nowhere.dns.test doesn't exist");
}

TEST_F(Unbound, CertificateMustShowTheConfiguredName) {
    // The authority is trusted and the server is the right one, so the name other.test is the only
    // thing that can make the handshake fail.
    ClientResolver resolver = client(tls("other.test"));
    const std::string text = text_of(resolve(resolver, "a.dns.test"));
    // Only the start is compared; whatever detail follows about the refusal is left open.
    EXPECT_TRUE(text.starts_with(
        "couldn't look up a.dns.test with Test (DNS over TLS): 127.0.0.1:" +
        std::to_string(server->tls_port()) + ": the server's certificate was refused"))
        << text;
}

TEST_F(Unbound, SilentServerEndsAtTheDeadline) {
    // The connection opens but no reply ever comes, so only the time limit can end the look-up.
    const LoopbackPort stalled(true);
    ClientResolver resolver = client(plain(stalled.port()), 1s);
    const auto found = resolve(resolver, "a.dns.test");
    ASSERT_FALSE(found.has_value());
    // The limit passed in is 1 s but the text says 0.9 s: the servers are given slightly less than
    // the whole limit.
    EXPECT_EQ(found.error().text,
              "couldn't look up a.dns.test with Test (plain DNS): no answer in 0.9 s");
    EXPECT_TRUE(found.error().timed_out);
}

TEST_F(Unbound, AbandonedLookUpEndsAtOnce) {
    const LoopbackPort stalled(true);
    ClientResolver resolver = client(plain(stalled.port()));
    // The capture lives in the closure, not in the coroutine's frame. The closure is therefore a
    // named variable that outlasts run_async; calling a temporary lambda here would leave the
    // coroutine with a dangling reference.
    auto abandon = [&resolver]() -> asio::awaitable<std::string> {
        const auto executor = co_await asio::this_coro::executor;
        // Far shorter than any answer could take, since the stalled port never replies, so the
        // timer is the one to finish first.
        asio::steady_timer soon(executor, 50ms);
        // When the first operation finishes, wait_for_one cancels the other, and the group still
        // waits for that one to complete. If the look-up ignored cancellation, this would hang
        // until its own time limit. The results are the completion order, then the look-up's
        // exception and value, then the timer's error code.
        auto [order, failure, found, waited] =
            co_await asio::experimental::make_parallel_group(
                asio::co_spawn(executor, resolver.resolve("a.dns.test", 443),
                               asio::experimental::deferred),
                soon.async_wait(asio::experimental::deferred))
                .async_wait(asio::experimental::wait_for_one(), asio::use_awaitable);
        co_return found ? "answered" : found.error().text;
    };
    EXPECT_EQ(run_async(abandon()), "the look-up was abandoned");
}

TEST_F(Unbound, DeadServerFallsBackToTheSystemOnlyWhenAsked) {
    const LoopbackPort dead(false);
    // A copy, so the fixture's own hooks keep their normal hosts file.
    DnsHooks no_hosts = hooks;
    no_hosts.hosts_file = "/dev/null";  // so that "localhost" reaches the servers
    for (const bool fallback : {true, false}) {
        const DnsConfig config = plain(dead.port(), fallback);
        // The two steps are called directly because a client and resolve_host both send
        // "localhost" to the system without asking the servers. Through them the look-up would
        // succeed with fallback on or off, and the test would show nothing.
        auto resolver = run_async(build_resolver(config, {}, {}, no_hosts));
        ASSERT_TRUE(resolver.has_value());
        const auto found = run_async(ask_dns_servers(*resolver, config, "localhost", 80));
        if (fallback) {
            // The configured server refuses the connection, so this answer can only have come from
            // the system.
            ASSERT_TRUE(found.has_value()) << lookup_error_text(found.error());
            EXPECT_TRUE(all_loopback(*found));
        } else {
            ASSERT_FALSE(found.has_value());
            EXPECT_EQ(lookup_error_text(found.error()),
                      "couldn't look up localhost with Test (plain DNS): 127.0.0.1:" +
                          std::to_string(dead.port()) + ": Connection refused");
        }
    }
}

TEST_F(Unbound, LocalNamesGoToTheSystemWhateverTheChoice) {
    const LoopbackPort dead(false);
    // The port refuses connections and fallback is off, so a successful look-up proves that the
    // configured server was not needed.
    ClientResolver resolver = client(plain(dead.port()));
    // Odd capitals, to check that local names are recognised whatever their case.
    const auto found = resolve(resolver, "LocalHost");
    ASSERT_TRUE(found.has_value()) << text_of(found);
    EXPECT_TRUE(all_loopback(*found));

    const auto direct = run_async(resolve_host("localhost", 21, plain(dead.port()), {}, {}, hooks));
    ASSERT_TRUE(direct.has_value()) << lookup_error_text(direct.error());
    EXPECT_TRUE(all_loopback(*direct));
}

TEST_F(Unbound, AnswersAreCachedPerClientForTheirTimeToLive) {
    ClientResolver resolver = client(plain(server->tcp_port()));
    // Both names have to be asked while the server runs: the first fills the cache, and the second
    // proves that brief_name can be resolved at all, so its later failure is down to its time to
    // live.
    ASSERT_TRUE(resolve(resolver, kept_name).has_value());
    ASSERT_TRUE(resolve(resolver, brief_name).has_value());
    // From here on, an answer can come only from a cache.
    server->stop();

    EXPECT_EQ(resolve(resolver, kept_name), Addresses{ip("127.0.0.8")});
    EXPECT_FALSE(resolve(resolver, brief_name).has_value());  // a time to live of 0
    // Same settings and same server port as the first client, but a cache of its own, which is
    // empty. The name the first client still answers must fail here.
    ClientResolver other = client(plain(server->tcp_port()));
    EXPECT_FALSE(resolve(other, kept_name).has_value());
}

TEST_F(Unbound, BoundAdapterKeepsOnlyAddressesOfItsFamily) {
    // An adapter with an IPv4 address and no IPv6 one, described by hand, so no real adapter
    // called eth9 is needed. The question to the loopback server still gets through with this
    // binding.
    const AdapterBinding bound =
        AdapterBinding::bound(BoundAdapter{.label = "eth9",
                                           .name = "eth9",
                                           .index = 9,
                                           .ipv4 = asio::ip::make_address_v4("192.0.2.10"),
                                           .ipv6 = std::nullopt});
    ClientResolver resolver = client(plain(server->tcp_port()), {}, bound);
    EXPECT_EQ(resolve(resolver, "mixed.dns.test"), Addresses{ip("127.0.0.6")});
    // This name has only an IPv6 address. Filtering leaves nothing, which must be reported as an
    // error that names the address, not as an empty success.
    const auto six = resolve(resolver, "six.dns.test");
    ASSERT_FALSE(six.has_value());
    EXPECT_EQ(
        six.error().text,
        "2001:db8::7 can't be reached through eth9: it has no address of that kind (IPv4 or IPv6)");
    // A filled route marks the failure as the adapter's, as opposed to the DNS server's.
    EXPECT_TRUE(six.error().route.has_value());
}

TEST_F(Unbound, MissingAdapterFailsBeforeAnyQuestionPinnedNamesIncluded) {
    // The host is pinned and would need no question, so the error shows that the missing adapter
    // is checked before the pinned names.
    ClientResolver resolver =
        make_client_resolver({{"files.test", {ip("127.0.0.7")}}}, 443, plain(server->tcp_port()),
                             {}, AdapterBinding::missing("wlan0"), {}, hooks);
    const auto found = resolve(resolver, "Files.Test");
    ASSERT_FALSE(found.has_value());
    EXPECT_EQ(found.error().text, "the network adapter wlan0 is not connected");
    EXPECT_TRUE(found.error().route.has_value());
}

TEST_F(Unbound, PinnedNamesAreAnsweredWithoutAsking) {
    // Pinned as "Files.Test" and asked as "FILES.test", so the match has to ignore case.
    ClientResolver resolver = make_client_resolver({{"Files.Test", {ip("127.0.0.7")}}}, 443,
                                                   plain(server->tcp_port()), {}, {}, {}, hooks);
    // With the server gone, any attempt to ask it would fail the look-up.
    server->stop();
    EXPECT_EQ(resolve(resolver, "FILES.test"), Addresses{ip("127.0.0.7")});
}

TEST_F(Unbound, FailedSetUpIsKeptForTheClient) {
    ClientResolver resolver = client({.mode = DnsConfig::Https{"http://dns.test/dns-query", {}},
                                      .label = "Test (DNS over HTTPS)",
                                      .fallback = true});
    const std::string expected =
        "Test (DNS over HTTPS): http://dns.test/dns-query: not an https:// address";
    EXPECT_EQ(text_of(resolve(resolver, "a.dns.test")), expected);
    // A second name gives the same text, so the set-up error belongs to the client and not to the
    // first look-up.
    EXPECT_EQ(text_of(resolve(resolver, "mixed.dns.test")), expected);
}

}  // namespace
