// Settings drive real downloads from the loopback server: each DNS mode
// through unbound, and a manual proxy through microsocks (with the
// settings' login) and tinyproxy.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/async/runtime.h"
#include "engine/dns/doh_over_http.h"
#include "engine/download_start.h"
#include "ipc/request.h"
#include "model/network/download_network.h"
#include "model/settings/settings.h"
#include "testing/generated_body.h"
#include "testing/http_server.h"
#include "testing/proxy_servers.h"
#include "testing/temp_folder.h"
#include "testing/unbound_fixture.h"

namespace harvel::model {
namespace {

// The server builds its body from this seed and size, and download() generates the same bytes
// again to compare. Both sides must use the same two constants, or a good download is reported as
// "other bytes".
constexpr std::uint64_t body_seed = 41;
constexpr std::uint64_t body_size = 300'000;
constexpr std::string_view files_host = "files.dns.test";

// GoogleTest makes a new fixture for each test, so server, folder and runtime aren't shared
// between them. Members are destroyed in reverse order, which takes the runtime down before the
// server and the folder its downloads work with; keep it declared after them.
class NetworkPeers : public ::testing::Test {
protected:
    void SetUp() override {
        auto started = harvel::testing::HttpServer::start();
        ASSERT_TRUE(started.has_value());
        server = std::move(*started);
        server->put("/f.bin", harvel::testing::Body::generated(body_seed, body_size));
    }

    // Downloads `address` with the options the settings give and answers
    // the error's text, or "" when the file arrived byte-exact.
    std::string download(const Settings& settings, const std::string& address,
                         std::vector<std::vector<std::uint8_t>> roots = {}) {
        engine::DownloadOptions options = engine::DownloadOptions::defaults();
        // The request is blank, so the proxy can come only from the settings. The address is
        // passed as well because some choices, such as connections and sign-ins, depend on the
        // site.
        apply_network_choices(options, settings, ipc::IpcRequest{}, address);
        // Set after the settings have been applied, so that nothing in them can replace the test's
        // own certificates or its retry count. With no retries, a row that is meant to fail ends
        // at its first error.
        options.extra_roots = std::move(roots);
        options.retries = 0;
        auto url = engine::Url::parse(address);
        if (!url) return url.error();
        // The counter gives each download a file of its own, f1.bin and then f2.bin, so a later
        // row can't pass on bytes an earlier one left behind.
        const std::filesystem::path target = folder.path() / ("f" + std::to_string(++downloads) + ".bin");
        engine::DownloadRequest request{*url, {engine::Destination::ExactFile{target}}, {}};
        // Request and options are moved into the download, so neither may be read after this call.
        // The test's thread then blocks until the task ends, while the runtime does the work.
        auto handle = engine::Download::start(runtime.executor(), std::move(request), std::move(options));
        const engine::TaskResult result = runtime.block_on(engine::Download::wait(handle));
        if (!result) return result.error().text();
        std::ifstream file(target, std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        // Compares the full 300,000 bytes and not just the length, so a body of the right size
        // with wrong contents fails too.
        return bytes.str() == harvel::testing::generated_bytes(body_seed, 0, body_size) ? "" : "other bytes";
    }

    // Names the loopback server by host and not by IP address, which forces a DNS lookup. It needs
    // the running server for its port, so it can't be called before SetUp is done.
    std::string by_name() const { return "http://" + std::string(files_host) + ":" + std::to_string(server->port()) + "/f.bin"; }

    harvel::testing::TempFolder folder;
    std::unique_ptr<harvel::testing::HttpServer> server;
    engine::Runtime runtime{2};
    int downloads = 0;
};

TEST_F(NetworkPeers, EachDnsModeFindsTheServerThroughUnbound) {
    // Comes before the loop because the row with mode 3 resolves over HTTPS.
    engine::install_doh_over_http();
    auto dns = harvel::testing::UnboundServer::start(
        {.records = {std::string(files_host) + ". 3600 IN A 127.0.0.1"}, .tls_name = "dns.test"});
    ASSERT_TRUE(dns.has_value()) << dns.error();
    const std::string port_of_tcp = std::to_string((*dns)->tcp_port());
    struct Case {
        std::uint8_t mode;
        std::string servers, tls_name, doh_url;
    };
    const Case cases[] = {
        {1, "127.0.0.1:" + port_of_tcp, "", ""},
        {2, "127.0.0.1:" + std::to_string((*dns)->tls_port()), "dns.test", ""},
        // The scheme as a user may type it.
        {3, "127.0.0.1", "", "HTTPS://dns.test:" + std::to_string((*dns)->https_port()) + "/dns-query"},
    };
    for (const Case& c : cases) {
        Settings settings;
        settings.dns_mode = c.mode;
        settings.dns_provider = "";
        settings.dns_servers = c.servers;
        settings.dns_tls_name = c.tls_name;
        settings.dns_doh_url = c.doh_url;
        EXPECT_EQ(download(settings, by_name(), {(*dns)->ca_der()}), "") << int(c.mode);
    }
    // The name exists only in unbound: the system's resolver can't find it,
    // so the answers above came from the chosen servers.
    Settings system;
    EXPECT_NE(download(system, by_name()), "");
}

TEST_F(NetworkPeers, AManualProxyCarriesTheDownloadWithTheSettingsLogin) {
    // This proxy demands a login, so the row with the wrong password shows that the settings' user
    // and password really reach it. Without that row, a login that got lost could go unnoticed.
    auto socks = harvel::testing::MicroSocks::start("ann", "proxy-secret");
    ASSERT_TRUE(socks.has_value()) << socks.error();
    auto http = harvel::testing::TinyProxy::start();
    ASSERT_TRUE(http.has_value()) << http.error();
    struct Case {
        std::string host, port, user, password;
        bool arrives;
    };
    const Case cases[] = {
        {"socks5h://127.0.0.1", std::to_string((*socks)->port()), "ann", "proxy-secret", true},
        {"socks5h://127.0.0.1", std::to_string((*socks)->port()), "ann", "wrong", false},
        {"127.0.0.1", std::to_string((*http)->port()), "", "", true},
        // Nothing listens there: the download really goes through the proxy.
        {"127.0.0.1", "1", "", "", false},
    };
    for (const Case& c : cases) {
        Settings settings;
        settings.proxy_from_browser = false;
        settings.proxy_mode = 3;
        settings.proxy_host = c.host;
        settings.proxy_port = c.port;
        settings.proxy_user = c.user;
        settings.proxy_pass = c.password;
        // Both kinds are switched on, so the proxy applies whichever scheme the server's address
        // has.
        settings.proxy_http = true;
        settings.proxy_https = true;
        const std::string error = download(settings, server->url("/f.bin"));
        EXPECT_EQ(error.empty(), c.arrives) << c.host << " " << c.password << ": " << error;
        // An error text must not give the password away. Searching for an empty password would
        // succeed at position 0 and fail the check, so such rows look for the byte \x01 instead,
        // which no error text is expected to hold.
        EXPECT_EQ(error.find(c.password.empty() ? "\x01" : c.password), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace harvel::model
