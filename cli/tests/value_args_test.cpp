// The --checksum and --dns values: which checksums are taken, the DNS
// services, server lists and https addresses, and what a refusal says.

#include <gtest/gtest.h>

#include <asio/ip/address.hpp>

#include "cli/checksum_arg.h"
#include "cli/dns_arg.h"
#include "engine/dns/dns_provider.h"

namespace harvel::cli {
namespace {

using engine::DnsConfig;
using engine::HashAlgo;
using engine::SocketAddress;

// Feeds option texts to parse_checksum_arg and parse_dns_arg and checks either the parsed value or
// the exact refusal. Tables of cases cover the accepted spellings and the errors, and single tests
// look into the chosen DNS mode. Checksums are built as one repeated digit, since their length and
// label decide the outcome.
std::string hex(std::size_t digits, char digit = 'a') { return std::string(digits, digit); }

TEST(ChecksumArg, AcceptsWhatHashParseReads) {
    struct Case {
        std::string text;
        std::optional<HashAlgo> algo;  // none: refused
    };
    // Without a label the digit count picks the algorithm: 8, 32, 40, 64 or 128. A label must
    // agree with it, so sha1 before 64 digits is refused, and so is a space before the colon. A
    // file name after the digits is ignored, even one with a colon of its own.
    const Case cases[] = {
        {hex(8), HashAlgo::Crc32},
        {hex(32), HashAlgo::Md5},
        {hex(40, 'F'), HashAlgo::Sha1},
        {hex(64), HashAlgo::Sha256},
        {hex(128), HashAlgo::Sha512},
        {"SHA-256:" + hex(64), HashAlgo::Sha256},
        {"sha-1=" + hex(40), HashAlgo::Sha1},
        {"CRC32:" + hex(8), HashAlgo::Crc32},
        {"  sha256=" + hex(64) + "  file.iso", HashAlgo::Sha256},
        {hex(32) + "  c:notes.txt", HashAlgo::Md5},
        {"sha1:" + hex(64), std::nullopt},
        {hex(63), std::nullopt},
        {"blake3:" + hex(64), std::nullopt},
        {"sha256 :" + hex(64), std::nullopt},
        {"sha256:", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto hash = parse_checksum_arg(c.text);
        if (!c.algo) {
            ASSERT_FALSE(hash.has_value()) << c.text;
            EXPECT_EQ(hash.error(), "not a checksum (hex MD5, SHA-1, SHA-256, SHA-512 or CRC32)");
            // A refused case holds no value, so it must not reach the checks below that read one.
            continue;
        }
        ASSERT_TRUE(hash.has_value()) << c.text;
        EXPECT_EQ(hash->algo, *c.algo) << c.text;
    }
}

TEST(DnsArg, SystemServicesAndDohAddresses) {
    struct Case {
        std::string text;
        std::string label;
        std::size_t mode;  // index in DnsConfig::mode
    };
    const Case cases[] = {
        {"system", "", 0},
        {"  SyStEm ", "", 0},
        {"", "", 0},
        {"cloudflare-plain", "Cloudflare (plain)", 1},
        {"google-tls", "Google (tls)", 2},
        {"quad9-https", "Quad9 (https)", 3},
        {"nextdns-tls", "NextDNS (tls)", 2},
        {" https://dns.example/dns-query ", "https://dns.example/dns-query", 3},
        {"https://", "https://", 3},
    };
    for (const Case& c : cases) {
        const auto dns = parse_dns_arg(c.text);
        // The streamed message is evaluated only when the assertion fails, so error() is not
        // called on a result that holds a value.
        ASSERT_TRUE(dns.has_value()) << c.text << ": " << dns.error();
        EXPECT_EQ(dns->mode.index(), c.mode) << c.text;
        EXPECT_EQ(dns->label, c.label) << c.text;
        EXPECT_FALSE(dns->fallback) << c.text;
    }
}

TEST(DnsArg, ServicesAreAskedAsTheTableSays) {
    // The expected URL and TLS name come from the provider table itself; only the count of four
    // servers and the ports are fixed here.
    const engine::DnsProvider& quad9 = *engine::find_dns_provider("quad9");
    const auto doh = parse_dns_arg("quad9-https");
    ASSERT_TRUE(doh.has_value());
    const auto& https = std::get<DnsConfig::Https>(doh->mode);
    EXPECT_EQ(https.url, quad9.doh_url);
    EXPECT_EQ(https.servers.size(), 4u);

    const auto tls = parse_dns_arg("quad9-tls");
    ASSERT_TRUE(tls.has_value());
    const auto& over_tls = std::get<DnsConfig::Tls>(tls->mode);
    EXPECT_EQ(over_tls.tls_name, quad9.tls_name);
    ASSERT_EQ(over_tls.servers.size(), 4u);
    for (const SocketAddress& server : over_tls.servers) EXPECT_EQ(server.port, 853);

    const auto plain = parse_dns_arg("quad9-plain");
    ASSERT_TRUE(plain.has_value());
    for (const SocketAddress& server : std::get<DnsConfig::Plain>(plain->mode).servers) {
        EXPECT_EQ(server.port, 53);
    }
    const auto https_text = parse_dns_arg("https://dns.example/q");
    // An address typed by hand brings no server addresses with it, unlike the named service above
    // with its four.
    EXPECT_TRUE(std::get<DnsConfig::Https>(https_text->mode).servers.empty());
}

TEST(DnsArg, ServerListsKeepTheirOrderAndPorts) {
    // Both separators, a space after the comma, a port of its own and a bracketed IPv6 address in
    // one text. Entries without a port get 53.
    const std::string text = "192.0.2.1, 198.51.100.7:5353;[2001:db8::1]";
    const auto dns = parse_dns_arg(text);
    ASSERT_TRUE(dns.has_value()) << dns.error();
    EXPECT_EQ(dns->label, text);
    EXPECT_FALSE(dns->fallback);
    const std::vector<SocketAddress> expected{
        {asio::ip::make_address("192.0.2.1"), 53},
        {asio::ip::make_address("198.51.100.7"), 5353},
        {asio::ip::make_address("2001:db8::1"), 53},
    };
    EXPECT_EQ(std::get<DnsConfig::Plain>(dns->mode).servers, expected);

    // Without brackets the colons belong to the address: the final 53 is its last group, and the
    // port is the default 53.
    const auto bare_v6 = parse_dns_arg("2001:db8::53");
    ASSERT_TRUE(bare_v6.has_value());
    EXPECT_EQ(std::get<DnsConfig::Plain>(bare_v6->mode).servers,
              (std::vector<SocketAddress>{{asio::ip::make_address("2001:db8::53"), 53}}));

    // A lone separator is not an empty text: it gives a plain list with no servers, not the
    // system's DNS.
    const auto separators = parse_dns_arg(",");
    ASSERT_TRUE(separators.has_value());
    EXPECT_EQ(separators->label, ",");
    EXPECT_TRUE(std::get<DnsConfig::Plain>(separators->mode).servers.empty());
}

TEST(DnsArg, RefusalsSayWhatIsWrong) {
    struct Case {
        std::string text;
        std::string message;
    };
    // Opens with the closing backquote, because the cases put the opening one and the refused text
    // before it.
    const std::string not_dns = "`: not a DNS server's address, a service or an https:// address";
    // The suffix is judged only after a known service in lower case: cloudflare-TLS is refused for
    // `TLS` alone, Cloudflare-tls as a whole. In a list the message names the bad entry, not the
    // full text.
    const Case cases[] = {
        {"cloudflare-TLS", "`TLS`: plain, tls or https"},
        {"cloudflare-", "``: plain, tls or https"},
        {"nextdns-plain", "NextDNS isn't offered as plain"},
        {"Cloudflare-tls", "`Cloudflare-tls" + not_dns},
        {"cloudflare", "`cloudflare" + not_dns},
        {"192.0.2.1, dns.example", "`dns.example" + not_dns},
        {"HTTPS://dns.example/dns-query", "`HTTPS://dns.example/dns-query" + not_dns},
        {"my-dns-tls", "`my-dns-tls" + not_dns},
    };
    for (const Case& c : cases) {
        const auto dns = parse_dns_arg(c.text);
        ASSERT_FALSE(dns.has_value()) << c.text;
        EXPECT_EQ(dns.error(), c.message) << c.text;
    }
}

}  // namespace
}  // namespace harvel::cli
