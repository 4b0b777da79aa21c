// Rows of a list the model wrote, run through the App's own operations
// against real servers: an FTP row that signs in with its login, is stopped
// and resumed (vsftpd), an HTTPS row (nginx, the test CA trusted as a system
// root), a row whose settings send it through a manual proxy (tinyproxy),
// and a row whose address someone else named, which keeps its guard.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/tests/app_rig.h"
#include "engine/state/sidecar_paths.h"
#include "i18n/base64.h"
#include "model/store/list_file.h"
#include "model/store/list_writer.h"
#include "model/store/store.h"
#include "testing/ftp_servers.h"
#include "testing/generated_body.h"
#include "testing/nginx_server.h"
#include "testing/proxy_servers.h"
#include "testing/temp_folder.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;
using engine::test::file_size;
using test::file_sha256;
using test::log_has;

// The manual proxy of the settings' proxy choices.
constexpr std::uint8_t manual_proxy_mode = 3;
constexpr std::size_t pem_line = 64;

std::string source_bytes() {
    return harvel::testing::generated_bytes(engine::test::seed, 0,
                                            static_cast<std::size_t>(file_size));
}

std::string pem_of(const std::vector<std::uint8_t>& der) {
    const std::string base64 = i18n::encode_base64(
        std::string_view(reinterpret_cast<const char*>(der.data()), der.size()));
    std::string pem = "-----BEGIN CERTIFICATE-----\n";
    for (std::size_t at = 0; at < base64.size(); at += pem_line)
        pem += base64.substr(at, pem_line) + "\n";
    return pem + "-----END CERTIFICATE-----\n";
}

// Trusts a CA the way a machine's owner would: OpenSSL's bundle file points
// at one holding it while this lives, then back at what it was.
class TrustedBundle {
public:
    TrustedBundle(const fs::path& file, const std::vector<std::uint8_t>& ca_der) {
        harvel::testing::write_file(file, pem_of(ca_der));
        if (const char* value = std::getenv(variable)) saved_ = value;
        ::setenv(variable, file.c_str(), 1);
    }
    ~TrustedBundle() {
        if (saved_) {
            ::setenv(variable, saved_->c_str(), 1);
        } else {
            ::unsetenv(variable);
        }
    }
    TrustedBundle(const TrustedBundle&) = delete;
    TrustedBundle& operator=(const TrustedBundle&) = delete;

private:
    static constexpr const char* variable = "SSL_CERT_FILE";
    std::optional<std::string> saved_;
};

class AppRowPeersTest : public test::AppRig {
protected:
    // An App over `rows` as the model's writer saves them and the loader
    // reads them back at start.
    std::unique_ptr<App> app_over(std::vector<model::Item> rows,
                                  const model::Settings& settings = {}) {
        const fs::path path = folder.path() / "downloads.json";
        const std::uint64_t next_id = rows.empty() ? 1 : rows.back().id + 1;
        auto text = model::store::list_text(next_id, rows, {}, std::nullopt, settings, {});
        EXPECT_TRUE(text) << text.error();
        EXPECT_TRUE(model::store::write_list(path, text.value_or("")));
        return make_app(model::store::load_from(path));
    }
    model::Item row_of(const std::string& address, const std::string& name = "file.bin") const {
        return model::Item::create(1, engine::test::url_of(address), folder.path() / name, {});
    }
    void expect_complete(App& app, std::uint64_t id, const std::string& label) const {
        const model::Item& row = *app.find_item(id);
        EXPECT_EQ(row.status, model::Status::Complete) << label << ": " << row.error.value_or("");
        EXPECT_EQ(file_sha256(row.dest), engine::test::source_sha256()) << label;
    }
};

