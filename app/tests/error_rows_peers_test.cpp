// Rows failing against real peers keep the user's sentence as their error:
// the loopback server's 404 and a closed port, nginx's certificate faults
// and a machine without roots, vsftpd's 550, and a failing row through a
// manual proxy that has a login, whose password shows in no error or log
// line; and a tool install whose connection through a manual proxy
// (tinyproxy) fails names the proxy and advises checking it.

#include <gtest/gtest.h>

#include <asio/ip/tcp.hpp>
#include <filesystem>
#include <string>

#include "app/errors/error_sentences.h"
#include "app/tests/app_rig.h"
#include "engine/tests/rig/http.h"
#include "engine/tests/rig/runtime.h"
#include "model/network/shared_network.h"
#include "platform/tests/scoped_environment.h"
#include "testing/ftp_servers.h"
#include "testing/nginx_server.h"
#include "testing/proxy_servers.h"
#include "testing/temp_folder.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;
using harvel::testing::CertificateFault;

constexpr std::uint8_t manual_proxy_mode = 3;

// A loopback port nothing listens on: bound once, then closed.
std::uint16_t closed_port() {
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor(io, {asio::ip::address_v4::loopback(), 0});
    const std::uint16_t port = acceptor.local_endpoint().port();
    acceptor.close();
    return port;
}

class ErrorRowsTest : public test::AppRig {
protected:
    // The row's error after one run of `address` with `settings`.
    std::string error_of(const std::string& address, const model::Settings& settings = {}) {
        auto app = make_app();
        app->settings = settings;
        app->items.push_back(model::Item::create(app->next_id++, engine::test::url_of(address),
                                                 folder.path() / ("row" + std::to_string(++rows_)), {}));
        const std::uint64_t id = app->items.back().id;
        app->start_download(id, false);
        tick_until_idle(*app, id, std::chrono::seconds(120));
        const model::Item& row = *app->find_item(id);
        EXPECT_EQ(row.status, model::Status::Error) << address;
        last_log_.clear();
        for (const auto& line : row.log) last_log_ += line.text + "\n";
        return row.error.value_or("");
    }
    std::string last_log_;

private:
    int rows_ = 0;
};

TEST_F(ErrorRowsTest, TheLoopbackServersFailuresReadAsSentences) {
    server->put("/there.bin", harvel::testing::Body::bytes("x"));
    EXPECT_EQ(error_of(server->url("/missing.bin")), "the server answered 404 Not Found");
    EXPECT_EQ(error_of("http://127.0.0.1:" + std::to_string(closed_port()) + "/file.bin"),
              "cannot connect to the server (Connection refused)");
}

TEST_F(ErrorRowsTest, CertificateFaultsReadAsTheirSentences) {
    harvel::testing::TempFolder served;
    harvel::testing::write_file(served.path() / "file.bin", "certified");
    auto nginx = harvel::testing::NginxServer::start(served.path());
    ASSERT_TRUE(nginx) << nginx.error();
    struct Case {
        CertificateFault fault;
        std::string sentence;
    };
    const Case cases[] = {
        {CertificateFault::SelfSigned, app::errors::download_error_text(
                                           engine::DownloadError::Certificate{engine::CertificateProblem::Untrusted})},
        {CertificateFault::Expired, app::errors::download_error_text(
                                        engine::DownloadError::Certificate{engine::CertificateProblem::Expired})},
        {CertificateFault::NotYetValid, app::errors::download_error_text(
                                            engine::DownloadError::Certificate{engine::CertificateProblem::NotYetValid})},
        {CertificateFault::WrongName, app::errors::download_error_text(
                                          engine::DownloadError::Certificate{engine::CertificateProblem::WrongName})},
    };
    // The test CA is trusted as the machine's own roots, so each fault is
    // the only thing wrong.
    const fs::path roots = folder.path() / "roots.pem";
    harvel::testing::write_file(roots, (*nginx)->ca_pem());
    {
        platform::test::ScopedEnvironment environment;
        environment.set("SSL_CERT_FILE", roots.string());
        for (const Case& c : cases) {
            EXPECT_EQ(error_of((*nginx)->https_url("/file.bin", c.fault, "127.0.0.1")), c.sentence)
                << static_cast<int>(c.fault);
        }
    }
    const fs::path empty_bundle = folder.path() / "empty.pem";
    const fs::path empty_folder = folder.path() / "no-roots";
    harvel::testing::write_file(empty_bundle, "");
    fs::create_directories(empty_folder);
    platform::test::ScopedEnvironment environment;
    environment.set("SSL_CERT_FILE", empty_bundle.string());
    environment.set("SSL_CERT_DIR", empty_folder.string());
    EXPECT_EQ(error_of((*nginx)->https_url("/file.bin", CertificateFault::None, "127.0.0.1")),
              "this computer has no certificates to check the server with: install the ca-certificates "
              "package, then try again");
}

