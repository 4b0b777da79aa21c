// A web page's link reaches nothing on this computer or its network: the
// connection is refused by the address the name resolves to, so a public
// looking name that points here sends no request at all.

#include <gtest/gtest.h>

#include <string>

#include "engine/tests/rig/download.h"
#include "testing/unbound_fixture.h"

namespace harvel::engine {
namespace {

using harvel::testing::UnboundServer;

class PublicPeers : public test::DownloadRig {
protected:
    std::string outcome(const std::string& address, bool public_only, const DnsConfig& dns) {
        DownloadOptions options = this->options();
        options.dns = dns;
        options.retries = 0;
        options.public_peers_only = public_only;
        const TaskResult result = wait(start(into_folder(address), std::move(options)));
        return result ? "downloaded" : result.error().text();
    }
};

TEST_F(PublicPeers, ANameThatResolvesHereIsRefusedAtTheConnection) {
    auto dns = UnboundServer::start({.records = {"here.dns.test. 3600 IN A 127.0.0.1"}});
    ASSERT_TRUE(dns.has_value()) << dns.error();
    const DnsConfig plain{.mode = DnsConfig::Plain{{{asio::ip::make_address("127.0.0.1"), (*dns)->tcp_port()}}},
                          .label = "Test (plain DNS)"};
    const std::string by_name = "http://here.dns.test:" + std::to_string(server->port()) + "/file.bin";
    const std::string literal = server->url("/file.bin");
    for (const std::string& address : {by_name, literal}) {
        SCOPED_TRACE(address);
        const std::string text = outcome(address, true, plain);
        EXPECT_NE(text.find("127.0.0.1 is on this computer or its network, which a web page's link may not reach"),
                  std::string::npos)
            << text;
    }
    EXPECT_TRUE(server->requests().empty());
    // The same name for a link of the user's own.
    EXPECT_EQ(outcome(by_name, false, plain), "downloaded");
    EXPECT_FALSE(server->requests().empty());
}

}  // namespace
}  // namespace harvel::engine
