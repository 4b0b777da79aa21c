// The declared-page read against nginx (and a redirect to it from the
// loopback server): the final address is the page's, only its first 2 MiB
// are scanned, and an answer that is no page is never read.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/tests/rig/dns.h"
#include "testing/http_server.h"
#include "testing/nginx_server.h"
#include "testing/temp_folder.h"
#include "tools/manifest/declared_page.h"
#include "tools/tests/release_test_support.h"

namespace harvel::tools::manifest {
namespace {

namespace fs = std::filesystem;

std::string video_block(std::string_view address) {
    return "<script type=\"application/ld+json\">{\"@type\":\"VideoObject\",\"contentUrl\":\"" + std::string(address) +
           "\",\"name\":\"Declared\"}</script>";
}

class DeclaredPageRead : public ::testing::Test {
  protected:
    void SetUp() override {
        // 3 MiB of page: one video inside the first 2 MiB, one after them,
        // and a byte that is no UTF-8 before both.
        std::ofstream page(folder.path() / "page.html", std::ios::binary);
        page << "<html><head><title>\xff</title>" << video_block("https://early.test/v.mp4") << "</head><body>"
             << std::string(3 * 1024 * 1024, ' ') << video_block("https://late.test/v.mp4") << "</body></html>";
        page.close();
        // Far larger than any read-ahead, so a read would show in the log.
        std::ofstream(folder.path() / "image.png").close();
        fs::resize_file(folder.path() / "image.png", 64 * 1024 * 1024);
        auto started = harvel::testing::NginxServer::start(
            folder.path(), {.access_log = true, .types = {{"html", "text/html"}, {"png", "image/png"}}});
        ASSERT_TRUE(started) << started.error();
        nginx = std::move(*started);
    }

    std::expected<DeclaredPage, engine::DownloadError> read(const std::string& address) {
        return engine::test::run_async(read_declared_page(address, {}, test::one_connection_options()));
    }

    harvel::testing::TempFolder folder;
    std::unique_ptr<harvel::testing::NginxServer> nginx;
};

TEST_F(DeclaredPageRead, ARedirectedPageIsScannedOverItsFirstTwoMebibytes) {
    auto server = harvel::testing::HttpServer::start();
    ASSERT_TRUE(server);
    (*server)->set_route("/start", harvel::testing::RouteOptions{
                                       .redirect = harvel::testing::Redirect{.target = nginx->http_url("/page.html")}});
    const auto page = read((*server)->url("/start"));
    ASSERT_TRUE(page) << page.error().text();
    EXPECT_EQ(page->final_address, nginx->http_url("/page.html"));
    ASSERT_EQ(page->media.json_ld.size(), 1u);
    EXPECT_EQ(page->media.json_ld.front().url, "https://early.test/v.mp4");
    EXPECT_EQ(page->media.json_ld.front().title, "Declared");
}

TEST_F(DeclaredPageRead, AnAnswerThatIsNoPageIsNeverRead) {
    const auto image = read(nginx->http_url("/image.png"));
    ASSERT_TRUE(image) << image.error().text();
    EXPECT_EQ(image->final_address, nginx->http_url("/image.png"));
    EXPECT_TRUE(image->media.json_ld.empty());
    // nginx logs a request it was cut off from once its next write fails,
    // which may come after the log's own mark: ask until it is there.
    std::vector<harvel::testing::AccessEntry> log;
    for (int asked = 0; asked < 200 && log.empty(); ++asked) log = nginx->access_log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_LT(log.front().bytes_sent, 16u * 1024 * 1024);
}

TEST_F(DeclaredPageRead, FailuresAreTheEnginesErrors) {
    EXPECT_FALSE(read(nginx->http_url("/missing.html")));
    EXPECT_FALSE(read("no address"));
}

}  // namespace
}  // namespace harvel::tools::manifest

namespace harvel::tools::manifest {
namespace {

// A page that never answers lets the job go once the limit passes, and the
// request is ended with it; a page that answers in time is the fetch's own.
TEST(DeclaredPageReadLimit, ASilentPageEndsAtTheLimitAndItsRequestWithIt) {
    auto server = harvel::testing::HttpServer::start();
    ASSERT_TRUE(server);
    (*server)->set_route("/silent", harvel::testing::RouteOptions{.stall_head = harvel::testing::kUntilClientGivesUp});
    (*server)->put("/page", harvel::testing::Body::bytes("<html><body>plain</body></html>"));
    engine::Runtime runtime(1);
    const auto answered = fetch_declared_page(runtime, (*server)->url("/page"), {}, test::one_connection_options());
    ASSERT_TRUE(answered);
    EXPECT_TRUE(*answered) << (*answered).error().text();
    const auto silent =
        fetch_declared_page(runtime, (*server)->url("/silent"), {}, test::one_connection_options(), std::chrono::seconds(1));
    EXPECT_FALSE(silent);
    EXPECT_TRUE((*server)->wait_until([](const harvel::testing::ServerCounters& counters) {
        return counters.requests >= 2 && counters.open == 0;
    })) << "the silent request was left open";
}

}  // namespace
}  // namespace harvel::tools::manifest