TEST_F(ErrorRowsTest, AnFtpServersRefusalQuotesItsReply) {
    auto ftp = harvel::testing::VsftpdServer::start();
    ASSERT_TRUE(ftp) << ftp.error();
    const std::string error = error_of((*ftp)->url("/missing.bin"));
    EXPECT_TRUE(error.starts_with("the FTP server answered 550 ")) << error;
}

TEST_F(ErrorRowsTest, AProxyPasswordShowsInNoErrorOrLogLine) {
    auto proxy = harvel::testing::TinyProxy::start();
    ASSERT_TRUE(proxy) << proxy.error();
    model::Settings settings;
    settings.proxy_mode = manual_proxy_mode;
    settings.proxy_host = "127.0.0.1";
    settings.proxy_port = std::to_string((*proxy)->port());
    settings.proxy_user = "u";
    settings.proxy_pass = "secret";
    settings.proxy_http = true;
    settings.proxy_https = true;
    const std::string closed = std::to_string(closed_port());
    for (const std::string& address :
         {"http://u:secret@127.0.0.1:" + closed + "/file.bin", "https://u:secret@127.0.0.1:" + closed + "/file.bin"}) {
        const std::string error = error_of(address, settings);
        EXPECT_FALSE(error.empty()) << address;
        EXPECT_EQ(error.find("secret"), std::string::npos) << error;
        EXPECT_EQ(last_log_.find("secret"), std::string::npos) << last_log_;
    }
}

TEST(ToolInstallThroughAProxy, AFailedConnectionNamesTheProxyAndAdvisesCheckingIt) {
    auto proxy = harvel::testing::TinyProxy::start();
    ASSERT_TRUE(proxy) << proxy.error();
    const std::string proxy_at = "127.0.0.1:" + std::to_string((*proxy)->port());
    engine::ClientSettings settings = engine::test::settings_with(engine::test::loopback_names());
    settings.proxy_for = [proxy_at](const engine::Url&)
        -> std::expected<std::optional<engine::ProxyRoute>, engine::ClientError> {
        return engine::ProxyRoute{.address = proxy_at, .login = engine::ProxyLogin{"u", "secret"}};
    };
    engine::HttpClient client = engine::test::make_client(std::move(settings));
    engine::test::Runtime runtime;
    engine::Request request = engine::test::get("https://127.0.0.1:" + std::to_string(closed_port()) + "/yt-dlp");
    auto sent = runtime.run(client.send(std::move(request)));
    ASSERT_FALSE(sent) << "nothing listens behind the proxy";

    model::set_shared_proxy(engine::ProxyChoice{
        engine::ProxyChoice::Manual{.address = "http://u:secret@" + proxy_at, .http = true, .https = true}, {}});
    const tools::InstallError failed{
        tools::InstallError::Http{std::make_shared<const engine::ClientError>(sent.error())}};
    const std::string told = app::errors::problem_with_advice(failed, "yt-dlp");
    model::set_shared_proxy(engine::ProxyChoice{engine::ProxyChoice::None{}, {}});
    EXPECT_EQ(told, "could not connect through the proxy " + proxy_at +
                        ". Check the proxy in Options → Proxy / Socks, or download yt-dlp yourself and choose it "
                        "in Helpers → Use another program.")
        << engine::test::describe(sent.error());
    EXPECT_EQ(told.find("secret"), std::string::npos);
}

}  // namespace
}  // namespace harvel::app
