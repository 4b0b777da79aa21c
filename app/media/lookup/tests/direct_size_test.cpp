// A plain media file's size, which yt-dlp does not give when the server
// streams the file without a length: asked of the loopback server by the
// engine's probe (which it answers with Content-Range), only for a direct
// video, and at the declared video's own address with the declaring page
// as referrer and none of the page's cookies.

#include "app/media/lookup/direct_size.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>

#include "app/media/lookup/page_lookup.h"
#include "engine/async/runtime.h"
#include "testing/child_process.h"
#include "testing/http_server.h"
#include "testing/temp_folder.h"
#include "tools/tests/proc_test_support.h"
#include "tools/tests/small_clip.h"
#include "tools/video/choices.h"

namespace harvel::app::media {
namespace {

// Tells the probe apart from yt-dlp's own requests to the same server.
constexpr std::string_view probe_range = "bytes=0-";

// The clip is made once and shared by the whole suite through static pointers, while each test has
// its own runtime and servers. The test's thread is not one of the runtime's, so it may block on a
// look-up.
class DirectSize : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        clip_folder_ = new testing::TempFolder;
        tools::test::make_small_clip(clip_folder_->path() / "clip.mp4");
        // A fatal failure inside the helper only returns from the helper, so it is checked here
        // before the clip is read. `clip_` then stays null, which `TearDownTestSuite` can still
        // delete.
        if (::testing::Test::HasFatalFailure()) return;
        clip_ = new std::string(testing::read_file(clip_folder_->path() / "clip.mp4"));
    }
    static void TearDownTestSuite() {
        delete clip_;
        delete clip_folder_;
    }

    // A server of the clip, streamed without a length to a plain GET.
    static std::unique_ptr<testing::HttpServer> clip_server(bool ranges) {
        auto server = testing::HttpServer::start();
        // An ASSERT cannot be used in a function that returns a value, so the failure is noted
        // here and the null pointer stops the test at its own ASSERT.
        EXPECT_TRUE(server);
        if (!server) return nullptr;
        (*server)->put("/clip.mp4", testing::Body::bytes(*clip_));
        (*server)->set_route(
            "/clip.mp4",
            {.ranges = ranges, .framing = testing::Framing::Chunked, .content_type = "video/mp4"});
        return std::move(*server);
    }

    // The pointer leads into the caller's vector. A temporary one will do for a mere yes or no
    // within the same expression; to read the record, keep the vector in a variable, as the test
    // of the declared video does.
    static const testing::RequestRecord* probe_of(
        const std::vector<testing::RequestRecord>& requests) {
        const auto found = std::ranges::find_if(requests, [](const testing::RequestRecord& r) {
            return r.head.header("Range") == probe_range;
        });
        return found == requests.end() ? nullptr : &*found;
    }

    static std::filesystem::path ytdlp() {
        // Without an installed yt-dlp the bare name is used, and the look-up's own error then
        // shows up in the failing test.
        return testing::find_program("yt-dlp").value_or("yt-dlp");
    }

    engine::Runtime runtime_{1};
    static testing::TempFolder* clip_folder_;
    static std::string* clip_;
};

testing::TempFolder* DirectSize::clip_folder_ = nullptr;
std::string* DirectSize::clip_ = nullptr;

// The plain GET is streamed without a length, so the exact size can only come from the probe's
// Content-Range. It must reach every format as a true size, not an estimate, and carry through to
// the choice the user sees.
TEST_F(DirectSize, TheServersSizeIsTheFilesExactly) {
    const auto server = clip_server(true);
    ASSERT_TRUE(server);
    const LookupOutcome outcome =
        run_dialog_lookup(ytdlp(), server->url("/clip.mp4"), {}, runtime_);
    const auto* found = std::get_if<FoundVideo>(&outcome);
    // The error is read only when the assertion fails, and it expects a failed look-up there.
    ASSERT_TRUE(found) << std::get<LookupFailed>(outcome).error;
    EXPECT_TRUE(found->video.direct);
    ASSERT_FALSE(found->video.formats.empty());
    for (const tools::VideoFormat& format : found->video.formats) {
        EXPECT_EQ(format.size, clip_->size()) << format.format_id;
        EXPECT_FALSE(format.size_is_estimate) << format.format_id;
    }
    const auto choices = tools::video_choices(found->video, true);
    ASSERT_FALSE(choices.empty());
    EXPECT_EQ(choices.front().size, clip_->size());
    EXPECT_FALSE(choices.front().approx);
    EXPECT_TRUE(probe_of(server->requests()));
}

// Without ranges the server gives neither a length nor a Content-Range. The probe is still sent,
// but the formats keep an empty size and the video is still found.
TEST_F(DirectSize, AServerThatNeverSaysKeepsTheSizeUnknown) {
    const auto server = clip_server(false);
    ASSERT_TRUE(server);
    const LookupOutcome outcome =
        run_dialog_lookup(ytdlp(), server->url("/clip.mp4"), {}, runtime_);
    const auto* found = std::get_if<FoundVideo>(&outcome);
    ASSERT_TRUE(found) << std::get<LookupFailed>(outcome).error;
    EXPECT_TRUE(probe_of(server->requests()));
    for (const tools::VideoFormat& format : found->video.formats)
        EXPECT_FALSE(format.size) << format.format_id;
}

