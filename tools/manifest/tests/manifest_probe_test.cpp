// The HLS probe and the playlist fetch against the loopback server: which
// addresses are fetched at all, the hops followed by hand, the page's
// headers kept to the first origin, the body checks and the time limits,
// proved by what the server's request log saw.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/tests/rig/dns.h"
#include "testing/http_server.h"
#include "testing/program_output.h"
#include "testing/temp_folder.h"
#include "tools/manifest/manifest_probe.h"
#include "tools/manifest/playlist_fetch.h"
#include "tools/manifest/tests/fetch_options.h"
#include "tools/manifest/time_limit.h"

namespace harvel::tools::manifest {
namespace {

namespace fs = std::filesystem;
using harvel::testing::Body;
using harvel::testing::HttpServer;
using harvel::testing::RouteOptions;

engine::DownloadOptions options() { return test::fetch_options(); }

PageContext page() {
    PageContext context;
    context.cookie_header = " session=abc ";
    context.referer = "http://site.test/watch";
    context.origin = "http://site.test";
    return context;
}

// A master with two variants as ffmpeg writes it; only the playlists are
// served, since the probe never reads a segment.
struct FfmpegMaster {
    std::string master;
    std::string variant0;
    std::string variant1;
};

const FfmpegMaster& ffmpeg_master() {
    static const FfmpegMaster made = [] {
        harvel::testing::TempFolder folder;
        const auto run = harvel::testing::program_output(
            {"ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
             "testsrc=size=160x90:rate=10:duration=2", "-map", "0:v", "-map", "0:v", "-c:v", "libx264", "-preset",
             "ultrafast", "-b:v:0", "100k", "-b:v:1", "300k", "-s:v:1", "320x180", "-f", "hls", "-hls_time", "1",
             "-hls_playlist_type", "vod", "-master_pl_name", "master.m3u8", "-var_stream_map", "v:0 v:1",
             (folder.path() / "out_%v.m3u8").string()});
        EXPECT_TRUE(run && run->exit_code == 0) << (run ? run->output : run.error());
        const auto file = [&](const char* name) { return harvel::testing::read_file(folder.path() / name); };
        return FfmpegMaster{file("master.m3u8"), file("out_0.m3u8"), file("out_1.m3u8")};
    }();
    return made;
}

void serve_stream(HttpServer& server, const std::string& folder) {
    const auto& hls = ffmpeg_master();
    server.put(folder + "/master.m3u8", Body::bytes(hls.master));
    server.put(folder + "/out_0.m3u8", Body::bytes(hls.variant0));
    server.put(folder + "/out_1.m3u8", Body::bytes(hls.variant1));
}

std::optional<VideoDetails> probed(const std::string& address, PageContext context = page()) {
    return engine::test::run_async(probe_manifest(address, std::move(context), options()));
}

std::optional<FetchedText> fetched(const std::string& address, PageContext context = page()) {
    return engine::test::run_async(fetch_playlist(address, std::move(context), options()));
}

std::size_t with_header(const std::vector<harvel::testing::RequestRecord>& requests, std::string_view name) {
    std::size_t count = 0;
    for (const auto& request : requests) count += request.head.header(name) ? 1 : 0;
    return count;
}

class ManifestProbe : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(ffmpeg_master().master.empty());
        auto started = HttpServer::start();
        ASSERT_TRUE(started);
        server = std::move(*started);
        serve_stream(*server, "/clip");
    }
    std::unique_ptr<HttpServer> server;
};

TEST_F(ManifestProbe, ReadsTheMasterAndOnlyItsFirstVariantWithThePageHeaders) {
    const auto details = probed(server->url("/clip/master.m3u8"));
    ASSERT_TRUE(details);
    EXPECT_EQ(details->formats.size(), 2u);
    ASSERT_TRUE(details->duration);
    EXPECT_NEAR(*details->duration, 2.0, 0.5);

    const auto requests = server->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].head.target, "/clip/master.m3u8");
    EXPECT_EQ(requests[1].head.target, "/clip/out_0.m3u8");
    for (const auto& request : requests) {
        EXPECT_EQ(request.head.header("Cookie"), "session=abc");
        EXPECT_EQ(request.head.header("Referer"), "http://site.test/watch");
        EXPECT_EQ(request.head.header("Origin"), "http://site.test");
        EXPECT_EQ(request.head.header("User-Agent"), "OptionsAgent/1");
    }
}

