// yt-dlp's information as the streams the program fetches itself: the
// rules as tables, then Debian's yt-dlp resolving real pages on loopback.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "testing/nginx_server.h"
#include "testing/program_output.h"
#include "testing/temp_folder.h"
#include "tools/streams/format_streams.h"
#include "tools/streams/json_members.h"
#include "tools/streams/part_file.h"
#include "tools/tests/video_pages.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;
using Kind = ToolDownloadReason::Kind;

nlohmann::json stream_json(const char* text) { return nlohmann::json::parse(text); }

// json_text accepts a non-empty string and json_count a number above zero; other types and missing
// members give nothing, without an exception.
TEST(StreamMembers, TextsAndCounts) {
    // "big" is 2^64, one more than a 64-bit count can hold. Converting such a double directly
    // would be undefined behaviour, so it and 1e30 have to end at the largest count.
    const auto object = stream_json(
        R"({"t":"x","e":"","n":5,"z":0,"neg":-3,"f":2.9,"half":0.5,"big":18446744073709551616.0,"huge":1e30,"s":"5","b":true})");
    EXPECT_EQ(json_text(object, "t"), "x");
    EXPECT_EQ(json_text(object, "e"), std::nullopt);
    EXPECT_EQ(json_text(object, "n"), std::nullopt);
    EXPECT_EQ(json_text(object, "missing"), std::nullopt);
    EXPECT_EQ(json_count(object, "n"), 5u);
    EXPECT_EQ(json_count(object, "f"), 2u);
    // The test for "above zero" comes before the fraction is cut off: 0.5 passes and becomes 0,
    // while a plain 0 is no count at all.
    EXPECT_EQ(json_count(object, "half"), 0u);
    EXPECT_EQ(json_count(object, "big"), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(json_count(object, "huge"), std::numeric_limits<std::uint64_t>::max());
    for (const char* none : {"z", "neg", "s", "b", "missing"}) EXPECT_EQ(json_count(object, none), std::nullopt) << none;
    // An array has no members to look up, and asking it for one gives nothing.
    EXPECT_EQ(json_count(stream_json("[1]"), "n"), std::nullopt);
}

TEST(StreamPartFiles, NamedAsYtDlpNamesThem) {
    struct Case {
        const char* output;
        const char* info_ext;
        const char* id;
        const char* ext;
        const char* part;
    };
    // The ending is cut off when it equals the information's ext, or when that ext is empty;
    // ".f<id>.<ext>" is then added. "Talk.v2" with "mkv" thus keeps its ".v2". Leading dots belong
    // to the name, as in Python's splitext, so "..mkv" stays whole, although std::filesystem would
    // see an extension there.
    for (const Case& c : std::vector<Case>{
             {"/v/Talk.mkv", "mkv", "137", "mp4", "/v/Talk.f137.mp4"},
             {"/v/Talk.mkv", "mkv", "251", "webm", "/v/Talk.f251.webm"},
             {"/v/Talk", "mkv", "137", "mp4", "/v/Talk.f137.mp4"},
             {"/v/Talk.mp4", "", "137", "mp4", "/v/Talk.f137.mp4"},
             {"/v/Talk.v2", "mkv", "137", "mp4", "/v/Talk.v2.f137.mp4"},
             {"/v/.mkv", "mkv", "137", "mp4", "/v/.mkv.f137.mp4"},
             {"/v/..mkv", "mkv", "137", "mp4", "/v/..mkv.f137.mp4"},
             {"clip.mp4", "mp4", "0", "m4a", "clip.f0.m4a"},
         }) {
        EXPECT_EQ(format_part_file(c.output, c.info_ext, c.id, c.ext), fs::path(c.part)) << c.output;
    }
    // Invalid bytes in the name are replaced as the text is read.
    EXPECT_EQ(format_part_file("/v/T\xff.mkv", "mkv", "1", "mp4"), fs::path("/v/T\xef\xbf\xbd.f1.mp4"));
}

// A JSON text and the refusal it must give. Serves the tests of a single format and of the whole
// information.
struct ReasonCase {
    const char* format;
    ToolDownloadReason reason;
};

TEST(StreamFromFormat, RefusalsNameTheirReason) {
    // Without a protocol, or with an empty one, it is read from the address: ".m3u8" counts
    // despite the query behind it, and "HTTPS" in capitals is not taken for https. When several
    // reasons apply the rows fix which one wins: a DASH format with has_drm whose first piece is a
    // data address is refused for that piece, not as protected. An empty object under "fragments"
    // or "hls_aes" is refused as well.
    for (const ReasonCase& c : std::vector<ReasonCase>{
             {R"({"url":"https://a.test/v/master.m3u8?x=1","hls_aes":{}})", {Kind::InPieces, "m3u8"}},
             {R"({"protocol":"","url":"rtmpe://a.test/live"})", {Kind::Protocol, "rtmp"}},
             {R"({"url":"ftp://a.test/v.mp4"})", {Kind::Protocol, "ftp"}},
             {R"({"url":"HTTPS://a.test/v.mp4"})", {Kind::Protocol, "HTTPS"}},
             {R"({"url":"https://a.test/v.f4m"})", {Kind::InPieces, "f4m"}},
             {R"({"url":""})", {Kind::Protocol, ""}},
             {R"({"protocol":"https","url":"https://a.test/v","fragments":[{"url":"https://a.test/1"}]})",
              {Kind::InPieces, "https"}},
             {R"({"protocol":"https","url":"https://a.test/v","fragments":{}})", {Kind::InPieces, "https"}},
             {R"({"protocol":"m3u8_native","url":"https://a.test/v.m3u8","hls_aes":{}})",
              {Kind::InPieces, "m3u8_native"}},
             {R"({"protocol":"http_dash_segments","has_drm":true,"fragments":[{"url":"data:x"},{"url":"https://a.test/1"}]})",
              {Kind::InPieces, "inline DASH initialization"}},
             {R"({"protocol":"https","url":"https://a.test/v","has_drm":true})", {Kind::Protected, ""}},
             {R"({"protocol":"http_dash_segments","fragments":[{"path":"1.m4s"}]})",
              {Kind::InPieces, "http_dash_segments"}},
             {R"({"protocol":"http_dash_segments","fragments":[]})", {Kind::InPieces, "http_dash_segments"}},
             {R"({"protocol":"ism","url":"https://a.test/v"})", {Kind::InPieces, "ism"}},
             {R"({"protocol":"http_dash_segments_generator","url":"https://a.test/v"})",
              {Kind::InPieces, "http_dash_segments_generator"}},
             {R"({"protocol":"rtmp","url":"rtmp://a.test/v"})", {Kind::Protocol, "rtmp"}},
             {R"({"protocol":"https","url":"file:///etc/passwd"})", {Kind::NoAddress, ""}},
             {R"({"protocol":"https","url":"data:text/plain,x"})", {Kind::NoAddress, ""}},
             {R"({"protocol":"https"})", {Kind::NoAddress, ""}},
             {R"({"protocol":"https","url":"not an address"})", {Kind::NoAddress, ""}},
         }) {
        const auto stream = stream_of_format(stream_json(c.format));
        ASSERT_FALSE(stream) << c.format;
        // The error is compared as a whole, so kind and detail both have to match; the text is
        // added to make a failing row readable.
        EXPECT_EQ(stream.error(), c.reason) << c.format << " gave " << stream.error().text();
    }
}

TEST(StreamFromFormat, TransportsSizesAndHeaders) {
    // A filesize of 0 is no count, so the approximate size is used and marked as not exact. Given
    // the protocol "https", an address in capitals is accepted and its scheme written small. The
    // "cookies" text replaces both spellings of the Cookie header and loses its attributes,
    // including the Expires date with a comma in it. Accept is a number and is dropped.
    const auto http = stream_from_format(
        stream_json(R"({"format_id":"18","protocol":"https","url":"HTTPS://a.test/v.mp4","filesize":0,
                   "filesize_approx":1048576,"downloader_options":{"http_chunk_size":10485760},
                   "fragments":null,
                   "http_headers":{"User-Agent":"UA","Cookie":"a=b","COOKIE":"c=d","Accept":5},
                   "cookies":"SID=1; Domain=.a.test; Path=/; Secure; Expires=Thu, 01 Jan 2027 00:00:00 GMT"})"),
        "/v/Talk.mp4");
    ASSERT_TRUE(http) << http.error().text();
    EXPECT_EQ(http->address.text(), "https://a.test/v.mp4");
    EXPECT_EQ(http->size, 1048576u);
    EXPECT_FALSE(http->size_exact);
    EXPECT_EQ(http->format_id, "18");
    EXPECT_EQ(http->file, fs::path("/v/Talk.mp4"));
    EXPECT_EQ(http->headers, (HeaderPairs{{"User-Agent", "UA"}, {"Cookie", "SID=1"}}));
    EXPECT_EQ(std::get<HttpTransport>(http->transport).chunk_size, 10485760u);

    // The protocol comes from the ".m3u8" address, and a null "hls_aes" counts as absent. The size
    // 2.9 is cut to 2 but still exact, as it comes from "filesize". Without an id the format is
    // called "0", cookies made of attributes alone give no header, and an empty parameter text
    // becomes no value.
    const auto hls = stream_of_format(stream_json(
        R"({"url":"https://a.test/v/master.m3u8?x=1","hls_aes":null,"filesize":2.9,
            "extra_param_to_segment_url":"s=1","extra_param_to_key_url":"","cookies":"Domain=a; Secure"})"));
    ASSERT_TRUE(hls) << hls.error().text();
    EXPECT_EQ(hls->size, 2u);
    EXPECT_TRUE(hls->size_exact);
    EXPECT_EQ(hls->format_id, "0");
    EXPECT_TRUE(hls->headers.empty());
    EXPECT_EQ(std::get<HlsTransport>(hls->transport), (HlsTransport{"s=1", std::nullopt}));

    // For https an empty list of fragments means one whole file, whereas the DASH row among the
    // refusals is turned down for the same list.
    const auto empty_fragments =
        stream_of_format(stream_json(R"({"protocol":"https","url":"https://a.test/v","fragments":[]})"));
    ASSERT_TRUE(empty_fragments);
    EXPECT_EQ(std::get<HttpTransport>(empty_fragments->transport).chunk_size, std::nullopt);

    // A DASH format without an address of its own starts at its first piece.
    const auto dash = stream_of_format(stream_json(
        R"({"protocol":"http_dash_segments","fragment_base_url":"https://a.test/d/",
            "fragments":[{"path":"init.m4s"},{"path":"1.m4s","range":"0-99"}]})"));
    ASSERT_TRUE(dash) << dash.error().text();
    EXPECT_EQ(dash->address.text(), "https://a.test/d/init.m4s");
    ASSERT_EQ(std::get<DashTransport>(dash->transport).pieces.size(), 2u);
}

TEST(StreamsFromInfo, TheWholeVideo) {
    // "is_upcoming" is enough for Live even with is_live false. An empty filename is refused
    // although the address is good, and one format that cannot be fetched refuses the whole video,
    // since the other stream alone would be incomplete.
    for (const ReasonCase& c : std::vector<ReasonCase>{
             {R"({"is_live":false,"live_status":"is_upcoming","filename":"a.mp4","url":"https://a.test/v.mp4"})",
              {Kind::Live, ""}},
             {R"({"is_live":true,"filename":"a.mp4","url":"https://a.test/v.mp4"})", {Kind::Live, ""}},
             {R"({"filename":"","url":"https://a.test/v.mp4"})", {Kind::NoAddress, ""}},
             {R"({"filename":"a.mp4","requested_formats":[{"url":"https://a.test/1.mp4"},{"url":"rtmp://a.test/2"}]})",
              {Kind::Protocol, "rtmp"}},
         }) {
        const auto streams = streams_from_info(stream_json(c.format));
        ASSERT_FALSE(streams) << c.format;
        EXPECT_EQ(streams.error(), c.reason) << c.format;
    }
    // An empty "requested_formats" is no list: the information is the one stream.
    const auto single = streams_from_info(
        stream_json(R"({"filename":"/v/a.mp4","ext":"mp4","requested_formats":[],"url":"https://a.test/v.mp4","filesize":10})"));
    ASSERT_TRUE(single) << single.error().text();
    EXPECT_EQ(single->file, fs::path("/v/a.mp4"));
    ASSERT_EQ(single->streams.size(), 1u);
    // A single stream is written straight to the final file; the ".f<id>" names are for formats
    // that still have to be merged.
    EXPECT_EQ(single->streams[0].file, fs::path("/v/a.mp4"));
    const auto merged = streams_from_info(stream_json(
        R"({"filename":"/v/Talk.mkv","ext":"mkv","requested_formats":[
            {"format_id":"137","ext":"mp4","url":"https://a.test/v","filesize":100},
            {"format_id":"251","url":"https://a.test/a"}]})"));
    ASSERT_TRUE(merged) << merged.error().text();
    ASSERT_EQ(merged->streams.size(), 2u);
    EXPECT_EQ(merged->streams[0].file, fs::path("/v/Talk.f137.mp4"));
    // Format 251 names no ext of its own, so it takes "mkv" from the information around it.
    EXPECT_EQ(merged->streams[1].file, fs::path("/v/Talk.f251.mkv"));
    // One of the two sizes is known. The sum covers that one, and `complete` says that the real
    // total is larger or unknown.
    EXPECT_EQ(streams_total_size(merged->streams).bytes, 100u);
    EXPECT_FALSE(streams_total_size(merged->streams).complete);
}

TEST(StreamsFromInfo, FormatsById) {
    const auto info = stream_json(R"({"format_id":"x","requested_formats":[{"format_id":"1"},{"format_id":2},{"format_id":"2"}]})");
    ASSERT_TRUE(format_by_id(info, "2"));
    // The entry whose id is the number 2 is passed over, because ids are compared as texts. The
    // pointer is asserted on the line before since it is dereferenced here.
    EXPECT_EQ(*format_by_id(info, "2"), stream_json(R"({"format_id":"2"})"));
    // With a list present the information's own id is not looked at.
    EXPECT_EQ(format_by_id(info, "x"), nullptr);
    const auto alone = stream_json(R"({"format_id":"x","requested_formats":{}})");
    // The result points into the JSON passed in and copies nothing, so it must not outlive that
    // document.
    EXPECT_EQ(format_by_id(alone, "x"), &alone);
    // Any list counts here, even an empty one, unlike in streams_from_info, which takes an empty
    // list as absent.
    EXPECT_EQ(format_by_id(stream_json(R"({"format_id":"x","requested_formats":[]})"), "x"), nullptr);
    EXPECT_EQ(ToolDownloadReason({Kind::InPieces, "ism"}).text(), "a stream in pieces (ism)");
    EXPECT_EQ(ToolDownloadReason({Kind::Protocol, "ftp"}).text(), "its protocol (ftp)");
    EXPECT_EQ(ToolDownloadReason({Kind::NoAddress}).text(), "yt-dlp gave no address for it");
}

// Debian's yt-dlp resolves the pages, and its printed answer becomes the streams.
class YtDlpStreams : public ::testing::Test {
protected:
    // The pages are served once for the whole suite and shared by its tests. If serving fails
    // pages_ is null, and SetUp then stops each test before it uses the pointer.
    static void SetUpTestSuite() { pages_ = test::serve_video_pages(); }
    static void TearDownTestSuite() { delete pages_; }
    void SetUp() override { ASSERT_TRUE(pages_); }

    // yt-dlp's answer for the page with `selector` chosen, saved as "clip".
    static nlohmann::json resolved(const std::string& path, const std::string& selector) {
        // Works in two runs: the first stores what the page offers, the second loads that file,
        // applies the selector and prints the chosen result as JSON. --no-config keeps the
        // machine's own settings out. Error output is thrown away so that nothing but JSON reaches
        // the parser, and printing with -O implies --simulate, so no media file is fetched.
        const std::string ytdlp = "yt-dlp --no-config --no-cache-dir ";
        const fs::path info = pages_->media.path() / "info.json";
        test::run_shell(ytdlp + "-J --no-playlist '" + pages_->server->http_url(path) + "' > '" + info.string() +
                        "' 2>/dev/null");
        const std::string out = test::run_shell(ytdlp + "--load-info-json '" + info.string() + "' -f '" + selector +
                                                "' -o '" + (work_.path() / "clip.%(ext)s").string() +
                                                "' -O '%()j' 2>/dev/null");
        // An empty or broken output makes parse() throw, which gtest reports as a failure of the
        // calling test.
        return nlohmann::json::parse(out);
    }

    static inline test::ServedPages* pages_ = nullptr;
    static inline testing::TempFolder work_;
};

TEST_F(YtDlpStreams, DashWithAMergedSelectorGivesTwoPieceLists) {
    // "bv*+ba" joins the best video and the best audio format, so the answer carries
    // "requested_formats" with two entries, each with fragments of its own.
    const auto info = resolved("/dash/manifest.mpd", "bv*+ba");
    const auto video = streams_from_info(info);
    ASSERT_TRUE(video) << video.error().text();
    ASSERT_EQ(video->streams.size(), 2u);
    const auto& requested = info["requested_formats"];
    // Expected values are taken from yt-dlp's own answer, not from fixed texts, so the test does
    // not depend on the ids or piece names it chooses.
    for (std::size_t i = 0; i < 2; ++i) {
        const Stream& stream = video->streams[i];
        const std::string id = requested[i]["format_id"];
        EXPECT_EQ(stream.format_id, id);
        EXPECT_EQ(stream.file, work_.path() / ("clip.f" + id + "." + requested[i]["ext"].get<std::string>()));
        ASSERT_TRUE(std::holds_alternative<DashTransport>(stream.transport));
        const auto& pieces = std::get<DashTransport>(stream.transport).pieces;
        ASSERT_EQ(pieces.size(), requested[i]["fragments"].size());
        // The first piece's address is the base followed by the path of fragment 0.
        EXPECT_EQ(pieces.front().url.text(),
                  requested[i]["fragment_base_url"].get<std::string>() +
                      requested[i]["fragments"][0]["path"].get<std::string>());
        // These formats have an address of their own, which is kept instead of the first piece's.
        EXPECT_EQ(stream.address.text(), requested[i]["url"]);
        EXPECT_EQ(stream.headers, format_http_headers(requested[i]));
    }
    EXPECT_EQ(video->streams[0].file.extension(), ".mp4");
    EXPECT_EQ(video->streams[1].file.extension(), ".m4a");
}

TEST_F(YtDlpStreams, HlsGivesAPlaylistStream) {
    // The master's pictures and its sound are apart: one picture is asked for.
    const auto info = resolved("/hls/master.m3u8", "bv*");
    const auto video = streams_from_info(info);
    ASSERT_TRUE(video) << video.error().text();
    ASSERT_EQ(video->streams.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<HlsTransport>(video->streams[0].transport));
    EXPECT_EQ(video->streams[0].address.text(), info["url"]);
    EXPECT_EQ(video->streams[0].headers, format_http_headers(info));
}

TEST_F(YtDlpStreams, ADirectFileGivesOneStreamOfItsSize) {
    const auto info = resolved("/clip.mp4", "b");
    const auto video = streams_from_info(info);
    ASSERT_TRUE(video) << video.error().text();
    ASSERT_EQ(video->streams.size(), 1u);
    const Stream& stream = video->streams[0];
    EXPECT_TRUE(std::holds_alternative<HttpTransport>(stream.transport));
    EXPECT_EQ(stream.address.text(), info["url"]);
    EXPECT_EQ(stream.file, work_.path() / "clip.mp4");
    EXPECT_EQ(stream.headers, format_http_headers(info));
    // yt-dlp names no size for a direct file; a size it names is exact.
    const auto given = json_count(info, "filesize");
    EXPECT_EQ(stream.size, given);
    EXPECT_EQ(stream.size_exact, given.has_value());
    auto sized = info;
    // Puts the served file's real length into a copy of the answer, so the exact size is tested
    // whatever yt-dlp reported.
    sized["filesize"] = fs::file_size(pages_->media.path() / "clip.mp4");
    const auto exact = streams_from_info(sized);
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->streams[0].size, fs::file_size(pages_->media.path() / "clip.mp4"));
    EXPECT_TRUE(exact->streams[0].size_exact);
}

}  // namespace
}  // namespace harvel::tools
