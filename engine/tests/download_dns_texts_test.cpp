// What a download says when its host name cannot be looked up, through a
// real unbound server and a DNS server that never answers.

#include <gtest/gtest.h>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <string>

#include "engine/tests/rig/download.h"
#include "testing/unbound_fixture.h"

namespace harvel::engine {
namespace {

using harvel::testing::UnboundServer;

// Points a download at a DNS server on this computer and compares the whole error text the user
// would read. The label given here is the name those texts quote for the DNS. Each test brings up
// a different server (one without the name, one that refuses the zone, one that stays silent) and
// passes its port through plain_dns to error_text, which runs one download to its end.
DnsConfig plain_dns(std::uint16_t port) {
    return DnsConfig{.mode = DnsConfig::Plain{{{asio::ip::make_address("127.0.0.1"), port}}},
                     .label = "Test (plain DNS)"};
}

class DownloadDnsTexts : public test::DownloadRig {
protected:
    std::string error_text(const std::string& host, DnsConfig dns) {
        // The new variable already hides the rig's method of the same name, hence this->.
        DownloadOptions options = this->options();
        options.dns = std::move(dns);
        options.retries = 0;
        // With this 3 s limit the silent server's text says 2.7 s, so the look-up gives up before
        // the connection limit is reached.
        options.connect_timeout = std::chrono::seconds(3);
        const std::string address =
            "http://" + host + ":" + std::to_string(server->port()) + "/file.bin";
        const TaskResult result = wait(start(into_folder(address), std::move(options)));
        // No test expects this word, so an unexpected success shows up as a plain text mismatch.
        if (result) return "downloaded";
        return result.error().text();
    }
};

TEST_F(DownloadDnsTexts, ANameTheServerDoesNotKnowIsACannotConnect) {
    auto dns = UnboundServer::start({.records = {"a.dns.test. 3600 IN A 127.0.0.1"}});
    ASSERT_TRUE(dns.has_value()) << dns.error();
    EXPECT_EQ(error_text("nowhere.dns.test", plain_dns((*dns)->tcp_port())),
              "cannot connect to the server (Test (plain DNS) says nowhere.dns.test doesn't exist)");
}

TEST_F(DownloadDnsTexts, ARefusedLookUpNamesTheNameAndTheDns) {
    auto dns = UnboundServer::start({.records = {}, .refused_zones = {"refused.dns.test."}});
    ASSERT_TRUE(dns.has_value()) << dns.error();
    const std::string text = error_text("x.refused.dns.test", plain_dns((*dns)->tcp_port()));
    // Only the start is fixed; the reason after the colon is checked just for its closing bracket
    // and for not containing "dns error".
    const std::string start =
        "cannot connect to the server (couldn't look up x.refused.dns.test with Test (plain DNS): ";
    EXPECT_EQ(text.substr(0, start.size()), start) << text;
    EXPECT_EQ(text.find("dns error"), std::string::npos) << text;
    EXPECT_EQ(text.back(), ')') << text;
}

TEST_F(DownloadDnsTexts, ASilentDnsServerEndsAtTheLookUpDeadlineAsACannotConnect) {
    // Accepts the resolver's TCP connection and never answers on it.
    asio::io_context io;
    // Port 0 lets the system choose a free port, read back below. Nothing calls accept and io
    // never runs: the listening socket's queue is enough for the connection to be made.
    asio::ip::tcp::acceptor silent(io, {asio::ip::make_address("127.0.0.1"), 0});
    EXPECT_EQ(error_text("a.dns.test", plain_dns(silent.local_endpoint().port())),
              "cannot connect to the server (couldn't look up a.dns.test with Test (plain DNS): "
              "no answer in 2.7 s)");
}

}  // namespace
}  // namespace harvel::engine
