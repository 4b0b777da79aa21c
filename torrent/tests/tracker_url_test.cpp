// Which trackers may be contacted: schemes, the refuse-UDP switch, local
// host names and every local address range, IPv4 in the URL Standard's
// forms (checked against Node's URL for http) and IPv6 with its embedded
// IPv4 forms.

#include "torrent/trackers/tracker_url.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "testing/node_urls.h"

namespace harvel::torrent {
namespace {

// Checks the two decisions about contacting a tracker: tracker_url_ok judges a whole address, and
// is_public_address judges a numeric IPv4 or IPv6 address. The URL tests cover schemes, host names
// and unusual spellings of numeric hosts, in http and udp form. The range test skips URLs and
// passes parsed addresses directly, so that both ends of each range can be tried.
TEST(TrackerUrl, SchemesAndTheUdpSwitch) {
    struct Case {
        std::string_view address;
        bool ok;
        bool ok_refusing_udp;
    };
    const Case cases[] = {
        {"http://tracker.example.org/announce", true, true},
        {"https://tracker.example.org:8443/a?b=c", true, true},
        {"udp://tracker.example.org:6969/announce", true, false},
        {"  HTTP://Tracker.Example.ORG/announce\u3000", true, true},
        {"UDP://tracker.example.org:80", true, false},
        {"http://user:pw@tracker.example.org:1/x", true, true},
        {"ftp://tracker.example.org/announce", false, false},
        {"wss://tracker.example.org/announce", false, false},
        {"tracker.example.org", false, false},
        {"tracker.example.org/announce", false, false},
        {"not a url", false, false},
        {"", false, false},
        {"http:///announce", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.address));
        EXPECT_EQ(tracker_url_ok(c.address, false), c.ok);
        EXPECT_EQ(tracker_url_ok(c.address, true), c.ok_refusing_udp);
    }
}

// Each host in both forms, with the switch off: refused or accepted alike.
TEST(TrackerUrl, LocalHostsAreRefusedInHttpAndUdpForms) {
    const std::string_view refused[] = {
        "localhost", "LocalHost", "localhost.", "a.localhost", "printer.local", "printer.LOCAL.", "127.0.0.1",
        "127.1", "0x7f.1", "2130706433", "0177.0.0.1", "10.1.2.3", "172.16.0.1", "172.31.255.255",
        "192.168.1.1", "169.254.1.1", "100.64.0.1", "0.0.0.0", "224.0.0.1", "255.255.255.255", "192.0.0.1",
        "198.18.0.1", "[::1]", "[::]", "[fe80::1]", "[fd00::1]", "[ff02::1]", "[::ffff:192.168.0.1]",
        "[::127.0.0.1]", "[64:ff9b::a00:1]",
    };
    const std::string_view accepted[] = {
        "172.32.0.1", "192.169.0.1", "100.128.0.1", "198.20.0.1", "192.0.2.1", "198.51.100.7", "203.0.113.9",
        "[2001:db8::1]", "[::ffff:8.8.8.8]", "local", "mylocal", "box.localdomain", "tracker.example.org",
    };
    for (const std::string_view scheme : {"http://", "udp://"}) {
        for (const std::string_view host : refused) {
            EXPECT_FALSE(tracker_url_ok(std::string(scheme) + std::string(host) + ":6969/announce", false))
                << scheme << host;
        }
        for (const std::string_view host : accepted) {
            EXPECT_TRUE(tracker_url_ok(std::string(scheme) + std::string(host) + ":6969/announce", false))
                << scheme << host;
        }
    }
}

// Node reads an http host the URL Standard's way; our answer for the
// written form must be the answer for the address Node makes of it, in
// both schemes (udp's host is read with the same IPv4 parser).
TEST(TrackerUrl, Ipv4FormsAgreeWithNodesUrl) {
    // A short form lets its last part fill the remaining bytes: in 192.168.257 the 257 covers two
    // bytes, 1 * 256 + 1, giving 192.168.1.1. The list mixes local and public addresses, so a
    // parser that refused every odd spelling would fail as well: 134744072 is 8.8.8.8.
    const std::string forms[] = {"127.1", "0x7f.0.0.1", "0X7F.1", "2130706433", "017700000001", "0177.1",
                                 "10.1", "192.168.257", "8.8.8.8.", "134744072", "0x08080808", "100.127.255.255",
                                 "1.2.3.0x4"};
    std::vector<std::string> texts;
    for (const std::string& form : forms) texts.push_back("http://" + form + "/announce");
    const auto hrefs = testing::node_url_hrefs(texts);
    ASSERT_TRUE(hrefs) << hrefs.error();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        ASSERT_TRUE((*hrefs)[i]);
        // The expected answer comes from our own check of Node's plain dotted form, so this proves
        // agreement between spellings, while the other tests fix which addresses are local. The
        // udp form reuses it because the URL Standard reads numeric hosts as IPv4 only for special
        // schemes, and udp is not one.
        const bool expected = tracker_url_ok(*(*hrefs)[i], false);
        EXPECT_EQ(tracker_url_ok(texts[i], false), expected);
        EXPECT_EQ(tracker_url_ok("udp://" + forms[i] + ":80/announce", false), expected);
    }
}

