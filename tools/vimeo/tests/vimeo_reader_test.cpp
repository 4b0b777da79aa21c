// The Vimeo playlist look-up against nginx over TLS (the player domain is
// the test certificate's "localhost", pinned to loopback) and the loopback
// server: the page's headers on every format, no playlist from another
// origin, and yt-dlp never started.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "testing/http_server.h"
#include "testing/nginx_server.h"
#include "testing/temp_folder.h"
#include "tools/proc/vimeo_lookup.h"
#include "tools/proc/ytdlp_lookup.h"
#include "tools/tests/release_test_support.h"
#include "tools/vimeo/vimeo_reader.h"

namespace harvel::tools::vimeo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr std::string_view domain = "localhost";
// Must match where `SetUpTestSuite` copies the playlist below the served folder.
constexpr std::string_view playlist_path = "/video/sep/playlist.json";

// One folder and one nginx serve the whole suite, so the access log gathers the requests of all
// its tests.
class VimeoReader : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder = new harvel::testing::TempFolder;
        fs::create_directories(folder->path() / "video/sep");
        fs::copy_file(fs::path(HARVEL_TEST_DATA) / "vimeo/playlist.json", folder->path() / "video/sep/playlist.json");
        auto started = harvel::testing::NginxServer::start(folder->path(), {.access_log = true});
        ASSERT_TRUE(started) << started.error();
        // Ownership passes to the static pointer, which `TearDownTestSuite` deletes. Had the start
        // failed, the pointer would stay null and deleting it would do nothing.
        nginx = started->release();
    }
    static void TearDownTestSuite() {
        // The server goes before the folder it serves from.
        delete nginx;
        delete folder;
    }

    // The server's own CA has to be added as a root, or the TLS handshake with it would fail; the
    // pin spares the name a real look-up.
    static engine::DownloadOptions options() {
        auto made = test::one_connection_options();
        made.extra_roots.push_back(nginx->ca_der());
        made.pinned_hosts.push_back({"localhost", {"127.0.0.1"}});
        return made;
    }

    // None means the reader refused or failed. Text that is not JSON makes `parse` throw, which
    // fails the test instead of passing for a refusal.
    static std::optional<json> read(const std::string& address, const PageContext& page) {
        auto text = read_vimeo_playlist(options(), address, page, domain);
        if (!text) return std::nullopt;
        return json::parse(*text);
    }

    static inline harvel::testing::TempFolder* folder = nullptr;
    static inline harvel::testing::NginxServer* nginx = nullptr;
};

TEST_F(VimeoReader, EveryFormatCarriesThePageHeadersAsTheyStand) {
    PageContext full;
    full.referer = "https://site.test/watch/1";
    // The leading space is deliberate input: it has to come out unchanged in the Origin header of
    // each format.
    full.origin = " https://site.test";
    full.user_agent = "PageAgent/3";
    full.cookie_header = "vuid=42";
    struct Case {
        const char* name;
        PageContext page;
        json headers;
    };
    for (const Case& c : std::vector<Case>{
             {"a full page", full,
              {{"Referer", "https://site.test/watch/1"}, {"Origin", " https://site.test"},
               {"User-Agent", "PageAgent/3"}, {"Cookie", "vuid=42"}}},
             {"no page values", PageContext{}, json::object()},
         }) {
        SCOPED_TRACE(c.name);
        const auto info = read(nginx->https_url(playlist_path), c.page);
        ASSERT_TRUE(info);
        ASSERT_TRUE((*info)["formats"].is_array());
        // Without this check an empty list would let the loop below pass without comparing
        // anything.
        ASSERT_FALSE((*info)["formats"].empty());
        // The whole header object is compared, so an extra header fails as well as a missing one,
        // and a page without values must give an empty object.
        for (const json& format : (*info)["formats"]) EXPECT_EQ(format["http_headers"], c.headers);
    }
    const auto log = nginx->access_log();
    ASSERT_FALSE(log.empty());
    // `front()` is the oldest line of the shared log, so this relies on the full-page case being
    // the suite's first request to nginx. It shows that the page's values were also sent with the
    // playlist request itself.
    EXPECT_EQ(log.front().cookie, "vuid=42");
    EXPECT_EQ(log.front().referer, "https://site.test/watch/1");
    EXPECT_EQ(log.front().user_agent, "PageAgent/3");
}

