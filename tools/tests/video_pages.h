#pragma once
// The media the video tests serve on loopback, made by ffmpeg: a direct
// mp4 and webm, an HLS master with three pictures and a sound, a DASH
// manifest of one picture and one sound, and a page with two subtitle
// tracks; and an HLS master of a picture and a sound of a chosen length.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "testing/child_process.h"
#include "testing/http_server.h"
#include "testing/nginx_server.h"
#include "testing/program_output.h"
#include "testing/temp_folder.h"
#include "tools/videojob/job_arguments.h"

namespace harvel::tools::test {

inline std::string run_shell(const std::string& script) {
    auto out = testing::program_output({"sh", "-c", script}, std::chrono::seconds(120));
    EXPECT_TRUE(out) << out.error();
    if (!out) return {};
    EXPECT_EQ(out->exit_code, 0) << script << "\n" << out->output;
    return out->output;
}

// hls/master.m3u8 of `seconds` in one-second segments: a 320x240 picture
// (hls/s0_NNN.ts) and its sound (hls/s1_NNN.ts) as renditions of their own.
inline void make_two_stream_hls(const std::filesystem::path& folder, int seconds) {
    const std::string length = std::to_string(seconds);
    run_shell("cd '" + folder.string() + "' && mkdir hls && ffmpeg -nostdin -loglevel error "
              "-f lavfi -i testsrc=size=320x240:rate=30:duration=" + length + " -f lavfi -i sine=duration=" + length +
              " -map 0:v -map 1:a -c:v libx264 -preset ultrafast -g 30 -c:a aac -f hls -hls_time 1 "
              "-hls_playlist_type vod -master_pl_name master.m3u8 "
              "-var_stream_map 'v:0,agroup:aud a:0,agroup:aud' -hls_segment_filename 'hls/s%v_%03d.ts' "
              "hls/r%v.m3u8");
}

// clip.mp4, clip.webm, hls/master.m3u8, dash/manifest.mpd, page.html with en.vtt and de.vtt.
inline void make_video_pages(testing::TempFolder& media) {
    const std::string root = media.path().string();
    const std::string src =
        "ffmpeg -nostdin -loglevel error -f lavfi -i testsrc=size=320x240:rate=30:duration=1 "
        "-f lavfi -i sine=duration=1 ";
    run_shell("cd '" + root + "' && mkdir hls dash && " + src +
              "-c:v libx264 -preset ultrafast -c:a aac -shortest clip.mp4 && " + src +
              "-c:v libvpx-vp9 -deadline realtime -c:a libopus -shortest clip.webm && "
              "ffmpeg -nostdin -loglevel error -f lavfi -i testsrc=size=1280x720:rate=60:duration=2 "
              "-f lavfi -i sine=duration=2 -filter_complex "
              "'[0:v]split=3[a][b][c];[a]scale=640:360,fps=30[v0];[b]fps=30[v1];[c]null[v2]' "
              "-map '[v0]' -map '[v1]' -map '[v2]' -map 1:a -c:v libx264 -preset ultrafast -c:a aac "
              "-f hls -hls_time 1 -hls_playlist_type vod -master_pl_name master.m3u8 "
              "-var_stream_map 'v:0,agroup:aud v:1,agroup:aud v:2,agroup:aud a:0,agroup:aud' "
              "hls/stream_%v.m3u8 && "
              "ffmpeg -nostdin -loglevel error -f lavfi -i testsrc=size=1280x720:rate=30:duration=2 "
              "-f lavfi -i sine=duration=2 -map 0:v -map 1:a -c:v libx264 -preset ultrafast -c:a aac "
              "-f dash dash/manifest.mpd");
    const std::string vtt = "WEBVTT\n\n00:00.000 --> 00:01.000\nhello\n";
    media.write("en.vtt", vtt);
    media.write("de.vtt", vtt);
    media.write("page.html",
                "<html><head><title>Clip page</title></head><body><video controls>"
                "<source src=\"clip.mp4\" type=\"video/mp4\">"
                "<track kind=\"subtitles\" src=\"en.vtt\" srclang=\"en\" label=\"English\">"
                "<track kind=\"subtitles\" src=\"de.vtt\" srclang=\"de\" label=\"Deutsch\">"
                "</video></body></html>");
}

// The pages made and served by nginx, kept for a whole test suite.
struct ServedPages {
    testing::TempFolder media;
    std::unique_ptr<testing::NginxServer> server;
};

inline ServedPages* serve_video_pages(testing::NginxOptions options = {}) {
    auto pages = std::make_unique<ServedPages>();
    make_video_pages(pages->media);
    auto server = testing::NginxServer::start(pages->media.path(), std::move(options));
    if (!server) {
        ADD_FAILURE() << server.error();
        return nullptr;
    }
    pages->server = std::move(*server);
    return pages.release();
}

// A job saving "clip" into `folder` with Debian's yt-dlp and ffmpeg.
inline VideoJobRequest clip_request(std::string page, std::string selector, const std::filesystem::path& folder) {
    return {.ytdlp = testing::find_program("yt-dlp").value_or("yt-dlp"),
            .page = std::move(page),
            .selector = std::move(selector),
            .folder = folder.string(),
            .name = "clip",
            .speed_limit = std::nullopt,
            .ffmpeg = testing::find_program("ffmpeg"),
            .expected_size = std::nullopt,
            .page_context = {},
            .subs = {},
            .stream_setup = false};
}

// page.html with an English track and clip.mp4 on `server`: the track is
// refused (429) for a moment after it is first asked for, so a first run
// meets the refusal and a retry a second later does not.
inline void serve_briefly_refused_track(testing::HttpServer& server, const std::filesystem::path& clip) {
    server.put("/en.vtt", testing::Body::bytes("WEBVTT\n\n00:00.000 --> 00:01.000\nhello\n"));
    server.put("/clip.mp4", testing::Body::bytes(testing::read_file(clip)));
    server.put("/page.html", testing::Body::bytes(
        "<html><head><title>Clip page</title></head><body><video controls><source src=\"clip.mp4\" "
        "type=\"video/mp4\"><track kind=\"subtitles\" src=\"en.vtt\" srclang=\"en\" label=\"English\"></video>"
        "</body></html>"));
    server.set_route("/page.html", {.content_type = "text/html"});
    struct FirstAsked {
        std::mutex mutex;
        std::optional<std::chrono::steady_clock::time_point> at;
    };
    server.set_request_hook([first = std::make_shared<FirstAsked>()](const testing::RequestContext& request,
                                                                      testing::RouteOptions& options) {
        if (request.head.path() != "/en.vtt") return;
        std::lock_guard lock(first->mutex);
        const auto now = std::chrono::steady_clock::now();
        if (!first->at) first->at = now;
        if (now - *first->at < std::chrono::milliseconds(800)) options.status = 429;
    });
}

}  // namespace harvel::tools::test
