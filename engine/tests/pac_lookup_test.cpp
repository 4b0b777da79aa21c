// A proxy script's look-ups go through the download's DNS choice and
// adapter binding, here a real DNS server on loopback, never the system's
// resolver; the awaiting form hands the evaluation to the script threads.
#include <gtest/gtest.h>

#include <asio/ip/address.hpp>
#include <memory>
#include <string>
#include <thread>

#include "engine/async/blocking_pool.h"
#include "engine/tests/rig/http.h"
#include "engine/tests/rig/pac.h"
#include "testing/unbound_fixture.h"

namespace harvel::engine {
namespace {

using harvel::testing::UnboundServer;
using test::ask_pac;

// gtest builds a new fixture object for each TEST_F, so the tests share no server and no cached
// answers. Both builders below read the ports from server_ and can be called only once SetUp has
// filled it.
class PacLookup : public ::testing::Test {
protected:
    void SetUp() override {
        auto started = UnboundServer::start({.records = {
                                                 "proxy.pac.test. 3600 IN A 127.0.0.9",
                                                 "six.pac.test. 3600 IN AAAA 2001:db8::9",
                                                 "both.pac.test. 3600 IN AAAA 2001:db8::8",
                                                 "both.pac.test. 3600 IN A 127.0.0.8",
                                             }});
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to
        // dereference an empty server_.
        ASSERT_TRUE(started.has_value()) << started.error();
        server_ = std::move(*started);
    }

    // Each call makes its own PacCache, so an answer kept for one environment cannot stand in for
    // a look-up in another.
    PacEnvironment plain_dns() const {
        const auto loopback = asio::ip::make_address("127.0.0.1");
        return PacEnvironment{.dns = {.mode = DnsConfig::Plain{{{loopback, server_->tcp_port()}}},
                                      .label = "Test (plain DNS)"},
                              .cache = std::make_shared<PacCache>()};
    }

    // Same records as plain_dns but on the server's TLS port. The server's own CA is passed as an
    // extra root, so its certificate has something to be checked against.
    PacEnvironment tls_dns() const {
        const auto loopback = asio::ip::make_address("127.0.0.1");
        return PacEnvironment{
            .dns = {.mode = DnsConfig::Tls{"dns.test", {{loopback, server_->tls_port()}}},
                    .label = "Test (DNS over TLS)"},
            .extra_roots = {server_->ca_der()},
            .cache = std::make_shared<PacCache>()};
    }

    std::unique_ptr<UnboundServer> server_;
};

std::string decide(const std::string& condition, const PacEnvironment& environment) {
    return test::decide(condition, "http://www.example.com/", environment);
}

TEST_F(PacLookup, NamesResolveThroughTheChosenServers) {
    struct Case {
        const char* condition;
        bool holds;
    };
    const Case cases[] = {
        {R"(dnsResolve("proxy.pac.test") === "127.0.0.9")", true},
        {R"(dnsResolve("PROXY.pac.test") === "127.0.0.9")", true},
        {R"(dnsResolve("both.pac.test") === "127.0.0.8")", true},
        {R"(dnsResolve("six.pac.test") === null)", true},
        {R"(dnsResolve("missing.pac.test") === null)", true},
        {R"(isResolvable("proxy.pac.test"))", true},
        {R"(isResolvable("missing.pac.test"))", false},
        {R"(isInNet("proxy.pac.test", "127.0.0.0", "255.0.0.0"))", true},
        {R"(isInNet("proxy.pac.test", "10.0.0.0", "255.0.0.0"))", false},
    };
    for (const PacEnvironment& environment : {plain_dns(), tls_dns()}) {
        for (const Case& c : cases) {
            EXPECT_EQ(decide(c.condition, environment), c.holds ? "http://yes.test:1" : "DIRECT")
                << environment.dns.label << ": " << c.condition;
        }
    }
}

TEST_F(PacLookup, AnAdapterThatIsMissingAnswersNoName) {
    PacEnvironment environment = plain_dns();
    environment.adapter = AdapterBinding::missing("eth9");
    EXPECT_EQ(decide(R"(dnsResolve("proxy.pac.test") === null)", environment), "http://yes.test:1");
}

// The closing loop yields until blocking_jobs_done() holds, so the fixture's server isn't taken
// down while a script job may still be running.
TEST_F(PacLookup, TheAwaitingFormAnswersAsTheBlockingOne) {
    const std::string script = R"(function FindProxyForURL(url, host) {
        return "PROXY " + dnsResolve("proxy.pac.test") + ":3128; DIRECT";
    })";
    test::Runtime runtime;
    auto asking =
        pac_find_proxy(test::pac_script(script), test::url_of("http://a.test/"), plain_dns());
    const PacAnswer answer = runtime.run(std::move(asking));
    EXPECT_EQ(test::pac_text(answer), "http://127.0.0.9:3128; DIRECT");
    // A second plain_dns() brings an empty cache, so the blocking form has to find the address
    // itself and can't repeat the first answer.
    EXPECT_EQ(ask_pac(script, "http://a.test/", plain_dns()), "http://127.0.0.9:3128; DIRECT");
    while (!blocking_jobs_done()) std::this_thread::yield();
}

}  // namespace
}  // namespace harvel::engine