TEST_F(AppRowPeersTest, AnFtpRowResumesSignedInWithTheLoginThatApplies) {
    struct Case {
        std::string name;
        std::optional<model::RowLogin> own;
        std::string site_user;
        std::string signs_in_as;  // vsftpd takes both of its anonymous names
    };
    const Case cases[] = {
        {"own-before-site", model::RowLogin{"ftp", "row-secret"}, "anonymous", "ftp"},
        {"site", std::nullopt, "ftp", "ftp"},
    };
    for (const Case& c : cases) {
        auto ftp = harvel::testing::VsftpdServer::start();
        ASSERT_TRUE(ftp) << ftp.error();
        (*ftp)->put("file.bin", source_bytes());
        model::Item written = row_of((*ftp)->url("/file.bin"), c.name + ".bin");
        // Slow enough to be stopped part-way.
        written.own_limit = file_size / 4;
        auto app = app_over({written});
        const std::uint64_t id = app->items.front().id;
        app->settings.site_logins = {{"127.0.0.1", c.site_user, "site-secret"}};
        app->find_item(id)->own_login = c.own;

        stop_a_quarter_in(*app, id);
        ASSERT_EQ(app->find_item(id)->status, model::Status::Stopped)
            << c.name << app->find_item(id)->error.value_or("");
        ASSERT_TRUE(fs::exists(engine::state_path(app->find_item(id)->dest))) << c.name;
        app->find_item(id)->own_limit.reset();
        app->start_download(id, false);
        tick_until_idle(*app, id);

        expect_complete(*app, id, c.name);
        EXPECT_TRUE(log_has(*app->find_item(id), "Resumed")) << c.name;
        const auto commands = (*ftp)->commands();
        const auto users = harvel::testing::commands_named(commands, "USER");
        ASSERT_FALSE(users.empty()) << c.name;
        for (const auto& user : users) EXPECT_EQ(user.line, "USER " + c.signs_in_as) << c.name;
        const auto restarts = harvel::testing::commands_named(commands, "REST");
        EXPECT_TRUE(std::any_of(
            restarts.begin(), restarts.end(),
            [](const harvel::testing::FtpCommand& rest) { return rest.line != "REST 0"; }))
            << c.name;
    }
}

TEST_F(AppRowPeersTest, AnHttpsRowCompletesOverTheTrustedTestCa) {
    harvel::testing::TempFolder served;
    harvel::testing::write_file(served.path() / "file.bin", source_bytes());
    auto nginx = harvel::testing::NginxServer::start(served.path());
    ASSERT_TRUE(nginx) << nginx.error();
    const TrustedBundle trusted(folder.path() / "roots.pem", (*nginx)->ca_der());

    auto app = app_over({row_of(
        (*nginx)->https_url("/file.bin", harvel::testing::CertificateFault::None, "127.0.0.1"))});
    const std::uint64_t id = app->items.front().id;
    app->start_download(id, false);
    tick_until_idle(*app, id);
    expect_complete(*app, id, "https");
}

TEST_F(AppRowPeersTest, TheManualProxyOfTheSettingsCarriesTheDownload) {
    auto proxy = harvel::testing::TinyProxy::start();
    ASSERT_TRUE(proxy) << proxy.error();
    model::Settings settings;
    settings.proxy_mode = manual_proxy_mode;
    settings.proxy_host = "127.0.0.1";
    settings.proxy_port = std::to_string((*proxy)->port());
    settings.proxy_http = true;
    settings.proxy_https = true;

    auto app = app_over({row_of(server->url("/file.bin"))}, settings);
    const std::uint64_t id = app->items.front().id;
    app->start_download(id, false);
    tick_until_idle(*app, id);
    expect_complete(*app, id, "proxied");
    // Only the proxy adds its name to what the server is asked.
    const auto heads = heads_for("/file.bin");
    ASSERT_FALSE(heads.empty());
    for (const auto& head : heads) {
        EXPECT_NE(head.find("\r\nVia: "), std::string::npos) << head;
        EXPECT_NE(head.find("(tinyproxy/"), std::string::npos) << head;
    }
}

// A row whose address someone else named (a page's post or link, the
// remote's add) keeps its guard in the list file: read back at the next
// start, its download is refused by the address it would reach. 198.18.0.1
// is a benchmarking network, refused even in the loopback test mode.
TEST_F(AppRowPeersTest, ARowNamedElsewhereKeepsItsGuardAfterARestart) {
    model::Item named = row_of("http://198.18.0.1:9/file.bin", "named.bin");
    named.public_peers_only = true;
    auto app = app_over({named});
    ASSERT_EQ(app->items.size(), 1u);
    const std::uint64_t id = app->items.front().id;
    EXPECT_TRUE(app->items.front().public_peers_only);
    app->start_download(id, false);
    tick_until_idle(*app, id, std::chrono::seconds(120));
    const model::Item& row = *app->find_item(id);
    EXPECT_EQ(row.status, model::Status::Error);
    EXPECT_NE(row.error.value_or("").find("198.18.0.1 is on this computer or its network"), std::string::npos)
        << row.error.value_or("");
}

}  // namespace
}  // namespace harvel::app
