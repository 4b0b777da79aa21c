// A video job with a stream setup, killed with SIGKILL in its second stream
// (as a crash or a power cut leaves it) and started again on the same
// folder: the complete stream is not fetched again, the cut one goes on
// from what is on disk, and the file has the streams and duration of an
// uninterrupted run's. The job runs in video_job_demo, a process of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <expected>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/download.h"
#include "engine/state/resume_state.h"
#include "engine/state/sidecar_paths.h"
#include "engine/transfer/segment.h"
#include "testing/child_process.h"
#include "testing/nginx_server.h"
#include "testing/program_output.h"
#include "testing/temp_folder.h"
#include "tools/pieces/pieces_folder.h"
#include "tools/tests/video_pages.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Two DASH pages of one small picture (0.5 MB) and one larger sound (2 MB),
// 32 s each: "pieces/" as ffmpeg's DASH muxer writes it, in four-second
// pieces that the pieces downloader fetches; "whole/" an on-demand manifest
// naming one file a stream, which yt-dlp gives as plain addresses that the
// engine fetches. The sound passes the 1 MiB after which the engine's
// sidecar records progress.
void make_dash_pages(const testing::TempFolder& media) {
    const std::string ffmpeg = "ffmpeg -nostdin -loglevel error ";
    const std::string picture_in = "-f lavfi -i testsrc=size=160x120:rate=15:duration=32 ";
    const std::string picture = "-c:v libx264 -preset ultrafast -g 15 ";
    const std::string sound_in = "-f lavfi -i anoisesrc=d=32:r=96000 ";
    const std::string sound = "-c:a aac -b:a 512k ";
    test::run_shell("cd '" + media.path().string() + "' && mkdir pieces whole && " + ffmpeg + picture_in + sound_in +
                    "-map 0:v -map 1:a " + picture + sound + "-f dash -seg_duration 4 pieces/manifest.mpd && " +
                    ffmpeg + picture_in + picture + "-movflags +faststart whole/video.mp4 && " + ffmpeg + sound_in +
                    sound + "-movflags +faststart whole/audio.m4a");
    media.write("whole/manifest.mpd",
                "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                "<MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" profiles=\"urn:mpeg:dash:profile:isoff-on-demand:2011\" "
                "type=\"static\" mediaPresentationDuration=\"PT32.0S\" minBufferTime=\"PT2.0S\"><Period>\n"
                "<AdaptationSet contentType=\"video\" mimeType=\"video/mp4\"><Representation id=\"v\" "
                "codecs=\"avc1.f4000a\" bandwidth=\"120000\" width=\"160\" height=\"120\">"
                "<BaseURL>video.mp4</BaseURL></Representation></AdaptationSet>\n"
                "<AdaptationSet contentType=\"audio\" mimeType=\"audio/mp4\"><Representation id=\"a\" "
                "codecs=\"mp4a.40.2\" bandwidth=\"512000\" audioSamplingRate=\"96000\">"
                "<BaseURL>audio.m4a</BaseURL></Representation></AdaptationSet>\n"
                "</Period></MPD>\n");
}

// One page of the table: its manifest, the files yt-dlp names for its two
// streams in the job's folder, and how the second stream is served.
struct Page {
    std::string folder;    // "pieces" or "whole"
    std::string first;     // the complete stream's file in the job's folder
    std::string second;    // the cut stream's
    std::string served;    // the cut stream's file, or what its pieces' names share
    std::string untouched; // part of every address of the first stream
    bool pieces = false;
    friend void PrintTo(const Page& page, std::ostream* out) { *out << page.folder; }
};

// The whole pieces on disk of a stream in pieces, by number.
std::set<std::uint64_t> whole_pieces(const fs::path& stream) {
    std::set<std::uint64_t> found;
    const fs::path folder = pieces::pieces_folder_for(stream);
    for (std::uint64_t index = 0; index < 1000; ++index) {
        std::error_code error;
        if (fs::is_regular_file(pieces::piece_file_path(folder, index), error)) found.insert(index);
    }
    return found;
}

// What the engine's sidecar says is in the part file: [start, cursor) of
// each segment; none without a sidecar.
std::vector<engine::SavedSegment> saved_by_engine(const fs::path& stream) {
    const auto state = engine::ResumeState::load(engine::state_path(stream));
    std::vector<engine::SavedSegment> saved;
    if (!state) return saved;
    for (const auto& segment : state->segments) {
        if (segment.cursor > segment.start) saved.push_back(segment);
    }
    return saved;
}

