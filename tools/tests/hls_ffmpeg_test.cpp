// The master reader on playlists that Debian's ffmpeg writes, looked up by
// Debian's yt-dlp too through nginx on loopback: the two must see the same
// streams. The media playlists are fetched by yt-dlp only; our reader
// takes the master's text as the page fetch hands it over.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "testing/nginx_server.h"
#include "testing/program_output.h"
#include "testing/temp_folder.h"
#include "tools/hls/master_playlist.h"
#include "tools/hls/media_info.h"
#include "tools/hls/media_playlist.h"
#include "tools/manifest/hls_sizes.h"
#include "tools/video/choices.h"
#include "tools/video/saturating.h"

namespace harvel::tools::hls {
namespace {

namespace fs = std::filesystem;

// ffmpeg's HLS muxer into `folder`, with the master named master.m3u8.
std::string make_hls(const fs::path& folder, const std::vector<std::string>& inputs_and_maps,
                     const std::string& stream_map, const std::vector<std::string>& extra = {}) {
    // The answer is an empty string on success and the error's text otherwise, so calls can be
    // chained on failure_ being empty.
    fs::create_directories(folder);
    std::vector<std::string> arguments{"ffmpeg", "-nostdin", "-loglevel", "error"};
    arguments.insert(arguments.end(), inputs_and_maps.begin(), inputs_and_maps.end());
    // HLS segments are cut at key frames, so one every 30 frames lets a 30-frame stream be cut at
    // each second, as -hls_time asks.
    for (const char* option : {"-c:v", "libx264", "-preset", "ultrafast", "-g", "30", "-c:a", "aac", "-b:a", "64k",
                               "-f", "hls", "-hls_time", "1", "-hls_playlist_type", "vod", "-master_pl_name",
                               "master.m3u8"})
        arguments.emplace_back(option);
    // ffmpeg applies output options to the next output file named, so the extra ones must go in
    // before the path at the end.
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    // ffmpeg replaces %v with the index of the entry in the stream map, which gives out_0.m3u8,
    // out_1.m3u8 and so on; the tests rely on these names.
    arguments.insert(arguments.end(), {"-var_stream_map", stream_map, (folder / "out_%v.m3u8").string()});
    const auto run = testing::program_output(arguments);
    // Two kinds of failure: the program could not be run, or it ran and ended with an error, in
    // which case its output tells why.
    if (!run) return run.error();
    if (run->exit_code != 0) return "ffmpeg failed: " + run->output;
    return {};
}

const std::vector<std::string> tone{"-f", "lavfi", "-i", "sine=duration=2"};

// The picture is input 0 and the tone input 1, which is why callers map 0:v and 1:a. The caller's
// options come last, after both inputs.
std::vector<std::string> with_tone(std::vector<std::string> video) {
    std::vector<std::string> all = {"-f", "lavfi", "-i", "testsrc=size=640x360:rate=30:duration=2"};
    all.insert(all.end(), tone.begin(), tone.end());
    all.insert(all.end(), video.begin(), video.end());
    return all;
}

// What is compared of a stream. The bit rate is rounded to a whole number so that small
// differences in floating-point arithmetic between the two readers do not count.
struct Look {
    std::optional<std::uint32_t> height;
    long rounded_tbr = 0;
    bool video = false;
    bool audio = false;
    bool operator==(const Look&) const = default;
};

// Keyed by format id, so the order of the streams plays no part in the comparison. A missing bit
// rate becomes 0, the same value theirs_of leaves when yt-dlp gives none.
std::map<std::string, Look> ours_of(const HlsMaster& master) {
    std::map<std::string, Look> looks;
    for (const HlsStream& stream : master.streams)
        looks[stream.format_id] = {stream.height, std::lround(stream.tbr.value_or(0)), stream.has_video(),
                                   stream.has_audio()};
    return looks;
}

// yt-dlp -J's formats, an absent codec read as present, as ours reads it.
std::expected<std::map<std::string, Look>, std::string> theirs_of(const std::string& address) {
    // The address is passed as an argument after the script and read as $0, so the shell never
    // parses its characters. Error output is discarded to keep the JSON clean, and exec makes the
    // exit code yt-dlp's own.
    const auto run = testing::program_output(
        {"sh", "-c", "exec yt-dlp -J --no-warnings --no-config --ignore-config \"$0\" 2>/dev/null", address});
    if (!run) return std::unexpected(run.error());
    if (run->exit_code != 0) return std::unexpected("yt-dlp failed: " + run->output);
    // With exceptions turned off, bad JSON gives a discarded value, which is not an object and so
    // ends in the error text below.
    const auto info = nlohmann::json::parse(run->output, nullptr, false);
    if (!info.is_object() || !info.contains("formats")) return std::unexpected("yt-dlp wrote: " + run->output);
    // Only the string "none" means that the codec is absent; a missing key or a null counts as
    // present.
    const auto present = [](const nlohmann::json& format, const char* key) {
        return !format.contains(key) || !format[key].is_string() || format[key] != "none";
    };
    std::map<std::string, Look> looks;
    for (const auto& format : info["formats"]) {
        Look look{std::nullopt, 0, present(format, "vcodec"), present(format, "acodec")};
        if (format.contains("height") && format["height"].is_number()) look.height = format["height"].get<std::uint32_t>();
        if (format.contains("tbr") && format["tbr"].is_number()) look.rounded_tbr = std::lround(format["tbr"].get<double>());
        looks[format["format_id"].get<std::string>()] = look;
    }
    return looks;
}

// The playlists are made and the server started once for the whole suite, since encoding is slow.
// The tests share them and only read them; a test that needs another playlist changes its own copy
// of the text.
class HlsFromFfmpeg : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        www_ = new testing::TempFolder;
        const fs::path root = www_->path();
        // One source is split into three pictures: 360 lines at 30 frames, 720 at 30 and 720 at
        // 60. They become out_0 to out_2, and the shared sound becomes out_3.
        failure_ = make_hls(root / "ladder",
                            {"-f", "lavfi", "-i", "testsrc=size=1280x720:rate=60:duration=2", "-f", "lavfi", "-i",
                             "sine=duration=2", "-filter_complex",
                             "[0:v]split=3[a][b][c];[a]scale=640:360,fps=30[v0];[b]fps=30[v1];[c]null[v2]", "-map",
                             "[v0]", "-map", "[v1]", "-map", "[v2]", "-map", "1:a", "-b:v:0", "400k", "-b:v:1",
                             "1000k", "-b:v:2", "1500k"},
                            "v:0,agroup:aud v:1,agroup:aud v:2,agroup:aud a:0,agroup:aud");
        // ffmpeg writes no FRAME-RATE; the rates the ladder was made with
        // are added, as a packager would write them.
        if (failure_.empty()) {
            std::string ladder = testing::read_file(root / "ladder/master.m3u8");
            for (const auto& [uri, rate] : {std::pair{"out_0", "30.000"}, {"out_1", "30.000"}, {"out_2", "60.000"}}) {
                // The search starts from the variant's own address line and goes back to the
                // nearest AUDIO attribute, which is in the tag just above it. The position is
                // looked up anew in each round because every insertion shifts the text after it.
                const std::size_t uri_line = ladder.find(std::string("\n") + uri + ".m3u8");
                ladder.insert(ladder.rfind(",AUDIO=", uri_line), std::string(",FRAME-RATE=") + rate);
            }
            www_->write("ladder/master.m3u8", ladder);
        }
        // Each step runs only while failure_ is empty, so the first error is the one reported.
        if (failure_.empty()) {
            fs::create_directories(root / "aes");
            // AES-128 takes a key of exactly 16 bytes.
            www_->write("aes/video.key", std::string(16, '\x2a'));
            // The first line is the key's address as written into the playlist, the second the
            // file ffmpeg reads it from.
            www_->write("aes/key_info", "video.key\n" + (root / "aes/video.key").string() + "\n");
            failure_ = make_hls(root / "aes", with_tone({"-map", "0:v", "-map", "1:a"}), "v:0,a:0",
                                {"-hls_key_info_file", (root / "aes/key_info").string()});
        }
        if (failure_.empty())
            failure_ = make_hls(root / "fmp4", with_tone({"-map", "0:v", "-map", "1:a"}), "v:0,a:0",
                                {"-hls_segment_type", "fmp4"});
        // Without the end tag a list counts as still growing, so this folder serves as the live
        // case.
        if (failure_.empty())
            failure_ = make_hls(root / "live", with_tone({"-map", "0:v", "-map", "1:a"}), "v:0,a:0",
                                {"-hls_flags", "omit_endlist"});
        if (!failure_.empty()) return;
        auto nginx = testing::NginxServer::start(root);
        if (!nginx) {
            failure_ = nginx.error();
            return;
        }
        // Ownership passes to the static pointer, and TearDownTestSuite deletes it.
        nginx_ = nginx->release();
    }
    // The server goes first because it serves files from the folder. After a failed set-up either
    // pointer may still be null, which delete accepts.
    static void TearDownTestSuite() {
        delete nginx_;
        delete www_;
        nginx_ = nullptr;
        www_ = nullptr;
    }
    // Failures of the shared set-up are reported here, once for each test; a fatal failure in
    // SetUp keeps the test's body from running.
    void SetUp() override { ASSERT_TRUE(failure_.empty()) << failure_; }

