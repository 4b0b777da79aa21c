// Building a resolver from a DNS choice: servers kept by the adapter and in
// order, what an https:// address gives, failures, and look-up deadlines.

#include <gtest/gtest.h>

#include "engine/dns/build_resolver.h"
#include "engine/dns/client_resolver.h"
#include "engine/tests/rig/basics.h"
#include "engine/tests/rig/dns.h"
#include "engine/tls/client_config.h"

using namespace harvel::engine;
using harvel::engine::test::ip;
using harvel::engine::test::bound_ipv4;
using harvel::engine::test::run_async;

namespace {

// Never asked: the set-up only needs one to exist.
DnsHooks with_doh() {
    DnsHooks hooks;
    hooks.doh_exchange = [](DohRequest) -> asio::awaitable<std::expected<DohAnswer, std::string>> {
        co_return std::unexpected(std::string("not used"));
    };
    return hooks;
}

std::expected<DnsResolver, LookupError> build(DnsConfig config, AdapterBinding binding = {},
                                              std::vector<DerCertificate> roots = {}) {
    // Runs the coroutine to its end, so the tests can treat set-up as an ordinary call. The DoH
    // hook is passed for every kind of choice, also where it plays no part.
    return run_async(
        build_resolver(std::move(config), std::move(roots), std::move(binding), with_doh()));
}

std::string failure_text(const std::expected<DnsResolver, LookupError>& built) {
    // Success becomes the word "built", so comparing with an expected failure prints a readable
    // difference instead of reading an error that isn't there.
    return built ? "built" : lookup_error_text(built.error());
}

TEST(DnsSetup, StreamServersAreFilteredByTheAdapterAndIpv4ComesFirst) {
    const DnsConfig plain{
        .mode = DnsConfig::Plain{{{ip("192.0.2.1"), 53}, {ip("2001:db8::1"), 53}}}, .label = "L"};
    // The IPv4-only adapter removes the IPv6 server during set-up, and the resolver is built with
    // what is left. Plain servers come out with the Tcp transport and with neither a TLS name nor
    // a path.
    const auto bound = build(plain, bound_ipv4());
    ASSERT_TRUE(bound.has_value()) << failure_text(bound);
    EXPECT_EQ(bound->servers(),
              (std::vector<NameServer>{{ip("192.0.2.1"), DnsTransport::Tcp, 53, "", ""}}));

    const DnsConfig tls{.mode = DnsConfig::Tls{"dns.test",
                                               {{ip("2001:db8::1"), 853},
                                                {ip("192.0.2.1"), 853},
                                                {ip("2001:db8::2"), 8853},
                                                {ip("192.0.2.2"), 853}}},
                        .label = "L"};
    // Without a binding all four servers stay. IPv4 moves to the front, and within each family the
    // given order holds. Each port travels with its address: 8853 is still with 2001:db8::2 at the
    // end.
    const auto ordered = build(tls);
    ASSERT_TRUE(ordered.has_value()) << failure_text(ordered);
    std::vector<std::string> order;
    for (const NameServer& server : ordered->servers()) {
        EXPECT_EQ(server.transport, DnsTransport::Tls);
        EXPECT_EQ(server.tls_name, "dns.test");
        order.push_back(server.ip.to_string() + "@" + std::to_string(server.port));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"192.0.2.1@853", "192.0.2.2@853", "2001:db8::1@853",
                                               "2001:db8::2@8853"}));
}

TEST(DnsSetup, HttpsAddressGivesPortPathAndCertificateName) {
    struct Case {
        std::string url;
        std::vector<asio::ip::address> servers;
        std::vector<NameServer> expected;
    };
    const std::vector<Case> cases = {
        {"https://192.0.2.7:8443/q",
         {ip("192.0.2.99"), ip("192.0.2.98")},
         {{ip("192.0.2.7"), DnsTransport::Https, 8443, "192.0.2.7", "/q"}}},
        {"https://doh.test/dns-query?x=1#part",
         {ip("2001:db8::5"), ip("192.0.2.5")},
         {{ip("192.0.2.5"), DnsTransport::Https, 443, "doh.test", "/dns-query"},
          {ip("2001:db8::5"), DnsTransport::Https, 443, "doh.test", "/dns-query"}}},
        {"https://[2001:db8::9]",
         {},
         {{ip("2001:db8::9"), DnsTransport::Https, 443, "2001:db8::9", "/"}}},
        // No servers given: the host is asked of the system's resolver once.
        {"https://localhost:8443/dns-query",
         {},
         {{ip("127.0.0.1"), DnsTransport::Https, 8443, "localhost", "/dns-query"}}},
    };
    for (const Case& c : cases) {
        const auto built =
            build(DnsConfig{.mode = DnsConfig::Https{c.url, c.servers}, .label = "L"});
        ASSERT_TRUE(built.has_value()) << c.url << ": " << failure_text(built);
        std::vector<NameServer> servers = built->servers();
        // Some machines also map localhost to ::1. Dropping IPv6 for this case keeps the expected
        // list the same on both kinds; the other cases are compared whole.
        if (c.url.find("localhost") != std::string::npos)
            std::erase_if(servers, [](const auto& s) { return s.ip.is_v6(); });
        EXPECT_EQ(servers, c.expected) << c.url;
    }
}

