// How a proxy script's answer text becomes the ways to connect, and what
// the script is told about a request address.
#include <gtest/gtest.h>

#include "engine/pac/pac_address.h"
#include "engine/pac/pac_proxy.h"
#include "engine/tests/rig/pac.h"

namespace harvel::engine {
namespace {

using test::pac_text;
using test::url_of;

// The parsed list is compared as one joined text, so a missing, extra or reordered entry fails a
// case just as a wrong address does.
TEST(PacAnswer, PiecesBecomeEntriesInOrder) {
    struct Case {
        const char* answer;
        const char* entries;
    };
    const Case cases[] = {
        {"PROXY 10.0.0.1:3128; DIRECT", "http://10.0.0.1:3128; DIRECT"},
        {"proxy 10.0.0.1:3128; direct", "http://10.0.0.1:3128; DIRECT"},
        {"SOCKS 10.0.0.1:1080", "socks5://10.0.0.1:1080"},
        {"SOCKS5 10.0.0.1:1080", "socks5://10.0.0.1:1080"},
        {"SOCKS4 10.0.0.1:1080", "socks4://10.0.0.1:1080"},
        {"HTTP a.test:80;HTTPS b.test:443", "http://a.test:80; https://b.test:443"},
        {"\tPROXY   a.test:1 extra words ;", "http://a.test:1"},
        {"DIRECT ignored.test:1", "DIRECT"},
        // Only ";" separates: the comma stays in the address.
        {"PROXY 10.0.0.1:1, PROXY 10.0.0.2:2", "http://10.0.0.1:1,"},
        {"FOO 10.0.0.1:1; HTTPS 10.0.0.2:443", "https://10.0.0.2:443"},
        // Nothing usable is a direct connection, never an empty list.
        {"", "DIRECT"},
        {" ; ;", "DIRECT"},
        {"PROXY", "DIRECT"},
        {"FOO 10.0.0.1:1", "DIRECT"},
        {"null", "DIRECT"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pac_text(parse_pac_result(c.answer)), c.entries) << c.answer;
    }
}

// For https the path, query and fragment are cut down to "/", while user info and port stay; http
// and ftp addresses keep their path, and http its query. The host comes without a port, in lower
// case, and an IPv6 host keeps its brackets.
TEST(PacAnswer, ScriptSeesHttpsAddressesOnlyUpToTheirOrigin) {
    struct Case {
        const char* address;
        const char* url;
        const char* host;
    };
    const Case cases[] = {
        {"https://user:pw@Files.Example.com:8443/a/b?q=1#part",
         "https://user:pw@files.example.com:8443/", "files.example.com"},
        {"https://files.example.com", "https://files.example.com/", "files.example.com"},
        {"http://www.example.com/a/b?q=1", "http://www.example.com/a/b?q=1", "www.example.com"},
        {"ftp://ftp.example.com/pub/f.iso", "ftp://ftp.example.com/pub/f.iso", "ftp.example.com"},
        {"http://[::1]:8080/x", "http://[::1]:8080/x", "[::1]"},
    };
    for (const Case& c : cases) {
        const PacAddress seen = pac_address(url_of(c.address));
        EXPECT_EQ(seen.url, c.url) << c.address;
        EXPECT_EQ(seen.host, c.host) << c.address;
    }
}

}  // namespace
}  // namespace harvel::engine