    // The leading slash is dropped because joining a folder with an absolute path would discard
    // the folder.
    static std::string text_of(const std::string& path) { return testing::read_file(www_->path() / path.substr(1)); }
    static engine::WhatwgUrl address(const std::string& path) {
        return *engine::parse_whatwg_url(nginx_->http_url(path));
    }

    static inline testing::TempFolder* www_ = nullptr;
    static inline testing::NginxServer* nginx_ = nullptr;
    static inline std::string failure_;
};

TEST_F(HlsFromFfmpeg, ReadsWhatYtDlpReadsOfEachMaster) {
    for (const std::string path : {"/ladder/master.m3u8", "/aes/master.m3u8", "/fmp4/master.m3u8"}) {
        SCOPED_TRACE(path);
        const auto master = read_hls_master(text_of(path), address(path));
        ASSERT_TRUE(master) << text_of(path);
        EXPECT_EQ(master->title, "master");
        const auto theirs = theirs_of(nginx_->http_url(path));
        ASSERT_TRUE(theirs) << theirs.error();
        // Whole maps are compared, so a format that only one side lists fails the test as well as
        // one that differs.
        EXPECT_EQ(ours_of(*master), *theirs);
    }
}

TEST_F(HlsFromFfmpeg, TheLadderComesAsFfmpegWroteIt) {
    const auto master = read_hls_master(text_of("/ladder/master.m3u8"), address("/ladder/master.m3u8"));
    ASSERT_TRUE(master);
    std::vector<std::pair<std::optional<std::uint32_t>, std::string>> streams;
    for (const HlsStream& stream : master->streams) streams.emplace_back(stream.height, stream.url.href());
    const auto at = [](const std::string& name) { return nginx_->http_url("/ladder/" + name); };
    // The sound list is expected twice, at both ends and without a height, with the three pictures
    // between in the order of the stream map.
    const decltype(streams) expected{{std::nullopt, at("out_3.m3u8")},
                                     {360, at("out_0.m3u8")},
                                     {720, at("out_1.m3u8")},
                                     {720, at("out_2.m3u8")},
                                     {std::nullopt, at("out_3.m3u8")}};
    EXPECT_EQ(streams, expected);
    // The variants' sound is the audio group's.
    for (std::size_t i = 1; i < 4; ++i) EXPECT_FALSE(master->streams[i].has_audio()) << i;
}