TEST_F(VimeoReader, APlaylistReachedThroughAnotherOriginIsNotUsed) {
    auto server = harvel::testing::HttpServer::start();
    ASSERT_TRUE(server);
    // Both ends are player playlists; only the origin changes on the way.
    (*server)->set_route("/moved/playlist.json",
                         harvel::testing::RouteOptions{
                             .redirect = harvel::testing::Redirect{.target = nginx->https_url(playlist_path)}});
    // Reading the playlist directly has to work first; otherwise the refusal below could come from
    // a broken server or certificate.
    EXPECT_TRUE(read(nginx->https_url(playlist_path), PageContext{}));
    EXPECT_FALSE(read((*server)->url("/moved/playlist.json"), PageContext{}));
    // The single request shows that the first address really was asked, so the refusal came after
    // the redirect was met and not before.
    EXPECT_EQ((*server)->requests().size(), 1u);
    EXPECT_FALSE(read(nginx->https_url("/video/sep/missing.json"), PageContext{}));
}

TEST_F(VimeoReader, TheArgumentsNameThePage) {
    harvel::testing::TempFolder files;
    const fs::path cookies = files.path() / "cookies.txt";
    // The lines cover a CRLF ending, a cookie for a different domain and a value with a space. The
    // leading-dot domain takes in the subdomain of `address`, and the last cookie is marked
    // secure, which the https address satisfies.
    std::ofstream(cookies) << "# Netscape HTTP Cookie File\r\n"
                           << ".vimeocdn.com\tTRUE\t/\tFALSE\t0\tvuid\t42\r\n"
                           << "other.test\tFALSE\t/\tFALSE\t0\tno\tthanks\n"
                           << ".vimeocdn.com\tTRUE\t/\tTRUE\t0\tsid\tx y\n";
    const std::string address = "https://skyfire.vimeocdn.com/1/sep/video/playlist.json";
    // Two `--referer` values and an unrelated `--add-header` are there to be passed over: the
    // first referer is the one expected, and just the Origin header is taken up.
    const ArgumentList arguments{"--referer",    "https://site.test/a", "--add-header", "Accept:x",
                                 "--add-header", "Origin: https://site.test", "--user-agent", "Agent/1",
                                 "--cookies",    cookies.string(),    "--referer",    "https://later.test/"};
    const PageContext page = page_from_arguments(arguments, address);
    EXPECT_EQ(page.referer, "https://site.test/a");
    EXPECT_EQ(page.origin, " https://site.test");
    EXPECT_EQ(page.user_agent, "Agent/1");
    // Matching cookies are joined in file order, with no carriage return left behind the 42.
    EXPECT_EQ(page.cookie_header, "vuid=42; sid=x y");

    // A cookie file that does not exist leaves the header unset and raises no error.
    const PageContext unreadable = page_from_arguments({"--cookies", (files.path() / "none.txt").string()}, address);
    EXPECT_FALSE(unreadable.cookie_header);
    EXPECT_FALSE(unreadable.referer);
}

TEST_F(VimeoReader, TheLookUpNeverStartsYtDlpForAPlayerPlaylist) {
    // A program that would fail to start if it were started at all.
    const fs::path program = folder->path() / "no-such-yt-dlp";
    ToolSettings settings;
    // Makes the local server count as the player domain, so its address is handled as a player
    // playlist.
    settings.vimeo_domain = std::string(domain);
    // The tools' own options hold no test CA: the playlist cannot be read.
    const auto looked_up = run_ytdlp_lookup(program, {}, nginx->https_url(playlist_path), std::chrono::seconds(30),
                                            settings);
    ASSERT_FALSE(looked_up);
    // The kind of error is the proof: `Failed` under the name "Vimeo playlist" comes from the
    // playlist reader, whereas trying to run the missing program would not carry that name.
    const auto* failed = std::get_if<ProcError::Failed>(&looked_up.error().what);
    ASSERT_NE(failed, nullptr) << looked_up.error().text();
    EXPECT_EQ(failed->tool, "Vimeo playlist");
    EXPECT_EQ(failed->message, vimeo_failure);
    EXPECT_EQ(looked_up.error().text(), "Vimeo playlist failed: " + std::string(vimeo_failure));
}

}  // namespace
}  // namespace harvel::tools::vimeo
