// The messages Debian's yt-dlp can really give, read from its own words as
// the video dialog's look-up reports them: a loopback page without video,
// a page that is not there, a port that refuses the connection,
// a TLS server whose CA nobody trusts, and Chrome's cookies asked for on a
// computer without a Chrome profile.

#include <gtest/gtest.h>

#include <asio/ip/tcp.hpp>

#include <memory>
#include <string>
#include <variant>

#include "app/media/lookup/page_lookup.h"
#include "app/media/texts/ytdlp_messages.h"
#include "engine/async/runtime.h"
#include "i18n/ui_locale.h"
#include "model/network/cookie_browser.h"
#include "testing/child_process.h"
#include "testing/nginx_server.h"
#include "testing/temp_folder.h"
#include "tools/tests/proc_test_support.h"

namespace harvel::app::media {
namespace {

class RealYtDlpMessages : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        pages_ = new testing::TempFolder;
        pages_->write(
            "plain.html",
            "<html><head><title>Nothing</title></head><body><p>No video.</p></body></html>");
        auto server =
            testing::NginxServer::start(pages_->path(), {.types = {{"html", "text/html"}}});
        ASSERT_TRUE(server) << server.error();
        server_ = server->release();
    }
    static void TearDownTestSuite() {
        delete server_;
        delete pages_;
    }
    void SetUp() override { i18n::set_ui_language("en"); }
    void TearDown() override { model::set_cookie_browser(std::nullopt); }

    // The look-up's error text; empty (and a failure) when it found something.
    std::string failure_of(const std::filesystem::path& ytdlp, const std::string& page) {
        const LookupOutcome outcome = run_dialog_lookup(ytdlp, page, {}, runtime_);
        const auto* failed = std::get_if<LookupFailed>(&outcome);
        EXPECT_TRUE(failed) << page;
        return failed ? failed->error : std::string();
    }

    static std::filesystem::path ytdlp() {
        return testing::find_program("yt-dlp").value_or("yt-dlp");
    }

    engine::Runtime runtime_{1};
    static testing::TempFolder* pages_;
    static testing::NginxServer* server_;
};

testing::TempFolder* RealYtDlpMessages::pages_ = nullptr;
testing::NginxServer* RealYtDlpMessages::server_ = nullptr;

TEST_F(RealYtDlpMessages, APageWithoutVideo) {
    const std::string error = failure_of(ytdlp(), server_->http_url("/plain.html"));
    EXPECT_NE(error.find("Unsupported URL"), std::string::npos) << error;
    EXPECT_EQ(explain_ytdlp_error(error, false, std::nullopt),
              "No video found on this page. If the page links to the video file itself, paste that link here; "
              "Harvel's own yt-dlp in Helpers reads more sites.");
}

TEST_F(RealYtDlpMessages, AMissingPageAndARefusedConnection) {
    const std::string missing = failure_of(ytdlp(), server_->http_url("/missing.html"));
    EXPECT_EQ(explain_ytdlp_error(missing, false, std::nullopt),
              "The site has no page at this address (not found): check the address.")
        << missing;
    // A port just given up by its listener refuses the next connection.
    asio::io_context io;
    asio::ip::tcp::acceptor listener(io, {asio::ip::make_address("127.0.0.1"), 0});
    const auto port = listener.local_endpoint().port();
    listener.close();
    const std::string refused = failure_of(ytdlp(), "http://127.0.0.1:" + std::to_string(port) + "/page.html");
    EXPECT_EQ(explain_ytdlp_error(refused, false, std::nullopt),
              "The page's server refused the connection: check the address, or try again when the site is up.")
        << refused;
}

TEST_F(RealYtDlpMessages, ACertificateOfAnUnknownAuthority) {
    const std::string error = failure_of(
        ytdlp(), server_->https_url("/plain.html", testing::CertificateFault::None, "127.0.0.1"));
    EXPECT_NE(error.find("CERTIFICATE_VERIFY_FAILED"), std::string::npos) << error;
    EXPECT_EQ(explain_ytdlp_error(error, false, std::nullopt),
              "The site's certificate isn't trusted, by yt-dlp nor by this computer: an "
              "antivirus's web filter or a "
              "proxy that reads HTTPS may be in the way. Turn its HTTPS scanning off, or add its "
              "certificate to the "
              "computer's, then look the page up again.");
}

TEST_F(RealYtDlpMessages, ChromesCookiesWithoutAChromeProfile) {
    // yt-dlp in a home of its own, where no browser ever ran.
    const testing::TempFolder home;
    const auto wrapper = tools::test::script(
        home.path() / "bin" / "yt-dlp", "HOME='" + home.path().string() + "' XDG_CONFIG_HOME='" +
                                            (home.path() / ".config").string() + "' exec '" +
                                            ytdlp().string() + "' \"$@\"");
    model::set_cookie_browser(model::CookieBrowser{.name = "chrome"});
    const std::string error = failure_of(wrapper, server_->http_url("/plain.html"));
    EXPECT_NE(error.find("could not find chrome cookies database"), std::string::npos) << error;
    EXPECT_EQ(explain_ytdlp_error(error, false, "chrome"),
              "yt-dlp found no cookies of Chrome on this computer. Check the browser and its "
              "profile in Options → "
              "Sites Logins.");
}

}  // namespace
}  // namespace harvel::app::media
