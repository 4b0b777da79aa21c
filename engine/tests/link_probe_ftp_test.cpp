// The link probe of FTP addresses against vsftpd on loopback: the size the
// server reports, the host's addresses tried in turn, and the adapter
// binding applied before any connection.

#include <gtest/gtest.h>

#include "engine/tasks/link_probe.h"
#include "engine/tests/rig/download.h"
#include "testing/ftp_servers.h"

namespace harvel::engine {
namespace {

using harvel::testing::FtpSecurity;
using harvel::testing::VsftpdServer;
using test::url_of;

using Probed = std::expected<LinkAnswer, DownloadError>;

// Gives failed assertions something to print for either outcome. The check comes first because
// `error()` may only be read when the expected holds no value.
std::string kind_of(const Probed& probed) {
    return probed ? std::string("answer") : probed.error().diagnostic();
}

class FtpLinkProbe : public test::DownloadRig {
protected:
    FtpLinkProbe() {
        auto started = VsftpdServer::start(FtpSecurity::Plain);
        EXPECT_TRUE(started) << started.error();
        ftp = std::move(*started);
        // The length, 12345 bytes, is the size the tests expect back from the probe.
        ftp->put("report.pdf", std::string(12345, 'r'));
    }

    // Blocks until the probe has ended, so a test can look at the outcome and at the server's
    // command log straight after the call.
    Probed probe(const std::string& address, DownloadOptions options) {
        return runtime->block_on(
            probe_link(url_of(address), {}, std::move(options), CancellationToken()));
    }

    // The server's address with `host` in place of 127.0.0.1.
    std::string address_on(const std::string& host) const {
        std::string address = ftp->url("/report.pdf");
        return address.replace(address.find("127.0.0.1"), 9, host);
    }

    std::unique_ptr<VsftpdServer> ftp;
};

TEST_F(FtpLinkProbe, TheServerReportsTheSize) {
    Probed probed = probe(ftp->url("/report.pdf"), options());
    ASSERT_TRUE(probed) << kind_of(probed);
    EXPECT_EQ(probed->size, 12345u);
    EXPECT_EQ(probed->file_name, "report.pdf");
    EXPECT_EQ(probed->url.text(), ftp->url("/report.pdf"));
    EXPECT_FALSE(probed->server.has_value());
    EXPECT_FALSE(probed->is_web_page);
    EXPECT_FALSE(probed->continuation.has_value());
}

TEST_F(FtpLinkProbe, TheHostsAddressesAreTriedInTurn) {
    // Nothing listens on 127.0.0.2: its connection is refused.
    DownloadOptions two = options();
    // The key's capitals differ from the "ftp.test" in the address, so the lookup has to ignore
    // case. The refused address stands first: an answer proves that the probe went on to the
    // second.
    two.pinned_hosts = {{"FTP.test", {"127.0.0.2", "127.0.0.1"}}};
    Probed probed = probe(address_on("ftp.test"), two);
    ASSERT_TRUE(probed) << kind_of(probed);
    EXPECT_EQ(probed->size, 12345u);

    DownloadOptions none = options();
    // A pinned name with an empty list has to end in an error.
    none.pinned_hosts = {{"ftp.test", {}}};
    Probed nowhere = probe(address_on("ftp.test"), none);
    ASSERT_FALSE(nowhere);
    // Comparing the whole text pins the wording as well as the kind of failure.
    EXPECT_EQ(nowhere.error().text(), DownloadError(DownloadError::Connection{
                                          ConnectionFailure::CannotConnect,
                                          "the server's name has no address"})
                                          .text());
}

TEST_F(FtpLinkProbe, TheAdapterBindingRefusesBeforeAnyConnection) {
    const std::size_t commands_before = ftp->commands().size();
    struct Case {
        const char* name;
        AdapterBinding binding;
        std::string address;
    };
    // The first case has an IPv6 target but an adapter with only an IPv4 address. The second aims
    // at the running server, which would answer if the missing adapter were ignored.
    const Case cases[] = {
        {"IPv6 literal, IPv4 adapter",
         AdapterBinding::bound(BoundAdapter{
             .label = "eth0", .name = "eth0", .index = 2,
             .ipv4 = asio::ip::make_address_v4("192.0.2.10")}),
         "ftp://[2001:db8::1]/report.pdf"},
        {"adapter missing", AdapterBinding::missing("eth9"), ftp->url("/report.pdf")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DownloadOptions bound = options();
        bound.adapter = c.binding;
        Probed probed = probe(c.address, bound);
        ASSERT_FALSE(probed);
        // A failed connect would be a `Connection` error, so `Route` shows that the binding itself
        // refused.
        EXPECT_TRUE(probed.error().is<DownloadError::Route>()) << kind_of(probed);
    }
    EXPECT_EQ(ftp->commands().size(), commands_before);
}

}  // namespace
}  // namespace harvel::engine
