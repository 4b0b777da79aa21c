// The DNS services a user can pick: the table of five, NextDNS's id and its
// missing plain DNS, ports per protocol, and the server lists users type.

#include <gtest/gtest.h>

#include "engine/dns/dns_config.h"
#include "engine/dns/dns_provider.h"
#include "engine/dns/dns_servers.h"
#include "engine/tests/rig/basics.h"

using namespace harvel::engine;
using harvel::engine::test::ip;

namespace {

// Checks the table of DNS services through exact lookup, the choice of protocol and the servers
// and names built from a row, then the parsing of typed server lists on its own. Tests that need a
// known service get it from here by id; the reference points at the row that find_dns_provider
// found, so nothing is copied. The expected values are literal, so a change to the table's order,
// addresses or URLs has to be repeated in these tests.
const DnsProvider& row(std::string_view id) {
    const DnsProvider* found = find_dns_provider(id);
    EXPECT_NE(found, nullptr) << id;
    return *found;
}

TEST(DnsProviders, TableHasFiveRowsInOrderWithTwoIpv4ThenTwoIpv6) {
    const std::vector<std::string_view> ids{"cloudflare", "google", "quad9", "adguard", "nextdns"};
    // Stops the test on a different count, because the loop indexes the table by the positions in
    // ids.
    ASSERT_EQ(dns_providers().size(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const DnsProvider& provider = dns_providers()[i];
        EXPECT_EQ(provider.id, ids[i]);
        for (std::size_t a = 0; a < 4; ++a) {
            // make_address throws on text that is no address, so a mistyped table entry fails here
            // before its family is compared.
            const auto address = asio::ip::make_address(std::string(provider.addresses[a]));
            EXPECT_EQ(address.is_v4(), a < 2) << provider.id << " " << provider.addresses[a];
        }
        EXPECT_TRUE(provider.doh_url.starts_with("https://")) << provider.id;
        // Compares two truths, so it also demands that the nextdns URL does not end in /dns-query:
        // its path is where the configuration id goes.
        EXPECT_EQ(provider.doh_url.ends_with("/dns-query"), provider.id != "nextdns");
    }
}

TEST(DnsProviders, FoundByExactIdOnly) {
    // Compares pointers: the lookup must return the table's own row, here the third, and not an
    // equal one.
    EXPECT_EQ(find_dns_provider("quad9"), &dns_providers()[2]);
    EXPECT_EQ(find_dns_provider("Quad9"), nullptr);
    EXPECT_EQ(find_dns_provider(" quad9"), nullptr);
    EXPECT_EQ(find_dns_provider(""), nullptr);
}

TEST(DnsProviders, NextDnsIsNotOfferedAsPlainDns) {
    struct Case {
        std::string_view id;
        DnsProtocol protocol;
        bool offered;
    };
    const Case cases[] = {
        {"nextdns", DnsProtocol::Plain, false}, {"nextdns", DnsProtocol::Tls, true},
        {"nextdns", DnsProtocol::Https, true},  {"adguard", DnsProtocol::Plain, true},
        {"google", DnsProtocol::Https, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(row(c.id).offers(c.protocol), c.offered) << c.id;
    }
}

TEST(DnsProviders, NextDnsIdIsBlankOrSixHexCharacters) {
    struct Case {
        std::string_view text;
        bool valid;
    };
    // Blanks around the id are dropped before the six characters are counted, but "ab cd1" fails
    // on its inner blank although it is six long. Nothing but blanks passes, since the id is
    // optional.
    const Case cases[] = {
        {"", true},       {"   ", true},     {" A0b1C2 ", true}, {"abcdef", true},
        {"abcde", false}, {"abcdeg", false}, {"abcdef0", false}, {"ab cd1", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_nextdns_id(c.text), c.valid) << "'" << c.text << "'";
}

TEST(DnsProviders, RowBecomesChoiceWithPortsPerProtocol) {
    const DnsProvider& google = row("google");
    const DnsConfig plain = DnsConfig::from_provider(google, DnsProtocol::Plain, "", true, "G");
    // std::get throws when mode holds another alternative, so this also checks that the protocol
    // picked the right one.
    const auto& servers = std::get<DnsConfig::Plain>(plain.mode).servers;
    const std::vector<SocketAddress> expected{{ip("8.8.8.8"), 53},
                                              {ip("8.8.4.4"), 53},
                                              {ip("2001:4860:4860::8888"), 53},
                                              {ip("2001:4860:4860::8844"), 53}};
    EXPECT_EQ(servers, expected);
    EXPECT_EQ(plain.label, "G");
    EXPECT_TRUE(plain.fallback);

    const DnsConfig tls = DnsConfig::from_provider(google, DnsProtocol::Tls, "", false, "G");
    const auto& over_tls = std::get<DnsConfig::Tls>(tls.mode);
    EXPECT_EQ(over_tls.tls_name, "dns.google");
    ASSERT_EQ(over_tls.servers.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        // Same addresses in the same order as for plain DNS; only the port changes, from 53 to
        // 853.
        EXPECT_EQ(over_tls.servers[i], (SocketAddress{expected[i].ip, 853}));
    }

    const DnsConfig https = DnsConfig::from_provider(google, DnsProtocol::Https, "", false, "G");
    const auto& over_https = std::get<DnsConfig::Https>(https.mode);
    EXPECT_EQ(over_https.url, "https://dns.google/dns-query");
    EXPECT_EQ(over_https.servers.size(), 4u);
    // For HTTPS the servers are bare addresses without a port, unlike the two protocols above.
    EXPECT_EQ(over_https.servers[0], ip("8.8.8.8"));
}

TEST(DnsProviders, ConfigurationIdCountsForNextDnsOnly) {
    const DnsProvider& nextdns = row("nextdns");
    struct Case {
        std::string_view id;
        std::string tls_name;
        std::string url;
    };
    // The trimmed id becomes a host label for TLS and a path for HTTPS. A blank one must leave
    // neither a leading dot nor a trailing slash.
    const Case cases[] = {
        {"  ab12cd ", "ab12cd.dns.nextdns.io", "https://dns.nextdns.io/ab12cd"},
        {"", "dns.nextdns.io", "https://dns.nextdns.io"},
        {"   ", "dns.nextdns.io", "https://dns.nextdns.io"},
    };
    for (const Case& c : cases) {
        const DnsConfig tls = DnsConfig::from_provider(nextdns, DnsProtocol::Tls, c.id, false, "");
        EXPECT_EQ(std::get<DnsConfig::Tls>(tls.mode).tls_name, c.tls_name);
        const DnsConfig https =
            DnsConfig::from_provider(nextdns, DnsProtocol::Https, c.id, false, "");
        EXPECT_EQ(std::get<DnsConfig::Https>(https.mode).url, c.url);
    }
    // The id is well formed, so it is the provider that makes it ignored.
    const DnsConfig other =
        DnsConfig::from_provider(row("cloudflare"), DnsProtocol::Https, "ab12cd", false, "");
    EXPECT_EQ(std::get<DnsConfig::Https>(other.mode).url, "https://cloudflare-dns.com/dns-query");
}

TEST(DnsServers, TypedListsParseOrNameTheBadPiece) {
    struct Case {
        std::string_view text;
        std::uint16_t default_port;
        std::vector<SocketAddress> servers;
        std::string bad;  // the piece reported, when the parse fails
    };
    // The default port fills in only where a piece names none: in the first list 5353 stays and
    // the others get 853. An IPv6 address needs brackets to carry a port, and brackets around IPv4
    // are refused. Port 99999 is above 65535. One bad piece fails the whole list, even after a
    // good one, while a list of nothing but separators parses as empty.
    const std::vector<Case> cases = {
        {"192.0.2.1, 192.0.2.2;[2001:db8::1]\t198.51.100.7:5353",
         853,
         {{ip("192.0.2.1"), 853},
          {ip("192.0.2.2"), 853},
          {ip("2001:db8::1"), 853},
          {ip("198.51.100.7"), 5353}},
         ""},
        {"[2001:db8::2]:5300\n2001:db8::3",
         53,
         {{ip("2001:db8::2"), 5300}, {ip("2001:db8::3"), 53}},
         ""},
        {"192.0.2.1 resolver", 53, {}, "resolver"},
        {"192.0.2.1:99999", 53, {}, "192.0.2.1:99999"},
        {"[192.0.2.1]:53", 53, {}, "[192.0.2.1]:53"},
        {" , ;\t\n  ", 53, {}, ""},
        {"", 0, {}, ""},
    };
    for (const Case& c : cases) {
        const auto parsed = parse_dns_servers(c.text, c.default_port);
        // An empty bad marks a list that must parse, which keeps the empty results apart from
        // failures.
        if (c.bad.empty()) {
            ASSERT_TRUE(parsed.has_value()) << c.text << ": " << parsed.error();
            EXPECT_EQ(*parsed, c.servers) << c.text;
        } else {
            ASSERT_FALSE(parsed.has_value()) << c.text;
            EXPECT_EQ(parsed.error(), c.bad);
        }
    }
}

}  // namespace