std::uint32_t ipv4(const char* text) {
    in_addr address{};
    EXPECT_EQ(inet_pton(AF_INET, text, &address), 1) << text;
    return ntohl(address.s_addr);
}

Ipv6Address ipv6(const char* text) {
    Ipv6Address bytes{};
    // The 16 bytes stay in network order, first group first: fe80::1 starts with 0xFE, 0x80.
    EXPECT_EQ(inet_pton(AF_INET6, text, bytes.data()), 1) << text;
    return bytes;
}

TEST(TrackerUrl, EachLocalRangeFromItsFirstToItsLastAddress) {
    struct Range {
        const char* first;
        const char* last;
        const char* outside;
    };
    const Range ranges[] = {
        {"0.0.0.0", "0.255.255.255", "1.0.0.0"},         {"10.0.0.0", "10.255.255.255", "11.0.0.0"},
        {"100.64.0.0", "100.127.255.255", "100.63.255.255"}, {"127.0.0.0", "127.255.255.255", "128.0.0.0"},
        {"169.254.0.0", "169.254.255.255", "169.255.0.0"}, {"172.16.0.0", "172.31.255.255", "172.15.255.255"},
        {"192.0.0.0", "192.0.0.255", "192.0.1.0"},       {"192.168.0.0", "192.168.255.255", "192.169.0.0"},
        {"198.18.0.0", "198.19.255.255", "198.17.255.255"}, {"224.0.0.0", "239.255.255.255", "223.255.255.255"},
        {"240.0.0.0", "255.255.255.255", "192.0.2.0"},
    };
    for (const Range& range : ranges) {
        EXPECT_FALSE(is_public_address(ipv4(range.first))) << range.first;
        EXPECT_FALSE(is_public_address(ipv4(range.last))) << range.last;
        EXPECT_TRUE(is_public_address(ipv4(range.outside))) << range.outside;
    }
    struct V6 {
        const char* address;
        bool is_public;
    };
    const V6 v6[] = {
        {"::", false},          {"::1", false},         {"::2", false},            {"::8.8.8.8", true},
        {"::10.0.0.1", false},  {"64:ff9b::808:808", true}, {"64:ff9b::7f00:1", false}, {"ff00::", false},
        {"ffff::1", false},     {"fc00::", false},      {"fdff:ffff::1", false},   {"fe80::", false},
        {"febf:ffff::1", false}, {"fec0::1", true},     {"::ffff:10.0.0.1", false}, {"::ffff:1.1.1.1", true},
        {"2001:db8::1", true},  {"2a00:1450::1", true}, {"fbff::1", true},
    };
    for (const V6& c : v6) EXPECT_EQ(is_public_address(ipv6(c.address)), c.is_public) << c.address;
}

}  // namespace
}  // namespace harvel::torrent
