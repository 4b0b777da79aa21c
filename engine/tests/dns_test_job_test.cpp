// Trying a DNS choice against unbound on loopback: the answer as the
// servers gave it, each failure with its text, and nothing borrowed from
// the system's resolver or from an earlier run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "engine/dns/doh_over_http.h"
#include "engine/dns/server_test.h"
#include "engine/tests/rig/basics.h"
#include "engine/tests/rig/dns.h"
#include "engine/tests/rig/loopback_port.h"
#include "i18n/tr.h"
#include "i18n/ui_locale.h"
#include "testing/unbound_fixture.h"

using namespace harvel::engine;
using harvel::engine::test::bound_ipv4;
using harvel::engine::test::ip;
using harvel::engine::test::LoopbackPort;
using harvel::engine::test::run_async;
using harvel::testing::UnboundServer;

namespace {

using Addresses = std::vector<asio::ip::address>;
using namespace std::chrono_literals;

std::string text_of(const DnsTestResult& result) {
    // Lets a failed assertion print the reason; error() is read just when there is one.
    return result ? "answered" : lookup_error_text(result.error());
}

// GoogleTest makes a new fixture for each test, so each has its own unbound server and hooks, and
// stopping the server in one test can't disturb the next.
class DnsServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // kept_name joins the shared test zone with an hour to live, long enough for an answer to
        // be still valid if some later run had kept it.
        auto started = UnboundServer::start(
            {.records = test::test_zone({kept_name + ". 3600 IN A 127.0.0.8"}),
             .tls_name = "dns.test"});
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // server without checking it for null.
        ASSERT_TRUE(started.has_value()) << started.error();
        server = std::move(*started);
        // The engine's own DNS-over-HTTPS transport, so that HTTPS servers
        // are reached through the binding as in the program.
        hooks.doh_exchange = doh_over_http;
        // Names reach the servers even when the hosts file lists them.
        hooks.hosts_file = "/dev/null";
    }

    // This choice and the two below all switch fallback on, so a test that sees a failure also
    // shows that the job doesn't act on that setting.
    DnsConfig plain(std::uint16_t port) const {
        return {.mode = DnsConfig::Plain{{{ip("127.0.0.1"), port}}},
                .label = "Test (plain DNS)",
                .fallback = true};
    }
    // The name is what the server's certificate is checked against. Passing another one breaks
    // that check while address and port stay right.
    DnsConfig tls(std::string name = "dns.test") const {
        return {.mode = DnsConfig::Tls{std::move(name), {{ip("127.0.0.1"), server->tls_port()}}},
                .label = "Test (DNS over TLS)",
                .fallback = true};
    }
    // The URL carries the certificate's name and the address is given beside it, so dns.test
    // itself needs no look-up.
    DnsConfig https() const {
        return {.mode = DnsConfig::Https{"https://dns.test:" +
                                             std::to_string(server->https_port()) + "/dns-query",
                                         {ip("127.0.0.1")}},
                .label = "Test (DNS over HTTPS)",
                .fallback = true};
    }

    DnsTestResult try_choice(const DnsConfig& choice, std::string host,
                             AdapterBinding binding = {}) const {
        // The fixture's own CA goes in as an extra root; without it the TLS and HTTPS servers'
        // certificates wouldn't be accepted.
        return run_async(
            dns_test_job(choice, std::move(host), {server->ca_der()}, std::move(binding), hooks));
    }

    std::unique_ptr<UnboundServer> server;
    DnsHooks hooks;
    // No other test's server has it: a stopped server's port may be taken
    // by another test's server at once.
    const std::string kept_name = "kept-" + std::to_string(::getpid()) + ".dns.test";
};