// Scripts that print a fixed answer take yt-dlp's place, so nothing but the probe could contact
// the server. Neither a video that is not marked direct nor a playlist may cause a request.
TEST_F(DirectSize, OnlyADirectVideoIsAsked) {
    const testing::TempFolder folder;
    const auto server = clip_server(true);
    ASSERT_TRUE(server);
    struct Case {
        const char* answer;
        bool playlist;
    };
    const Case cases[] = {
        {R"({"title":"t","formats":[{"format_id":"a","ext":"mp4","vcodec":"h264","acodec":"aac"}]})",
         false},
        {R"({"_type":"playlist","title":"Feed","playlist_count":2})", true},
    };
    int n = 0;
    for (const Case& item : cases) {
        SCOPED_TRACE(item.answer);
        // Each case gets a numbered folder, so both scripts can bear the name yt-dlp without one
        // replacing the other.
        const auto stand_in = tools::test::script(folder.path() / std::to_string(++n) / "yt-dlp",
                                                  std::string("echo '") + item.answer + "'");
        const LookupOutcome outcome =
            run_dialog_lookup(stand_in, server->url("/clip.mp4"), {}, runtime_);
        EXPECT_EQ(std::holds_alternative<tools::PlaylistSummary>(outcome), item.playlist);
        EXPECT_EQ(std::holds_alternative<FoundVideo>(outcome), !item.playlist);
    }
    // Checked once after both cases, since the server's record covers them together.
    EXPECT_TRUE(server->requests().empty());
}

// Page and clip sit on two servers, so each one's requests can be examined alone.
TEST_F(DirectSize, ADeclaredVideoIsAskedAtItsOwnAddress) {
    const auto videos = clip_server(true);
    ASSERT_TRUE(videos);
    auto pages = testing::HttpServer::start();
    ASSERT_TRUE(pages);
    const std::string page = (*pages)->url("/og.html");
    (*pages)->put("/og.html",
                  testing::Body::bytes("<html><head><title>Great clip</title>"
                                       "<meta property=\"og:video\" content=\"" +
                                       videos->url("/clip.mp4") +
                                       "\"><meta property=\"og:video:type\" content=\"video/mp4\">"
                                       "</head><body><p>Watch this.</p></body></html>"));
    (*pages)->set_route("/og.html", {.content_type = "text/html"});
    // The referrer and the cookie differ from what the clip's server should see, so passing this
    // context on unchanged would fail the checks below.
    const tools::PageContext context{.cookies = {},
                                     .referer = "http://127.0.0.1/from",
                                     .origin = "http://127.0.0.1",
                                     .user_agent = std::nullopt,
                                     .cookie_header = "session=abc"};
    const LookupOutcome outcome = run_dialog_lookup(ytdlp(), page, context, runtime_);
    const auto* found = std::get_if<FoundVideo>(&outcome);
    ASSERT_TRUE(found) << std::get<LookupFailed>(outcome).error;
    ASSERT_TRUE(found->declared);
    EXPECT_EQ(found->declared->url, videos->url("/clip.mp4"));
    for (const tools::VideoFormat& format : found->video.formats)
        EXPECT_EQ(format.size, clip_->size());
    const auto requests = videos->requests();
    const auto* probe = probe_of(requests);
    ASSERT_TRUE(probe);
    // The declaring page replaces the context's referrer, the origin is kept, and the cookie is
    // dropped.
    EXPECT_EQ(probe->head.header("Referer"), page);
    EXPECT_EQ(probe->head.header("Origin"), "http://127.0.0.1");
    EXPECT_FALSE(probe->head.header("Cookie"));
    EXPECT_FALSE(probe_of((*pages)->requests()));
}

// Calls the probe directly, without yt-dlp, so the server's record holds exactly one request.
TEST_F(DirectSize, TheQuestionsOwnHeaders) {
    const auto server = clip_server(true);
    ASSERT_TRUE(server);
    const tools::PageContext context{.cookies = {},
                                     .referer = "http://127.0.0.1/page",
                                     .origin = std::nullopt,
                                     .user_agent = "HarvelTest/2.0",
                                     .cookie_header = "a=1\r\nX-Injected: 1"};
    EXPECT_EQ(probe_direct_size(runtime_, server->url("/clip.mp4"), context), clip_->size());
    const auto requests = server->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].head.header("Referer"), "http://127.0.0.1/page");
    EXPECT_EQ(requests[0].head.header("User-Agent"), "HarvelTest/2.0");
    // The cookie's value holds a line break, so the whole header is missing: it is neither cut at
    // the break nor split into a second header.
    EXPECT_FALSE(requests[0].head.header("Cookie"));
    EXPECT_FALSE(requests[0].head.header("X-Injected"));
    // Text that does not parse as an address gives no size, and no question is sent.
    EXPECT_EQ(probe_direct_size(runtime_, "not an address", context), std::nullopt);
}

}  // namespace
}  // namespace harvel::app::media