// The first and last byte a "bytes=A-B" or "bytes=A-" header asks for.
std::optional<std::pair<std::uint64_t, std::uint64_t>> asked_bytes(const std::string& range) {
    unsigned long long first = 0;
    unsigned long long last = UINT64_MAX;
    if (std::sscanf(range.c_str(), "bytes=%llu-%llu", &first, &last) < 1) return std::nullopt;
    return std::pair<std::uint64_t, std::uint64_t>(first, last);
}

bool complete(const fs::path& stream) {
    std::error_code error;
    return fs::is_regular_file(stream, error) && !fs::exists(engine::state_path(stream), error) &&
           !fs::exists(pieces::pieces_folder_for(stream), error);
}

std::string probe(const fs::path& file) {
    const auto probed = testing::program_output({"ffprobe", "-v", "error", "-show_entries",
                                                 "stream=codec_type,codec_name:format=duration", "-of", "csv=p=0",
                                                 file.string()});
    return probed ? probed->output : probed.error();
}

// The produced file named by the "Done: " line of a finished run's output.
std::optional<fs::path> done_file(const std::string& output) {
    const auto at = output.find("\nDone: ");
    if (at == std::string::npos) return std::nullopt;
    const auto end = output.find('\n', at + 1);
    return fs::path(output.substr(at + 7, end == std::string::npos ? std::string::npos : end - at - 7));
}

class StreamJobKilled : public ::testing::TestWithParam<Page> {
  protected:
    static void SetUpTestSuite() {
        for (const char* tool : {"nginx", "ffmpeg", "ffprobe", "yt-dlp", "env"}) {
            if (!testing::find_program(tool)) {
                missing_ = std::string(tool) + " is not installed";
                return;
            }
        }
        media_ = new testing::TempFolder;
        make_dash_pages(*media_);
        // 128 KiB/s a request: the sound takes some seconds over two connections.
        auto server = testing::NginxServer::start(media_->path(), {.limit_rate = 128 * 1024, .access_log = true});
        if (!server) {
            missing_ = server.error();
            return;
        }
        server_ = server->release();
    }
    static void TearDownTestSuite() {
        delete server_;
        delete media_;
        server_ = nullptr;
        media_ = nullptr;
    }
    void SetUp() override {
        if (!missing_.empty()) GTEST_SKIP() << missing_;
    }

    // The job on the page into `folder`, two connections a stream; its
    // output goes to `log`, its temporary files under this test's folder.
    std::expected<testing::ChildProcess, std::string> start_job(const fs::path& folder, const fs::path& log) {
        fs::create_directories(folder);
        fs::create_directories(temp_.path() / "tmp");
        return testing::ChildProcess::spawn(
            {testing::find_program("env")->string(), "TMPDIR=" + (temp_.path() / "tmp").string(), HARVEL_VIDEO_JOB_DEMO,
             server_->http_url("/" + GetParam().folder + "/manifest.mpd"), folder.string(), "bv*+ba", "2"},
            log);
    }

    // Runs the job to its end; the file it made, or a failure with its output.
    std::optional<fs::path> run_to_end(const fs::path& folder, const std::string& name) {
        const fs::path log = temp_.path() / (name + ".log");
        auto child = start_job(folder, log);
        if (!child) {
            ADD_FAILURE() << child.error();
            return std::nullopt;
        }
        const auto code = child->wait_for_exit(240s);
        const std::string output = testing::read_file(log);
        EXPECT_EQ(code, 0) << output;
        const auto file = done_file(output);
        EXPECT_TRUE(file) << output;
        return file;
    }

    // The log once nginx has written the lines of the requests a killed run
    // cut: the same for a whole second.
    static std::vector<testing::AccessEntry> settled_log() {
        auto entries = server_->access_log();
        for (int same = 0, round = 0; same < 5 && round < 50; ++round) {
            std::this_thread::sleep_for(200ms);
            auto again = server_->access_log();
            same = again.size() == entries.size() ? same + 1 : 0;
            entries = std::move(again);
        }
        return entries;
    }

    static inline std::string missing_;
    static inline testing::TempFolder* media_ = nullptr;
    static inline testing::NginxServer* server_ = nullptr;
    testing::TempFolder temp_;
};