TEST_F(ManifestProbe, FollowsFiveRedirectsAndNoSixth) {
    struct Case {
        int hops;
        bool read;
    };
    for (const Case c : {Case{5, true}, Case{6, false}}) {
        SCOPED_TRACE(c.hops);
        const auto details = probed(server->url("/clip/master.m3u8?redirect=" + std::to_string(c.hops)));
        EXPECT_EQ(details.has_value(), c.read);
    }
}

TEST_F(ManifestProbe, AfterAHopToAnotherPortThePageHeadersStayAway) {
    auto other = HttpServer::start();
    ASSERT_TRUE(other);
    serve_stream(**other, "/moved");
    // Back to the first origin afterwards: the headers do not come back.
    (*other)->set_route("/moved/master.m3u8",
                        RouteOptions{.redirect = harvel::testing::Redirect{.target = server->url("/clip/master.m3u8")}});
    server->set_route("/start/master.m3u8",
                      RouteOptions{.redirect = harvel::testing::Redirect{.target = (*other)->url("/moved/master.m3u8")}});

    EXPECT_TRUE(probed(server->url("/start/master.m3u8")));
    const auto first = server->requests();
    ASSERT_EQ(first.size(), 3u);  // the start, the master and its variant
    EXPECT_EQ(first[0].head.header("Cookie"), "session=abc");
    EXPECT_EQ(first[1].head.target, "/clip/master.m3u8");
    EXPECT_EQ(first[2].head.target, "/clip/out_0.m3u8");
    const std::vector<harvel::testing::RequestRecord> later{first[1], first[2]};
    for (const char* name : {"Cookie", "Referer", "Origin"}) {
        EXPECT_EQ(with_header(later, name), 0u) << name;
        EXPECT_EQ(with_header((*other)->requests(), name), 0u) << name;
    }
}

