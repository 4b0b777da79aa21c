// Which lines of a post become links, and which hosts count as this
// computer or its network.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "cnl/links.h"

namespace harvel::cnl {
namespace {

using ::testing::ElementsAre;

// Each link goes through the URL parser first and the verdict is on the host it leaves, so upper
// case and odd number forms are already settled: 2130706433 and 0x7f.1 both arrive as 127.0.0.1.
TEST(LocalHosts, HostsAreJudgedAsTheParserLeavesThem) {
    struct Case {
        const char* link;
        bool local;
    };
    const Case cases[] = {
        {"http://localhost:8080/x", true},
        {"http://LOCALHOST./x", true},
        {"http://nas/share", true},
        {"https://printer.lan/", true},
        {"https://box.local./", true},
        {"https://a.b.internal/", true},
        {"https://router.home.arpa/", true},
        {"https://dev.localhost/", true},
        {"https://files.intranet/", true},
        {"http://[fe80::1]/", true},
        {"http://[::ffff:10.0.0.1]/", true},
        {"http://[::10.0.0.1]/", true},
        {"http://[64:ff9b::c0a8:101]/", true},
        {"http://[::1]/", true},
        {"http://[::]/", true},
        {"http://[fd00::5]/", true},
        {"http://[ff02::1]/", true},
        {"http://2130706433/", true},
        {"http://0x7f.1/", true},
        {"http://127.0.0.1/", true},
        {"http://0.0.0.0/", true},
        {"http://100.64.0.1/", true},
        {"http://169.254.1.1/", true},
        {"http://172.31.255.255/", true},
        {"http://192.0.0.8/", true},
        {"http://192.168.1.5/x", true},
        {"http://198.19.0.1/", true},
        {"http://224.0.0.1/", true},
        {"http://255.255.255.255/", true},
        {"ftp://10.1.2.3/f", true},
        {"http://192.0.2.1/", false},
        {"http://198.51.100.7/", false},
        {"http://203.0.113.9/", false},
        {"http://172.32.0.1/", false},
        {"http://100.128.0.1/", false},
        {"http://a.localx.example/", false},
        {"http://local.example/", false},
        {"http://[2001:db8::1]/", false},
        {"http://[::ffff:8.8.8.8]/", false},
        {"http://[fec0::1]/", false},
        {"https://files.example./x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        const auto url = engine::parse_whatwg_url(c.link);
        ASSERT_TRUE(url);
        EXPECT_EQ(is_local_host(*url), c.local);
    }
}

TEST(LinksFromText, LinesAreSplitTrimmedFilteredAndMadeUnique) {
    struct Case {
        std::string_view text;
        std::vector<std::string> links;
        std::size_t left_out;
    };
    // The length of 26 is 3 bytes of blank, 18 of address, 2 of blank and 3 zeros; it has to be
    // given, since the literal would otherwise end at the first zero.
    const Case cases[] = {
        {"http://a.example/1\r\nhttp://a.example/1\r\n  https://b.example/2 \t",
         {"http://a.example/1", "https://b.example/2"}, 0},
        // Kept as written, not as the parser writes it.
        {"HTTP://A.Example:80/%7e/../x", {"HTTP://A.Example:80/%7e/../x"}, 0},
        // Case differs: two links.
        {"https://a.example/X\nhttps://a.example/x", {"https://a.example/X", "https://a.example/x"}, 0},
        {"mailto:a@b.example\nfile:///etc/passwd\njavascript:alert(1)\nnot a link\n\n", {}, 0},
        {"ftp://files.example/f\rws://a.example/", {"ftp://files.example/f"}, 0},
        // The zero fill of an encrypted list and Unicode blanks.
        {std::string_view("\xE3\x80\x80https://a.example/\xC2\xA0\0\0\0", 26), {"https://a.example/"}, 0},
        {"http://nas/a\nhttp://nas/a\nhttp://192.168.0.1/\nhttps://a.example/", {"https://a.example/"}, 3},
        // Bytes that were not UTF-8 became U+FFFD; the lines around still count.
        {"https://a.example/1\n\xEF\xBF\xBD\xEF\xBF\xBD\nhttps://a.example/\xEF\xBF\xBD",
         {"https://a.example/1", "https://a.example/\xEF\xBF\xBD"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        const LinkList list = links_from_text(c.text);
        EXPECT_EQ(list.links, c.links);
        EXPECT_EQ(list.left_out, c.left_out);
    }
}

TEST(CnlLinks, ANameThatResolvesHereIsLeftOutAndEachHostIsLookedUpOnce) {
    // One local address among several is enough to drop a host, as with both.example, and an
    // IPv4-mapped one counts too. A host missing from this map gets no addresses and its link
    // stays.
    const std::map<std::string, std::vector<std::string>> answers{
        {"public.example", {"93.184.216.34"}},
        {"127.0.0.1.nip.io", {"127.0.0.1"}},
        {"both.example", {"2606:2800:220:1::248", "10.1.2.3"}},
        {"mapped.example", {"::ffff:192.168.1.1"}},
        {"v6.example", {"2606:2800:220:1::248"}},
    };
    // Filled by the lookup below, to show afterwards that the two public.example links cost one
    // lookup.
    std::map<std::string, int> asked;
    const HostAddresses addresses = [&](const std::string& host) {
        ++asked[host];
        std::vector<asio::ip::address> found;
        if (const auto answer = answers.find(host); answer != answers.end()) {
            for (const std::string& text : answer->second) found.push_back(asio::ip::make_address(text));
        }
        return found;
    };
    LinkList list = links_from_text(
        "https://public.example/a\nhttp://127.0.0.1.nip.io:8080/b\nhttps://both.example/c\n"
        "https://mapped.example/d\nhttps://v6.example/e\nhttps://unknown.example/f\nhttps://public.example/g\n"
        "http://192.168.0.1/");
    // The literal address is dropped from the text alone, before any lookup.
    EXPECT_EQ(list.left_out, 1u);
    leave_out_local_addresses(list, addresses);
    EXPECT_EQ(list.links, (std::vector<std::string>{"https://public.example/a", "https://v6.example/e",
                                                    "https://unknown.example/f", "https://public.example/g"}));
    // The one from the text step plus 127.0.0.1.nip.io, both.example and mapped.example.
    EXPECT_EQ(list.left_out, 4u);
    for (const auto& [host, times] : asked) EXPECT_EQ(times, 1) << host;
    EXPECT_EQ(asked.size(), 6u);
}

}  // namespace
}  // namespace harvel::cnl