TEST_F(DnsServerTest, ReportsTheServersAnswerAsGiven) {
    struct Case {
        DnsConfig choice;
        std::string host;
        AdapterBinding binding;
        Addresses expected;
    };
    // The same name has to give the same two addresses over all three transports, IPv4 first, and
    // in whatever case it is typed. The last case uses an adapter with IPv4 alone and still
    // expects 2001:db8::6, because the test reports what the server said, not what a download
    // could use.
    const Case cases[] = {
        {plain(server->tcp_port()), "a.dns.test", {}, {ip("127.0.0.5"), ip("::1")}},
        {tls(), "A.Dns.Test", {}, {ip("127.0.0.5"), ip("::1")}},
        {https(), "a.dns.test", {}, {ip("127.0.0.5"), ip("::1")}},
        // A download through this adapter would drop the IPv6 address.
        {plain(server->tcp_port()),
         "mixed.dns.test",
         bound_ipv4(),
         {ip("127.0.0.6"), ip("2001:db8::6")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice.label + " " + c.host);
        const DnsTestResult result = try_choice(c.choice, c.host, c.binding);
        ASSERT_TRUE(result.has_value()) << text_of(result);
        EXPECT_EQ(result->addresses, c.expected);
        EXPECT_GT(result->elapsed, 0ns);
        // The cast cuts off the fraction as the text does, and it starts from the time just
        // measured, so the expected sentence doesn't depend on how fast the server was.
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(result->elapsed);
        EXPECT_EQ(dns_test_text(result), "Answered in " + std::to_string(ms.count()) +
                                             " ms: " + c.expected.front().to_string());
    }
}

TEST_F(DnsServerTest, FailuresNameTheChoiceAndNeverFallBackToTheSystem) {
    // Supplies a port on which connections are refused, so the first case fails at once instead of
    // waiting for a time-out.
    const LoopbackPort dead("127.0.0.1", false);
    DnsConfig ipv6_only = plain(53);
    // Replaces just the server list; label and fallback stay those of the plain choice. std::get
    // would throw if the choice were of another kind.
    std::get<DnsConfig::Plain>(ipv6_only.mode).servers = {{ip("2001:db8::53"), 53}};
    struct Case {
        const char* what;
        DnsConfig choice;
        std::string host;
        AdapterBinding binding;
        std::string text;
    };
    // A missing adapter shows up in two forms. Plain DNS and DNS over TLS stop during set-up, so
    // the adapter's sentence stands alone. DNS over HTTPS gets past set-up and fails while
    // connecting, so the same sentence arrives as the reason inside a look-up failure, after the
    // server's URL.
    const Case cases[] = {
        // The system would answer "localhost"; the test must not ask it.
        {"nobody listens",
         plain(dead.port()),
         "localhost",
         {},
         "couldn't look up localhost with Test (plain DNS): 127.0.0.1:" +
             std::to_string(dead.port()) + ": Connection refused"},
        {"wrong certificate name",
         tls("other.test"),
         "a.dns.test",
         {},
         "couldn't look up a.dns.test with Test (DNS over TLS): 127.0.0.1:" +
             std::to_string(server->tls_port()) +
             ": the server's certificate was refused (hostname mismatch)"},
        {"name does not exist",
         tls(),
         "nowhere.dns.test",
         {},
         "Test (DNS over TLS) says nowhere.dns.test doesn't exist"},
        {"no server the adapter reaches", ipv6_only, "a.dns.test", bound_ipv4(),
         "Test (plain DNS): none of its servers can be reached through eth9 (192.0.2.10): it has "
         "no address of their kind (IPv4 or IPv6)"},
        {"missing adapter, plain DNS", plain(server->tcp_port()), "a.dns.test",
         AdapterBinding::missing("wlan0"), "the network adapter wlan0 is not connected"},
        {"missing adapter, DNS over TLS", tls(), "a.dns.test", AdapterBinding::missing("wlan0"),
         "the network adapter wlan0 is not connected"},
        // Set up with every server, then refused at each connection.
        {"missing adapter, DNS over HTTPS", https(), "a.dns.test", AdapterBinding::missing("wlan0"),
         "couldn't look up a.dns.test with Test (DNS over HTTPS): https://dns.test:" +
             std::to_string(server->https_port()) +
             "/dns-query: the network adapter wlan0 is not connected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DnsTestResult result = try_choice(c.choice, c.host, c.binding);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(lookup_error_text(result.error()), c.text);
        // For a failure the text shown to the user is the look-up error's own, with nothing added.
        EXPECT_EQ(dns_test_text(result), c.text);
    }
}

TEST_F(DnsServerTest, SystemChoiceAsksTheOperatingSystemWhateverTheAdapter) {
    const DnsConfig system{.mode = DnsConfig::System{}, .label = "", .fallback = false};
    // The missing adapter would fail the other kinds of choice. Here it must make no difference,
    // because the operating system does the asking.
    const DnsTestResult result = try_choice(system, "localhost", AdapterBinding::missing("wlan0"));
    ASSERT_TRUE(result.has_value()) << text_of(result);
    // all_of is true for an empty list, so without this line an answer with no addresses would
    // pass.
    ASSERT_FALSE(result->addresses.empty());
    EXPECT_TRUE(std::all_of(result->addresses.begin(), result->addresses.end(),
                            [](const auto& address) { return address.is_loopback(); }));
}

TEST_F(DnsServerTest, EveryRunBuildsItsOwnResolver) {
    const DnsConfig choice = plain(server->tcp_port());
    // This first run proves that the name can be answered and gives a cache the chance to keep it.
    const DnsTestResult first = try_choice(choice, kept_name);
    ASSERT_TRUE(first.has_value()) << text_of(first);
    EXPECT_EQ(first->addresses, Addresses{ip("127.0.0.8")});

    server->stop();
    // The answer has most of its hour left, so a cache shared between runs would still give
    // 127.0.0.8. Failure shows that the second run went to the stopped server.
    EXPECT_FALSE(try_choice(choice, kept_name).has_value());
}

// Takes the catalogue away again when the test ends.
struct CatalogueGuard {
    ~CatalogueGuard() { harvel::i18n::set_catalogue({}); }
};

TEST(DnsTestText, WholeMillisecondsAndTheFirstAddress) {
    struct Case {
        std::chrono::nanoseconds elapsed;
        Addresses addresses;
        std::string text;
    };
    // Fractions are cut off, not rounded: 1,999,999,999 ns is just short of 2000 ms and reads
    // 1999, and 999,999 ns reads 0. One address is shown however many there are, and an empty list
    // leaves the place after the colon blank.
    const Case cases[] = {
        {1'999'999'999ns, {ip("192.0.2.1"), ip("192.0.2.2")}, "Answered in 1999 ms: 192.0.2.1"},
        {999'999ns, {ip("2001:db8::1")}, "Answered in 0 ms: 2001:db8::1"},
        {42ms, {}, "Answered in 42 ms: "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dns_test_text(DnsTestAnswer{c.elapsed, c.addresses}), c.text);
    }

    // The catalogue is shared by the whole process. The guard is declared before it is set, so it
    // is cleared however the test ends and later tests read English again.
    const CatalogueGuard guard;
    harvel::i18n::set_catalogue([](std::string_view english) -> std::optional<std::string> {
        // The catalogue is asked for the template with its placeholders, not for the finished
        // sentence. That lets a translation change their order, as here, where {ip} comes before
        // {ms}.
        if (english == "Answered in {ms} ms: {ip}") return "{ip} a répondu en {ms} ms";
        return std::nullopt;
    });
    EXPECT_EQ(dns_test_text(DnsTestAnswer{7ms, {ip("192.0.2.1")}}), "192.0.2.1 a répondu en 7 ms");
}

TEST(DnsTestText, TheMillisecondsFollowTheInterfacesNumberForm) {
    harvel::i18n::set_ui_language("fa");
    const std::string text = dns_test_text(DnsTestAnswer{1'999ms, {ip("192.0.2.1")}});
    // The language is process-wide too, so it is put back as soon as the text is made, before the
    // checks.
    harvel::i18n::set_ui_language("en");
    // 1999 appears in Persian digits with U+066C between the thousands. The check after it makes
    // sure that the plain digits don't appear as well.
    EXPECT_NE(text.find("\u06F1\u066C\u06F9\u06F9\u06F9"), std::string::npos) << text;  // ۱٬۹۹۹
    EXPECT_EQ(text.find("1999"), std::string::npos) << text;
}

}  // namespace