// The EXTINF values added as the list writes them, then truncated.
double extinf_total(const std::string& text) {
    double total = 0;
    // The tag is 8 characters long, and stod stops at the comma after the number: "#EXTINF:1.5,"
    // adds 1.5. Starting the next search one further on keeps it from finding the same tag again.
    for (std::size_t at = text.find("#EXTINF:"); at != std::string::npos; at = text.find("#EXTINF:", at + 1))
        total += std::stod(text.substr(at + 8));
    return std::trunc(total);
}

TEST_F(HlsFromFfmpeg, TheFirstStreamsListIsCheckedAndTimed) {
    for (const std::string folder : {"/ladder/", "/aes/", "/fmp4/"}) {
        SCOPED_TRACE(folder);
        const auto master = read_hls_master(text_of(folder + "master.m3u8"), address(folder + "master.m3u8"));
        ASSERT_TRUE(master);
        // Taking the bare server address off the front leaves a path that text_of can read from
        // disk, such as /ladder/out_3.m3u8.
        const std::string path = master->streams.front().url.href().substr(nginx_->http_url("").size());
        const std::string media = text_of(path);
        const auto duration = hls_media_duration(media);
        ASSERT_TRUE(duration) << media;
        EXPECT_EQ(*duration, extinf_total(media));
        // Equality alone would also hold if both sums were 0, so a real length is asked for too.
        EXPECT_GE(*duration, 1.0);
    }
    // These two make sure that the samples are what their folders claim, encrypted and in
    // fragmented MP4; otherwise the loop would have checked plain lists only.
    EXPECT_NE(text_of("/aes/out_0.m3u8").find("METHOD=AES-128"), std::string::npos);
    EXPECT_NE(text_of("/fmp4/out_0.m3u8").find("#EXT-X-MAP:"), std::string::npos);
    // A live list is no obstacle to reading the master; it is only the length that cannot be told.
    const auto live = read_hls_master(text_of("/live/master.m3u8"), address("/live/master.m3u8"));
    ASSERT_TRUE(live);
    EXPECT_FALSE(hls_media_duration(text_of("/live/out_0.m3u8")));
}

