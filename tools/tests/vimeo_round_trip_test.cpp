// A Vimeo-shaped playlist end to end: Debian's ffmpeg cuts a clip into
// DASH segments (video and audio apart), nginx serves them over TLS on
// loopback, our converter writes the info document, and Debian's yt-dlp
// loads it, fetches the fragments and merges them into a file that
// ffprobe reads at the source's length.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "i18n/base64.h"
#include "testing/nginx_server.h"
#include "testing/program_output.h"
#include "testing/temp_folder.h"
#include "tools/vimeo/vimeo_playlist.h"

namespace harvel::tools::vimeo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Takes generated media through the whole chain and measures what comes out. cut() writes the
// segments, stream_entry() describes the files it finds on disk, and the test joins two entries
// into a playlist, converts it and gives the result to yt-dlp. The order matters: the segments
// must exist before they are listed, and the playlist must be on disk before it is read back. This
// length has to agree with the duration=4 in both ffmpeg inputs.
constexpr double source_seconds = 4;

// Gives an empty string on success and the reason otherwise, so comparing the result with ""
// prints the cause when it fails.
std::string run_ffmpeg(std::vector<std::string> arguments) {
    const auto ran = testing::program_output(std::move(arguments), std::chrono::seconds(120));
    if (!ran) return ran.error();
    if (ran->exit_code != 0) return "ffmpeg failed: " + ran->output;
    return {};
}

// One stream's DASH output in `folder`: init.mp4 and seg-N.m4s.
std::string cut(const fs::path& folder, const std::vector<std::string>& input_and_codec) {
    // ffmpeg doesn't create the output folder itself. The first call also makes the clip folder
    // above it.
    fs::create_directories(folder);
    std::vector<std::string> arguments{"ffmpeg", "-nostdin", "-loglevel", "error", "-y"};
    // ffmpeg applies options by position, so inputs and codecs come before the muxer options, and
    // the output file comes last.
    arguments.insert(arguments.end(), input_and_codec.begin(), input_and_codec.end());
    for (const char* option : {"-f", "dash", "-seg_duration", "1", "-init_seg_name", "init.mp4", "-media_seg_name",
                               "seg-$Number$.m4s"})
        arguments.emplace_back(option);
    // The muxer needs a manifest as its output and puts the segments beside it. The test doesn't
    // use the manifest.
    arguments.push_back((folder / "stream.mpd").string());
    return run_ffmpeg(arguments);
}

json stream_entry(const fs::path& folder, const std::string& id, const std::string& mime, const std::string& codecs) {
    // Counts up from seg-1 and stops at the first number with no file. The times assume one-second
    // segments: four files give 0-1, 1-2, 2-3 and 3-4.
    json segments = json::array();
    for (int n = 1; fs::exists(folder / ("seg-" + std::to_string(n) + ".m4s")); ++n)
        segments.push_back({{"url", "seg-" + std::to_string(n) + ".m4s"}, {"start", n - 1}, {"end", n}});
    // The base is the folder's own name, such as "video/", relative to the playlist one level up.
    // With the playlist's "./" the first segment becomes /clip/video/seg-1.m4s.
    return {{"id", id},
            {"format", "dash"},
            {"mime_type", mime},
            {"codecs", codecs},
            {"duration", source_seconds},
            {"bitrate", 300000},
            {"init_segment", i18n::encode_base64(testing::read_file(folder / "init.mp4"))},
            {"base_url", folder.filename().string() + "/"},
            {"segments", segments}};
}

TEST(vimeo_round_trip, YtDlpDownloadsFromTheInfoDocument) {
    testing::TempFolder www;
    const fs::path clip = www.path() / "clip";
    // A segment can only start at a key frame. -g 25 at 25 frames a second gives one each second;
    // x264's default spacing of 250 frames would leave this 100-frame clip in one piece.
    ASSERT_EQ(cut(clip / "video", {"-f", "lavfi", "-i", "testsrc=duration=4:size=320x240:rate=25", "-c:v", "libx264",
                                   "-preset", "ultrafast", "-g", "25"}),
              "");
    ASSERT_EQ(cut(clip / "audio", {"-f", "lavfi", "-i", "sine=duration=4", "-c:a", "aac"}), "");
    json playlist = {{"clip_id", "987"},
                     {"base_url", "./"},
                     {"audio", json::array({stream_entry(clip / "audio", "a", "audio/mp4", "mp4a.40.2")})},
                     {"video", json::array({stream_entry(clip / "video", "v", "video/mp4", "avc1.64000d")})}};
    www.write("clip/playlist.json", playlist.dump());
    auto nginx = testing::NginxServer::start(www.path());
    ASSERT_TRUE(nginx) << nginx.error();

    const std::string address =
        (*nginx)->https_url("/clip/playlist.json", testing::CertificateFault::None, "127.0.0.1");
    // Loopback passes only because it is named as the extra host; the address must still be https.
    ASSERT_TRUE(is_vimeo_playlist_url(address, "127.0.0.1"));
    const auto info = vimeo_playlist_info(testing::read_file(clip / "playlist.json"), *engine::parse_whatwg_url(address));
    ASSERT_TRUE(info);

    // Kept apart from the served folder, so the result can't mix with the source files.
    testing::TempFolder out;
    const fs::path info_file = out.write("info.json", info->dump());
    const fs::path merged = out.path() / "clip.mp4";
    // "v+a" are the ids given to stream_entry() above, so the converter has to carry them over
    // unchanged.
    const auto downloaded = testing::program_output(
        {"yt-dlp", "--no-config", "--ignore-config", "--load-info-json", info_file.string(), "--no-check-certificates",
         "-f", "v+a", "--merge-output-format", "mp4", "-o", merged.string()},
        std::chrono::seconds(120));
    ASSERT_TRUE(downloaded) << downloaded.error();
    // Skips only if the run failed and its output holds both words. Any other failure goes on to
    // the assertion below.
    if (downloaded->exit_code != 0 && downloaded->output.find("data:") != std::string::npos &&
        downloaded->output.find("Unsupported") != std::string::npos)
        GTEST_SKIP() << "this yt-dlp cannot read a data: fragment: " << downloaded->output;
    ASSERT_EQ(downloaded->exit_code, 0) << downloaded->output;
    const auto probe = testing::program_output({"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of",
                                                "default=noprint_wrappers=1:nokey=1", merged.string()});
    // Must hold before std::stod, which throws on text that isn't a number.
    ASSERT_TRUE(probe && probe->exit_code == 0) << (probe ? probe->output : probe.error());
    EXPECT_NEAR(std::stod(probe->output), source_seconds, 1.0) << probe->output;
    // The length alone would also fit a single stream; this line of yt-dlp's output shows that
    // picture and sound were joined.
    EXPECT_NE(downloaded->output.find("Merging formats"), std::string::npos) << downloaded->output;
}

}  // namespace
}  // namespace harvel::tools::vimeo