TEST_P(StreamJobKilled, ARestartSkipsTheCompleteStreamAndGoesOnWithTheCutOne) {
    const Page& page = GetParam();
    const auto whole_run = run_to_end(temp_.path() / "uninterrupted", "uninterrupted");
    ASSERT_TRUE(whole_run);
    const std::string expected = probe(*whole_run);
    ASSERT_NE(expected.find("video"), std::string::npos) << expected;
    ASSERT_NE(expected.find("audio"), std::string::npos) << expected;

    // Killed once the first stream is complete and the second has bytes on
    // disk that a restart may keep.
    const fs::path folder = temp_.path() / "killed";
    const fs::path first = folder / page.first;
    const fs::path second = folder / page.second;
    const fs::path first_log = temp_.path() / "killed.log";
    auto child = start_job(folder, first_log);
    ASSERT_TRUE(child) << child.error();
    const auto kept = [&] { return page.pieces ? whole_pieces(second).size() >= 3 : !saved_by_engine(second).empty(); };
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (!(complete(first) && kept()) && std::chrono::steady_clock::now() < deadline && child->running()) {
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(child->running()) << testing::read_file(first_log);
    ASSERT_TRUE(complete(first) && kept()) << testing::read_file(first_log);
    child->kill();
    ASSERT_FALSE(complete(second));
    const std::set<std::uint64_t> on_disk = whole_pieces(second);
    const std::vector<engine::SavedSegment> saved = saved_by_engine(second);
    const std::size_t before = settled_log().size();

    const auto resumed = run_to_end(folder, "resumed");
    ASSERT_TRUE(resumed);
    EXPECT_EQ(probe(*resumed), expected);
    const std::string output = testing::read_file(temp_.path() / "resumed.log");
    EXPECT_EQ(output.find("can't be continued"), std::string::npos) << output;

    // The second run's media requests: none for the complete stream, and
    // for the cut one only what was not on disk.
    const auto entries = server_->access_log();
    ASSERT_GE(entries.size(), before);
    std::vector<testing::AccessEntry> cut;
    for (std::size_t i = before; i < entries.size(); ++i) {
        const std::string& request = entries[i].request;
        EXPECT_EQ(request.find(page.untouched), std::string::npos) << request;
        if (request.find("/" + page.folder + "/") != std::string::npos &&
            request.find(page.served) != std::string::npos) {
            cut.push_back(entries[i]);
        }
    }
    ASSERT_FALSE(cut.empty());
    if (page.pieces) {
        std::size_t count = 0;
        for (const auto& entry : fs::directory_iterator(media_->path() / "pieces")) {
            if (entry.path().filename().string().find(page.served) != std::string::npos) ++count;
        }
        EXPECT_NE(output.find("Resuming: " + std::to_string(on_disk.size()) + " of " + std::to_string(count) +
                              " pieces on disk"),
                  std::string::npos)
            << output;
        for (const std::uint64_t index : on_disk) {
            char name[40];
            std::snprintf(name, sizeof name, "chunk-stream1-%05llu.m4s", static_cast<unsigned long long>(index));
            const std::string piece = index == 0 ? "init-stream1.m4s" : name;
            for (const auto& entry : cut) EXPECT_EQ(entry.request.find(piece), std::string::npos) << entry.request;
        }
    } else {
        // Range requests from where the sidecar left off: none asks again
        // for a saved byte, but for the few before a cursor that the engine
        // compares and its one-byte probe.
        const std::uint64_t overlap = engine::DownloadOptions::defaults().overlap_bytes;
        bool past_start = false;
        for (const auto& entry : cut) {
            const auto asked = asked_bytes(entry.range);
            ASSERT_TRUE(asked) << entry.request << " without a range";
            past_start = past_start || asked->first > 0;
            if (asked->second == asked->first) continue;
            for (const auto& segment : saved) {
                EXPECT_TRUE(asked->second < segment.start || asked->first + overlap >= segment.cursor)
                    << entry.range << " asks again for saved bytes " << segment.start << "-" << segment.cursor - 1;
            }
        }
        EXPECT_TRUE(past_start);
    }
}

// An HLS master given directly: the sound is fetched into its file first,
// then the picture's pieces go into the mux's pipe as they arrive. Killed
// with pieces of the picture on disk, the job started again on the folder
// asks for none of them again and makes the whole file.
TEST(DirectHlsJobKilled, ARestartPipesThePiecesOnDiskAndFetchesOnlyTheRest) {
    for (const char* tool : {"nginx", "ffmpeg", "ffprobe", "env"}) {
        if (!testing::find_program(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    // Eight one-second segments a stream, each request held to a slow rate
    // and two at a time, so the picture's pieces arrive over seconds.
    const testing::TempFolder media;
    test::make_two_stream_hls(media.path(), 8);
    auto server = testing::NginxServer::start(media.path(), {.limit_rate = 16 * 1024, .access_log = true});
    ASSERT_TRUE(server) << server.error();
    const std::string master = (*server)->http_url("/hls/master.m3u8");
    const testing::TempFolder temp;
    const fs::path folder = temp.path() / "job";
    fs::create_directories(folder);
    fs::create_directories(temp.path() / "tmp");
    const auto start = [&](const std::string& name) {
        return testing::ChildProcess::spawn({testing::find_program("env")->string(),
                                             "TMPDIR=" + (temp.path() / "tmp").string(), HARVEL_VIDEO_JOB_DEMO,
                                             master, folder.string(), "bv*+ba", "2"},
                                            temp.path() / (name + ".log"));
    };

    auto killed = start("killed");
    ASSERT_TRUE(killed) << killed.error();
    // The sound's file is whole, and two of the picture's pieces are on disk.
    std::set<std::uint64_t> on_disk;
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (on_disk.size() < 2 && std::chrono::steady_clock::now() < deadline && killed->running()) {
        std::this_thread::sleep_for(10ms);
        std::error_code error;
        std::optional<fs::path> sound;
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            if (entry.path().extension() == ".ts" && complete(entry.path())) sound = entry.path();
        }
        if (!sound) continue;
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            const std::string name = entry.path().filename();
            if (!name.ends_with(".ts.qrv.pieces") || entry.path() == pieces::pieces_folder_for(*sound)) continue;
            on_disk = whole_pieces(folder / name.substr(0, name.size() - pieces::pieces_suffix.size()));
        }
    }
    ASSERT_TRUE(killed->running()) << testing::read_file(temp.path() / "killed.log");
    ASSERT_GE(on_disk.size(), 2u) << testing::read_file(temp.path() / "killed.log");
    killed->kill();

    auto resumed = start("resumed");
    ASSERT_TRUE(resumed) << resumed.error();
    const auto code = resumed->wait_for_exit(240s);
    const std::string output = testing::read_file(temp.path() / "resumed.log");
    ASSERT_EQ(code, 0) << output;
    const auto file = done_file(output);
    ASSERT_TRUE(file) << output;
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{file->filename()});

    // Every piece on disk at the kill was asked for once over both runs.
    const auto entries = (*server)->access_log();
    for (const std::uint64_t index : on_disk) {
        char segment[40];
        std::snprintf(segment, sizeof segment, "GET /hls/s0_%03llu.ts HTTP/1.1", static_cast<unsigned long long>(index));
        std::size_t asked = 0;
        for (const auto& entry : entries) asked += entry.request == segment ? 1 : 0;
        EXPECT_EQ(asked, 1u) << segment;
    }
    // The streams and the length of ffmpeg's own copy of the master.
    const fs::path copied = temp.path() / "copy.mp4";
    const auto copy = testing::program_output(
        {"ffmpeg", "-nostdin", "-loglevel", "error", "-i", master, "-c", "copy", copied.string()}, 120s);
    ASSERT_TRUE(copy && copy->exit_code == 0) << (copy ? copy->output : copy.error());
    const std::string ours = probe(*file);
    const std::string theirs = probe(copied);
    ASSERT_FALSE(ours.empty());
    const auto length = [](const std::string& probed) {
        const auto end = probed.find_last_not_of('\n');
        return std::stod(probed.substr(probed.find_last_of('\n', end) + 1));
    };
    EXPECT_EQ(ours.substr(0, ours.find_last_of('\n', ours.size() - 2)),
              theirs.substr(0, theirs.find_last_of('\n', theirs.size() - 2)));
    EXPECT_NEAR(length(ours), length(theirs), 0.1) << ours << theirs;
}

INSTANTIATE_TEST_SUITE_P(Pages, StreamJobKilled,
                         ::testing::Values(Page{.folder = "pieces",
                                                .first = "clip.f0.mp4",
                                                .second = "clip.f1.m4a",
                                                .served = "-stream1",
                                                .untouched = "stream0",
                                                .pieces = true},
                                           Page{.folder = "whole",
                                                .first = "clip.fv.mp4",
                                                .second = "clip.fa.m4a",
                                                .served = "audio.m4a",
                                                .untouched = "video.mp4",
                                                .pieces = false}),
                         [](const ::testing::TestParamInfo<Page>& info) { return info.param.folder; });

}  // namespace
}  // namespace harvel::tools