TEST_F(HlsFromFfmpeg, EachMasterBecomesVideoInformationWithItsHeights) {
    for (const std::string folder : {"/ladder/", "/aes/", "/fmp4/"}) {
        SCOPED_TRACE(folder);
        const auto master = read_hls_master(text_of(folder + "master.m3u8"), address(folder + "master.m3u8"));
        ASSERT_TRUE(master);
        const std::string media = text_of(master->streams.front().url.href().substr(nginx_->http_url("").size()));
        const auto details = read_hls_media_info(*master, media);
        ASSERT_TRUE(details) << media;
        EXPECT_EQ(details->duration, extinf_total(media));
        // Sets, because a height may occur more than once: the ladder has 720 twice and still
        // gives just 360 and 720.
        std::set<std::uint32_t> heights;
        for (const HlsStream& stream : master->streams)
            if (stream.height) heights.insert(*stream.height);
        std::set<std::uint32_t> offered;
        for (const QualityChoice& choice : video_choices(*details, true))
            if (choice.height) offered.insert(*choice.height);
        EXPECT_EQ(offered, heights);
    }
}

TEST_F(HlsFromFfmpeg, TheLaddersFormatsRiseAndOneHeightMayNotBeOfferedTwice) {
    const std::string text = text_of("/ladder/master.m3u8");
    // Only the ladder's text varies, while the media list stays that of the sound. An unreadable
    // master and refused information both come back as nullopt.
    const auto media = [](const std::string& ladder) {
        const auto master = read_hls_master(ladder, address("/ladder/master.m3u8"));
        return master ? read_hls_media_info(*master, text_of("/ladder/out_3.m3u8")) : std::nullopt;
    };
    const auto details = media(text);
    ASSERT_TRUE(details) << text;
    std::vector<std::pair<std::optional<std::uint32_t>, std::optional<double>>> seen;
    for (const VideoFormat& format : details->formats)
        if (format.has_video) seen.emplace_back(format.height, format.fps);
    // Formats rise by height, then by frame rate.
    const decltype(seen) rising{{360, 30.0}, {720, 30.0}, {720, 60.0}};
    EXPECT_EQ(seen, rising);
    // Both sound entries now come before the pictures, although the master's streams have one of
    // them at the end.
    ASSERT_EQ(details->formats.size(), 5u);
    EXPECT_FALSE(details->formats[0].has_video);
    EXPECT_FALSE(details->formats[1].has_video);
    // Equal sizes at 30 and 60 frames leave the 720 choice ambiguous.
    const std::regex bandwidth("(BANDWIDTH=)[0-9]+(,RESOLUTION=1280x720)");
    // The group is written as $01 because digits follow it: this reads as group 1 and then
    // 2000000, where $12000000 could be taken for group 12. Both 720 variants get that same
    // bandwidth.
    EXPECT_FALSE(media(std::regex_replace(text, bandwidth, "$012000000$2")));
}

