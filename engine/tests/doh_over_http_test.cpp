// DNS over HTTPS carried by the engine's HTTP client, against unbound on
// loopback (HTTP/2 over TLS only): the server's name is never looked up,
// its certificate must chain to the system's or the request's roots, and a
// resolver given no exchange uses the one installed at start-up.
#include "engine/dns/doh_over_http.h"

#include <gtest/gtest.h>

#include "engine/dns/client_resolver.h"
#include "engine/dns/detail/dns_message.h"
#include "engine/tests/rig/http.h"
#include "testing/unbound_fixture.h"

namespace harvel::engine {
namespace {

using namespace test;
using harvel::testing::UnboundServer;

asio::awaitable<bool> never_reached(asio::ip::address, std::uint16_t, AdapterBinding) {
    co_return false;
}

// Runs one unbound process per test, with a single record to ask for. Tests either send a
// ready-made DohRequest straight to doh_over_http or go through a resolver that has to find the
// installed exchange.
class DohOverHttp : public ::testing::Test {
protected:
    void SetUp() override {
        auto started = UnboundServer::start(
            {.records = {"a.dns.test. 3600 IN A 127.0.0.5"}, .tls_name = "dns.test"});
        ASSERT_TRUE(started.has_value()) << started.error();
        server_ = std::move(*started);
    }

    std::string doh_url() const {
        return "https://dns.test:" + std::to_string(server_->https_port()) + "/dns-query";
    }

    // Builds the request by hand, as a resolver would. The URL gives the name for the certificate
    // check and server gives the address to connect to. The roots are the caller's choice, so a
    // test can leave the authority out.
    DohRequest question(std::vector<DerCertificate> roots) const {
        auto query = detail::make_query("a.dns.test", detail::RecordType::A, 0);
        // ASSERT macros return without a value, which a function returning DohRequest can't do, so
        // this check is an EXPECT.
        EXPECT_TRUE(query.has_value());
        return DohRequest{.url = doh_url(),
                          .server = asio::ip::make_address("127.0.0.1"),
                          .port = server_->https_port(),
                          .body = *query,
                          .timeout = std::chrono::milliseconds(4'000),
                          .extra_roots = std::move(roots),
                          .binding = {}};
    }

    std::unique_ptr<UnboundServer> server_;
    Runtime runtime_;
};

TEST_F(DohOverHttp, PostsTheQuestionToTheGivenAddress) {
    // Kept in a variable because read_answer needs the question's bytes again to read the reply.
    const DohRequest request = question({server_->ca_der()});
    auto answer = runtime_.run(doh_over_http(request));
    ASSERT_TRUE(answer.has_value()) << answer.error();
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->content_type, "application/dns-message");
    auto records = detail::read_answer(answer->body, request.body, detail::RecordType::A);
    ASSERT_TRUE(records.has_value()) << records.error();
    EXPECT_EQ(records->addresses, std::vector{asio::ip::make_address("127.0.0.5")});
}

TEST_F(DohOverHttp, AServerOutsideTheTrustedRootsGivesNoAnswer) {
    // The same question without unbound's own authority, so only the system's roots are left, and
    // they don't vouch for this certificate.
    auto answer = runtime_.run(doh_over_http(question({})));
    ASSERT_FALSE(answer.has_value());
    EXPECT_FALSE(answer.error().empty());
}

TEST_F(DohOverHttp, ResolversUseTheInstalledExchange) {
    // Has to come before the look-up. The hooks below leave doh_exchange unset, so the resolver
    // can only use what is installed here.
    install_doh_over_http();
    ASSERT_TRUE(installed_doh_exchange());
    DnsHooks hooks;
    hooks.connect_attempt = never_reached;
    ClientResolver resolver = make_client_resolver(
        {}, 443,
        DnsConfig{.mode = DnsConfig::Https{doh_url(), {asio::ip::make_address("127.0.0.1")}},
                  .label = "Test (DNS over HTTPS)"},
        {server_->ca_der()}, AdapterBinding::none(), std::nullopt, hooks);
    auto found = runtime_.run(resolver.resolve("a.dns.test", 443));
    ASSERT_TRUE(found.has_value()) << found.error().text;
    EXPECT_EQ(*found, std::vector{asio::ip::make_address("127.0.0.5")});
}

}  // namespace
}  // namespace harvel::engine
