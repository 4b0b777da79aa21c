// What a page holds, asked of Debian's yt-dlp against nginx on loopback
// with media made by ffmpeg; and the readings of its answers.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/nginx_server.h"
#include "testing/program_output.h"
#include "testing/temp_folder.h"
#include "tools/tests/proc_test_support.h"
#include "tools/tests/small_clip.h"
#include "tools/proc/js_runtime.h"
#include "tools/video/video_lookup.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;

using test::plain_tool_settings;
using test::script;

// Tests how a yt-dlp answer is read, and then the whole look-up against a real server. The reading
// tests feed fixed JSON to the parser or run a small script in yt-dlp's place, so they need no
// server. The fixture makes one clip, serves it under several pages and a feed, and sends the
// installed yt-dlp to them through lookup_video. Both kinds use the two small helpers to tell
// which alternative, playlist or video, a result holds.
const PlaylistSummary* playlist_of(const LookupResult& result) { return std::get_if<PlaylistSummary>(&result); }
// Gives null when the result is a playlist, so callers assert the pointer before they follow it.
// It points into `result`, which must outlive it.
const VideoDetails* video_of(const LookupResult& result) { return std::get_if<VideoDetails>(&result); }

TEST(VideoLookupReading, PlaylistsAndVideosAreTold) {
    struct Case {
        const char* output;
        bool playlist;
        // Empty when the answer has no playlist_count; the reader must not turn that into 0.
        std::optional<std::uint64_t> count;
        const char* title;
    };
    for (const Case& c : std::vector<Case>{
             {R"({"_type":"playlist","title":"  Feed  ","playlist_count":3})", true, 3, "Feed"},
             {R"({"_type":"playlist","title":"   "})", true, std::nullopt, "playlist"},
             {R"({"_type":"playlist"})", true, std::nullopt, "playlist"},
             {R"({"_type":"Playlist","title":"x","formats":[{"format_id":"a"}]})", false, std::nullopt, ""},
             {R"({"_type":"video","formats":[{"format_id":"a"}]})", false, std::nullopt, ""},
             {R"({"formats":[{"format_id":"a"}]})", false, std::nullopt, ""},
         }) {
        SCOPED_TRACE(c.output);
        const auto read = parse_lookup_output(c.output);
        ASSERT_TRUE(read);
        // Title and count are not compared for videos, which is why those rows leave them empty.
        // "Playlist" with a capital is such a row: the type is matched with its case.
        if (!c.playlist) {
            EXPECT_TRUE(video_of(*read));
            continue;
        }
        const auto* playlist = playlist_of(*read);
        ASSERT_TRUE(playlist);
        EXPECT_EQ(playlist->count, c.count);
        // The title loses the spaces around it, so "  Feed  " becomes "Feed"; a blank or missing
        // one becomes "playlist".
        EXPECT_EQ(playlist->title, c.title);
    }
    // Empty text, text that isn't JSON, JSON that isn't an object, and formats that aren't a list
    // must all give an error, not an empty video.
    for (const char* unreadable : {"", "not json", "[1,2]", R"({"_type":"video","formats":"none"})"}) {
        EXPECT_FALSE(parse_lookup_output(unreadable)) << unreadable;
    }
}

TEST(VideoLookupReading, TitleThatIsOnlyTheFileName) {
    struct Case {
        const char* title;
        const char* address;
        // True when the title equals the last part of the path, decoded and without its last
        // extension. "/v/My%20Clip.mp4?x=1" gives "My Clip", and "/a.b.c" gives "a.b". Spaces
        // around the title are ignored but its case is not, and an empty name never matches.
        bool file_name;
    };
    for (const Case& c : std::vector<Case>{
             {" My Clip ", "https://a.example/v/My%20Clip.mp4", true},
             {"My Clip", "https://a.example/v/My%20Clip.mp4?x=1", true},
             {"clip", "https://a.example/clip", true},
             {"My clip", "https://a.example/v/My%20Clip.mp4", false},
             {"mp4", "https://a.example/v/.mp4", false},
             {"", "https://a.example/v/.mp4", false},
             {"a.b", "https://a.example/a.b.c", true},
             {"x", "https://a.example/", false},
             {"x", "not an address", false},
         }) {
        EXPECT_EQ(title_is_file_name(c.title, c.address), c.file_name) << c.title << " / " << c.address;
    }
}