TEST(DnsSetup, FailuresNameTheChoice) {
    const DnsConfig v6_only{.mode = DnsConfig::Plain{{{ip("2001:db8::1"), 53}}},
                            .label = "Quad9 (plain DNS)"};
    const DnsConfig none{.mode = DnsConfig::Tls{"dns.test", {}},
                         .label = "your DNS (DNS over TLS)"};
    struct Case {
        DnsConfig config;
        AdapterBinding binding;
        std::string text;
    };
    // Most texts open with the choice's label, and a bad URL is quoted between label and reason. A
    // missing adapter is the exception: its sentence stands alone, since no choice of DNS would
    // help. The same IPv6-only choice gives two different failures, depending on whether the
    // adapter lacks that address kind or is absent.
    const std::vector<Case> cases = {
        {v6_only, bound_ipv4(),
         "Quad9 (plain DNS): none of its servers can be reached through eth9 (192.0.2.10): it has "
         "no address of their kind (IPv4 or IPv6)"},
        {v6_only, AdapterBinding::missing("wlan0"), "the network adapter wlan0 is not connected"},
        {none, {}, "your DNS (DNS over TLS): no server given"},
        {{.mode = DnsConfig::Https{"http://doh.test/dns-query", {ip("192.0.2.1")}}, .label = "D"},
         {},
         "D: http://doh.test/dns-query: not an https:// address"},
        {{.mode = DnsConfig::System{}, .label = ""},
         {},
         ": the system's DNS is not asked through the DNS resolver"},
    };
    for (const Case& c : cases) EXPECT_EQ(failure_text(build(c.config, c.binding)), c.text);

    // Just the label and the quoted URL are fixed here; the wording of the reason after them is
    // left open.
    const auto unparsable = build({.mode = DnsConfig::Https{"https://", {}}, .label = "D"});
    EXPECT_TRUE(failure_text(unparsable).starts_with("D: https://: ")) << failure_text(unparsable);
}

TEST(DnsSetup, HttpsBuildsUnderAMissingAdapter) {
    // Unlike plain DNS, a DNS-over-HTTPS choice is set up although the adapter is missing, and it
    // keeps both servers, the IPv6 one included. The missing adapter has to show itself later,
    // when a connection is made.
    const auto built =
        build({.mode = DnsConfig::Https{"https://doh.test/q", {ip("2001:db8::1"), ip("192.0.2.1")}},
               .label = "D"},
              AdapterBinding::missing("wlan0"));
    ASSERT_TRUE(built.has_value()) << failure_text(built);
    EXPECT_EQ(built->servers().size(), 2u);
}

TEST(DnsSetup, UnusableExtraRootsFailEvenPlainDnsUnlessNoServerIsLeft) {
    const std::vector<DerCertificate> broken{{0x30, 0x03, 0x01}};
    // Asking for the TLS configuration directly gives the exact reason to expect, so the test
    // follows its wording. The assertion must come first, as reading error() from a success is
    // undefined.
    const auto expected = tls_client_config(broken);
    ASSERT_FALSE(expected.has_value());

    const DnsConfig plain{.mode = DnsConfig::Plain{{{ip("192.0.2.1"), 53}}}, .label = "L"};
    // Plain DNS makes no TLS connection, yet the extra roots are still checked and fail the whole
    // set-up.
    EXPECT_EQ(failure_text(build(plain, {}, broken)), "L: " + expected.error().text);
    // The servers are checked before the roots: with both at fault, the empty list is what gets
    // reported. Swapping the two checks would change this text.
    const DnsConfig empty{.mode = DnsConfig::Plain{{}}, .label = "L"};
    EXPECT_EQ(failure_text(build(empty, {}, broken)), "L: no server given");
}

TEST(ClientResolvers, DeadlineIsNineTenthsOfTheConnectTimeOutAndPinnedNamesAreLowerCased) {
    using namespace std::chrono_literals;
    const auto resolver =
        make_client_resolver({{"Files.Test", {ip("192.0.2.1")}}, {"FILES.test", {ip("192.0.2.2")}}},
                             8080, {}, {}, {}, 10s);
    // Nine tenths of 10 s is 9 s, so the look-up gives up before the connect time-out runs out.
    EXPECT_EQ(resolver.deadline(), std::chrono::nanoseconds(9s));
    EXPECT_EQ(resolver.pinned().size(), 1u);
    EXPECT_EQ(resolver.pinned().at("files.test"), std::vector{ip("192.0.2.2")});
    EXPECT_EQ(resolver.port(), 8080);

    // 3 s gives a deadline of 2.7 s. The text keeps one decimal even for whole seconds, as "9.0 s"
    // shows next.
    EXPECT_EQ(no_answer_text(*make_client_resolver({}, 443, {}, {}, {}, 3s).deadline()),
              "no answer in 2.7 s");
    EXPECT_EQ(no_answer_text(9s), "no answer in 9.0 s");
    // No connect time-out means no deadline at all, which is not the same as a deadline of zero.
    EXPECT_FALSE(make_client_resolver({}, 443, {}, {}, {}, std::nullopt).deadline().has_value());
    const auto shared = client_resolver_for_clients({}, {});
    EXPECT_EQ(shared->port(), 443);
    EXPECT_FALSE(shared->deadline().has_value());
}

}  // namespace