TEST_F(ManifestProbe, AddressesNotWrittenInNormalFormAreNeverFetched) {
    const std::string port = std::to_string(server->port());
    for (const std::string& address : {
             "http://127.0.0.1:" + port + "/clip/master.M3U8",
             "HTTP://127.0.0.1:" + port + "/clip/master.m3u8",
             "http://127.0.0.1:" + port + "/clip/master.m3u8 ",
             "http://127.0.0.1:" + port + "/clip/master.m3u8?a=b c",
             "http://127.0.0.1:" + port + "/clip/master.m3u8?a=\"b\"",
             "http://127.0.0.1:" + port + "/clip/master.txt",
             "ftp://127.0.0.1:" + port + "/clip/master.m3u8",
         }) {
        SCOPED_TRACE(address);
        EXPECT_FALSE(manifest_address(address));
        EXPECT_FALSE(probed(address));
    }
    EXPECT_FALSE(manifest_address("https://example.test:443/a.m3u8"));
    EXPECT_TRUE(manifest_address("https://example.test/a.m3u8"));
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(ManifestProbe, AHeadLateBeyondTheLimitGivesNothingAndTheRequestIsDropped) {
    EXPECT_FALSE(probed(server->url("/clip/master.m3u8?stall_head=6000")));
    EXPECT_TRUE(server->wait_until([](const auto& counters) { return counters.open == 0; }));
    EXPECT_EQ(server->counters().requests, 1u);
}

class PlaylistFetch : public ManifestProbe {};

TEST_F(PlaylistFetch, BodyChecks) {
    const std::string playlist = "#EXTM3U\n#EXT-X-VERSION:3\n";
    const auto padded = [](std::string head, std::size_t size) {
        head.resize(size, '#');
        return head;
    };
    struct Case {
        const char* name;
        std::string body;
        std::string content_type;
        bool read;
    };
    const std::vector<Case> cases{
        {"at the cap", padded(playlist, max_playlist_bytes), "", true},
        {"one byte over", padded(playlist, max_playlist_bytes + 1), "", false},
        {"byte order mark", "\xEF\xBB\xBF" + playlist, "", false},
        {"meta early", padded(playlist, 1000) + "<meta name=x>", "", false},
        {"meta ending at the first kilobyte", padded(playlist, 1019) + "<meta>", "", false},
        {"meta crossing the first kilobyte", padded(playlist, 1020) + "<meta>", "", true},
        {"meta late", padded(playlist, 1100) + "<meta name=x>", "", true},
        {"not UTF-8", playlist + "\xC3\x28", "", false},
        {"no charset", playlist, "application/vnd.apple.mpegurl", true},
        {"upper-case UTF-8", playlist, "application/vnd.apple.mpegurl; charset=UTF-8", true},
        {"utf8", playlist, "text/plain;charset= utf8 ", true},
        {"Latin-1", playlist, "application/vnd.apple.mpegurl; charset=ISO-8859-1", false},
        {"quoted", playlist, "text/plain; charset=\"utf-8\"", false},
        {"parameter after", playlist, "text/plain; charset=utf-8; x=1", false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::string path = "/body/" + std::to_string(i) + ".m3u8";
        server->put(path, Body::bytes(c.body));
        if (!c.content_type.empty()) server->set_route(path, RouteOptions{.content_type = c.content_type});
        const auto got = fetched(server->url(path));
        ASSERT_EQ(got.has_value(), c.read);
        if (got) {
            EXPECT_EQ(got->text, c.body);
        }
    }
}

TEST_F(PlaylistFetch, GivesTheFinalAddressAfterRedirects) {
    const auto got = fetched(server->url("/clip/out_0.m3u8?redirect=2"));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->text, ffmpeg_master().variant0);
    EXPECT_EQ(server->requests().size(), 3u);
    EXPECT_EQ(got->final_address, server->url(std::string(server->requests().back().head.target)));
}

TEST_F(PlaylistFetch, StatusesOtherThanOkAndBadLocationsGiveNothing) {
    for (const char* query : {"status=404", "status=204", "status=500", "redirect=1&redirect_to=ftp://x/y"}) {
        SCOPED_TRACE(query);
        EXPECT_FALSE(fetched(server->url(std::string("/clip/out_0.m3u8?") + query)));
    }
}

TEST_F(PlaylistFetch, APageAgentReplacesTheOptionsOneEvenWhenBlankUnlikeTheProbe) {
    PageContext blank = page();
    blank.user_agent = "  ";
    ASSERT_TRUE(fetched(server->url("/clip/out_0.m3u8"), blank));
    ASSERT_TRUE(probed(server->url("/clip/master.m3u8"), blank));
    const auto requests = server->requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].head.header("User-Agent").value_or("absent"), "");
    EXPECT_EQ(requests[1].head.header("User-Agent"), "OptionsAgent/1");

    PageContext named = page();
    named.user_agent = "PageAgent/2";
    ASSERT_TRUE(probed(server->url("/clip/master.m3u8"), named));
    EXPECT_EQ(server->requests().back().head.header("User-Agent"), "PageAgent/2");
}

TEST_F(PlaylistFetch, ABodyTooSlowForTheLimitGivesNothing) {
    // Not the 20 s of real use: the same race under a short limit.
    engine::CancellationToken cancel;
    auto url = engine::parse_whatwg_url(server->url("/clip/out_0.m3u8?stall=60000&stall_at=10"));
    ASSERT_TRUE(url);
    const PageContext context = page();
    auto got = engine::test::run_async(
        [](engine::WhatwgUrl url, const PageContext& context,
           engine::CancellationToken cancel) -> asio::awaitable<std::optional<FetchedText>> {
            FetchContext fetch = fetch_context(url, context, options());
            auto fetching = fetch_playlist_text(url, fetch, cancel);
            auto limited = within_limit<FetchedText>(std::chrono::seconds(1), std::move(fetching), cancel);
            co_return co_await std::move(limited);
        }(*url, context, cancel));
    EXPECT_FALSE(got);
    EXPECT_TRUE(server->wait_until([](const auto& counters) { return counters.open == 0; }));
}

TEST_F(PlaylistFetch, TheBlockingFormRunsOnARuntimeOfItsOwn) {
    const auto got = fetch_playlist_blocking(server->url("/clip/out_1.m3u8"), page(), options());
    ASSERT_TRUE(got);
    EXPECT_EQ(got->text, ffmpeg_master().variant1);
    EXPECT_FALSE(fetch_playlist_blocking("no scheme/out_1.m3u8", page(), options()));
}

}  // namespace
}  // namespace harvel::tools::manifest