TEST(VideoLookupReading, JavaScriptTroubleFromTheRunsMessages) {
    testing::TempFolder folder;
    const std::string info = R"({"title":"t","formats":[{"format_id":"a","ext":"mp4","url":"https://a.example/a.mp4"}]})";
    struct Case {
        const char* warning;
        // Whether the warning points to JavaScript trouble on a machine that has no runtime; the
        // check below works out what to expect on this one.
        bool when_no_runtime;
    };
    for (const Case& c : std::vector<Case>{
             {"WARNING: [youtube] No supported JavaScript runtime could be found", true},
             {"WARNING: [youtube] abc: Signature solving failed: some formats may be missing", true},
             {"WARNING: [youtube] abc: n challenge solving failed", true},
             {"WARNING: [generic] Falling back on generic information extractor", false},
         }) {
        SCOPED_TRACE(c.warning);
        // Written anew under the same name in each round. The warning goes to stderr and the JSON
        // to stdout, as the two are read apart; both stand in single quotes, so neither may
        // contain one.
        const fs::path fake =
            script(folder.path() / "yt-dlp", std::string("echo '") + c.warning + "' >&2\necho '" + info + "'");
        const auto looked = lookup_video(fake, "https://a.example/page", {}, plain_tool_settings(), folder.path());
        ASSERT_TRUE(looked) << looked.error().text();
        const auto* video = video_of(looked->result);
        ASSERT_TRUE(video);
        // "No supported" settles the matter by itself, while the solving messages count just when
        // no runtime is found. With a runtime the four rows expect true, false, false, false;
        // without one, true, true, true, false.
        const bool phrase_needs_no_runtime = std::string_view(c.warning).find("No supported") != std::string_view::npos;
        EXPECT_EQ(video->js_runtime_trouble,
                  c.when_no_runtime && (phrase_needs_no_runtime || !has_js_runtime(fake)));
    }
}

TEST(VideoLookupReading, AnAnswerThatIsNoVideoIsAnError) {
    testing::TempFolder folder;
    // "null" is valid JSON, so the reader has to refuse it for not being a video and not for its
    // syntax.
    const fs::path fake = script(folder.path() / "yt-dlp", "echo 'null'");
    const auto looked = lookup_video(fake, "https://a.example/page", {}, plain_tool_settings(), folder.path());
    ASSERT_FALSE(looked);
    EXPECT_EQ(looked.error().text(), "yt-dlp failed: it gave no video information");
    // The script would answer "null" here too, so the different message shows that the line break
    // in the referer was the reason.
    const auto broken = lookup_video(fake, "https://a.example/page", {.referer = "a\nb"}, plain_tool_settings(), folder.path());
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().text(), "an argument contains a line break or NUL");
}

class YtDlpLookup : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        media_ = new testing::TempFolder;
        test::make_small_clip(media_->path() / "clip.mp4");
        // A fatal failure inside a called function doesn't stop its caller, so without this check
        // the setup would go on with no clip.
        if (::testing::Test::HasFatalFailure()) return;
        // The same bytes under a script's name: the address then says php while the server's type
        // says video/mp4.
        fs::copy_file(media_->path() / "clip.mp4", media_->path() / "watch.php");
        media_->write("page.html", "<html><head><title>Clip page</title></head><body><video controls>"
                                   "<source src=\"clip.mp4\" type=\"video/mp4\"></video></body></html>");
        media_->write("plain.html", "<html><head><title>Nothing</title></head><body><p>No media here.</p></body></html>");
        auto server = testing::NginxServer::start(
            media_->path(), {.access_log = true, .types = {{"php", "video/mp4"}, {"html", "text/html"}}});
        ASSERT_TRUE(server) << server.error();
        // Ownership passes to the static pointer, and TearDownTestSuite deletes it.
        server_ = server->release();
        std::string items;
        for (int i = 1; i <= 3; ++i) {
            // The query makes three different addresses out of one file, so the feed has three
            // separate entries.
            const std::string address = server_->http_url("/clip.mp4?item=" + std::to_string(i));
            items += "<item><title>Item " + std::to_string(i) + "</title><link>" + address + "</link><enclosure url=\"" +
                     address + "\" type=\"video/mp4\" length=\"1\"/><guid>item-" + std::to_string(i) + "</guid></item>";
        }
        // Written after the server has started because the feed holds full addresses, which aren't
        // known before. nginx reads it from the folder when asked.
        media_->write("feed.xml", "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Feed title</title>"
                                  "<link>" + server_->http_url("/") + "</link>" + items + "</channel></rss>");
    }
    static void TearDownTestSuite() {
        // The server goes first, as it serves from the folder deleted next. If the setup stopped
        // early a pointer may be null, and delete then does nothing.
        delete server_;
        delete media_;
    }

    static std::expected<PageLookup, ProcError> look_up(const std::string& path, const PageContext& page = {}) {
        return lookup_video(ytdlp(), server_->http_url(path), page, plain_tool_settings(), work_.path());
    }

    static fs::path ytdlp() { return testing::find_program("yt-dlp").value_or("yt-dlp"); }

    static testing::TempFolder* media_;
    static testing::NginxServer* server_;
    // Shared by the tests of this suite and never emptied between them, so a check on its contents
    // also covers files left by earlier look-ups.
    static inline testing::TempFolder work_;
};

testing::TempFolder* YtDlpLookup::media_ = nullptr;
testing::NginxServer* YtDlpLookup::server_ = nullptr;