TEST_F(HlsFromFfmpeg, AVariantOnAnotherPortIsRefused) {
    std::string text = text_of("/ladder/master.m3u8");
    const std::string uri = "\nout_1.m3u8";
    // The line break stays in the replacement so that the new address remains on a line of its
    // own, below its tag.
    text.replace(text.find(uri), uri.size(), "\n" + nginx_->https_url("/ladder/out_1.m3u8", testing::CertificateFault::None, "127.0.0.1"));
    // One variant elsewhere refuses the whole master, not just that stream.
    EXPECT_FALSE(read_hls_master(text, address("/ladder/master.m3u8")));
}

// yt-dlp's answer for a bare master has bit rates but no length: the
// look-up reads the length from a media list and every choice gets a size,
// an estimate.
TEST_F(HlsFromFfmpeg, YtDlpsFormatsAreSizedFromTheMediaList) {
    const auto run = testing::program_output({"sh", "-c",
                                              "exec yt-dlp -J --no-warnings --no-config --ignore-config \"$0\" "
                                              "2>/dev/null",
                                              nginx_->http_url("/ladder/master.m3u8")});
    ASSERT_TRUE(run) << run.error();
    ASSERT_EQ(run->exit_code, 0) << run->output;
    auto video = parse_video_info(run->output);
    ASSERT_TRUE(video) << run->output;
    // The starting point of the test: without a length no size can be worked out from a bit rate,
    // and that is what makes the look-up want the media list.
    ASSERT_FALSE(video->duration);
    ASSERT_TRUE(manifest::wants_hls_sizes(*video));
    manifest::fill_hls_sizes(*video, {}, engine::DownloadOptions::defaults());
    const double seconds = extinf_total(text_of("/ladder/out_0.m3u8"));
    ASSERT_EQ(video->duration, seconds);
    // The sound rendition's list gives no bit rate, so no size.
    for (const VideoFormat& format : video->formats) {
        SCOPED_TRACE(format.format_id);
        // A size is expected exactly where there is a bit rate, worked out with the same function
        // from the rate and the list's truncated length.
        EXPECT_EQ(format.size, format.tbr ? std::optional(bytes_of_rate(*format.tbr, seconds)) : std::nullopt);
        EXPECT_TRUE(format.size_is_estimate);
    }
    for (const QualityChoice& choice : video_choices(*video, true)) {
        SCOPED_TRACE(choice_label(choice));
        EXPECT_TRUE(choice.size);
        EXPECT_TRUE(choice.approx);
    }
    // A live list gives no length: nothing is sized.
    auto live = parse_video_info(run->output);
    // The same answer is parsed afresh, since the first copy is filled in by now, and each media
    // list address is pointed at the live one.
    for (VideoFormat& format : live->formats)
        if (format.playlist_url) format.playlist_url = nginx_->http_url("/live/out_0.m3u8");
    manifest::fill_hls_sizes(*live, {}, engine::DownloadOptions::defaults());
    EXPECT_FALSE(live->duration);
    for (const VideoFormat& format : live->formats) EXPECT_FALSE(format.size) << format.format_id;
}

}  // namespace
}  // namespace harvel::tools::hls