TEST_F(YtDlpLookup, APageWithAVideoGivesItsFormats) {
    const auto looked = look_up("/page.html");
    ASSERT_TRUE(looked) << looked.error().text();
    const auto* video = video_of(looked->result);
    ASSERT_TRUE(video);
    ASSERT_FALSE(video->formats.empty());
    // The raw text must come back along with the parsed result, since later steps work from the
    // text.
    EXPECT_FALSE(looked->output.empty());
    for (const auto& format : video->formats) EXPECT_EQ(format.ext, "mp4") << format.format_id;
}

TEST_F(YtDlpLookup, AFeedGivesAPlaylist) {
    const auto looked = look_up("/feed.xml");
    ASSERT_TRUE(looked) << looked.error().text();
    const auto* playlist = playlist_of(looked->result);
    ASSERT_TRUE(playlist);
    EXPECT_EQ(playlist->title, "Feed title");
    // One for each item that the setup wrote into the feed.
    EXPECT_EQ(playlist->count, 3u);
}

TEST_F(YtDlpLookup, APageWithoutMediaGivesTheToolsError) {
    const auto looked = look_up("/plain.html");
    ASSERT_FALSE(looked);
    // Looks for a part of yt-dlp's own message, because the words around it include the address.
    EXPECT_NE(looked.error().text().find("Unsupported URL"), std::string::npos) << looked.error().text();
}

TEST_F(YtDlpLookup, AScriptServingMediaGivesItsRealExtension) {
    const auto looked = look_up("/watch.php");
    ASSERT_TRUE(looked) << looked.error().text();
    const auto* video = video_of(looked->result);
    ASSERT_TRUE(video);
    ASSERT_FALSE(video->formats.empty());
    for (const auto& format : video->formats) EXPECT_EQ(format.ext, "mp4") << format.format_id;
    // The text handed on (to a saved look-up, to the download run) says so too.
    const auto info = nlohmann::json::parse(looked->output);
    // value() gives an empty string for a missing key, so a missing extension fails the comparison
    // and doesn't throw.
    EXPECT_EQ(info.value("ext", ""), "mp4");
    for (const auto& format : info.at("formats")) EXPECT_EQ(format.value("ext", ""), "mp4");
}

TEST_F(YtDlpLookup, ThePagesContextReachesTheServerButNotTheCommandLine) {
    // A program that keeps its own command line, then becomes yt-dlp.
    testing::TempFolder tools;
    const fs::path argv = tools.path() / "argv";
    // $$ is the shell's own process, so the file gets the exact arguments it was started with,
    // divided by NUL characters. The exec hands the same arguments to yt-dlp unchanged.
    const fs::path wrapper = script(tools.path() / "yt-dlp", "cat /proc/$$/cmdline > '" + argv.string() + "'\nexec '" +
                                                                 ytdlp().string() + "' \"$@\"");
    const std::string address = server_->http_url("/page.html");
    const PageContext page{.cookies = {{.name = "session", .value = "s3cret-value", .domain = "127.0.0.1", .host_only = true,
                                        .path = "/", .secure = false, .expires = std::nullopt}},
                           .referer = "http://127.0.0.1/from",
                           .origin = "http://127.0.0.1",
                           .user_agent = "HarvelTest/1.0"};
    // Calls lookup_video directly because the fixture's look_up always runs the installed yt-dlp,
    // not the wrapper.
    const auto looked = lookup_video(wrapper, address, page, plain_tool_settings(), work_.path());
    ASSERT_TRUE(looked) << looked.error().text();
    const auto log = server_->access_log();
    // The log also holds requests from other tests on the same server, some for this very page.
    // The user agent, which this test alone sends, picks out the right one.
    const auto asked = std::ranges::find_if(log, [](const testing::AccessEntry& entry) {
        return entry.request.starts_with("GET /page.html ") && entry.user_agent == "HarvelTest/1.0";
    });
    ASSERT_NE(asked, log.end());
    EXPECT_EQ(asked->referer, "http://127.0.0.1/from");
    EXPECT_NE(asked->cookie.find("session=s3cret-value"), std::string::npos) << asked->cookie;
    const std::string command_line = testing::read_file(argv);
    // Cookies travel in a file that the option names. This check also proves that the command line
    // was recorded; an empty file would pass the next one.
    EXPECT_NE(command_line.find("--cookies"), std::string::npos);
    EXPECT_EQ(command_line.find("s3cret"), std::string::npos);
    // The page's address comes after "--".
    EXPECT_NE(command_line.find(std::string("--") + '\0' + address), std::string::npos);
    // The cookie file went with the run.
    for (const auto& entry : fs::directory_iterator(work_.path())) {
        EXPECT_EQ(testing::read_file(entry.path()).find("s3cret"), std::string::npos) << entry.path();
    }
}

}  // namespace
}  // namespace harvel::tools
