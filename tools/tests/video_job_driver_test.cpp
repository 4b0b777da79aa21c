// A video job from start to end through `start_video_job` and its driver:
// Debian's yt-dlp and ffmpeg against ffmpeg-made media on nginx, and
// stand-in yt-dlp scripts for the failures loopback cannot show (a
// protocol test of the recovery rules, never a weakened rule).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>

#include "testing/child_process.h"
#include "testing/http_server.h"
#include "testing/unbound_fixture.h"
#include "testing/program_output.h"
#include "testing/temp_folder.h"
#include "tools/tests/proc_test_support.h"
#include "tools/tests/video_pages.h"
#include "tools/video/choices.h"
#include "tools/video/video_details.h"
#include "tools/videojob/video_driver.h"
#include "tools/work_folder.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Takes a snapshot every 50 ms until the job leaves `VideoRunning`. After 240 seconds it returns
// the last snapshot even if the job is still running, so a stuck job fails the caller's check on
// the state instead of hanging the test here.
VideoStatus wait_for_end(const VideoJob& job) {
    const auto deadline = std::chrono::steady_clock::now() + 240s;
    VideoStatus now = job.snapshot();
    while (std::holds_alternative<VideoRunning>(now.state) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(50ms);
        now = job.snapshot();
    }
    return now;
}

// Joins the log with a newline after each line, both for searching and for showing the whole story
// when a check fails.
std::string log_text(const VideoStatus& status) {
    std::string text;
    for (const auto& line : status.log) text += line.text + "\n";
    return text;
}

// The process id in the prefix keeps files of other test processes out of the answer. The dash
// after it matters too: process 42 looks for `qrv-video-42-` and so doesn't match a file of
// process 4242.
bool info_files_left() {
    const std::string mine = "qrv-video-" + std::to_string(::getpid()) + "-";
    std::error_code error;
    // The `error_code` forms end the loop on an error instead of throwing. A folder that can't be
    // read therefore counts as having no files left.
    for (fs::directory_iterator it(work_folder(), error), end; !error && it != end; it.increment(error)) {
        if (it->path().filename().string().starts_with(mine)) return true;
    }
    return false;
}

class VideoJobDriver : public ::testing::Test {
protected:
    // Runs once for the whole suite, so the media and the server are shared by its tests. On
    // failure `pages_` stays null, and `SetUp` then fails each test.
    static void SetUpTestSuite() {
        pages_ = test::serve_video_pages();
        if (!pages_) return;
        // A transport stream served as an .mp4.
        test::run_shell("cd '" + pages_->media.path().string() +
                        "' && ffmpeg -nostdin -loglevel error -f lavfi -i testsrc=size=160x120:rate=15:duration=1 "
                        "-c:v libx264 -preset ultrafast -f mpegts ts.mp4");
    }
    static void TearDownTestSuite() { delete pages_; }
    // A fatal failure in `SetUp` keeps the test body from running, which is why the bodies can use
    // `pages_` without checking it.
    void SetUp() override { ASSERT_TRUE(pages_); }

    VideoJobRequest request(const std::string& page, const std::string& selector) const {
        return test::clip_request(page, selector, out_.path());
    }

    // Static because the suite's set-up runs before any fixture object exists. `out_` is an
    // ordinary member, so each test starts with an output folder of its own.
    static inline test::ServedPages* pages_ = nullptr;
    testing::TempFolder out_;
};

TEST_F(VideoJobDriver, AMergedDashChoiceEndsDoneWithOneFile) {
    auto job = start_video_job(request(pages_->server->http_url("/dash/manifest.mpd"), "bv*+ba"),
                               test::plain_tool_settings(), run_video_job);
    ASSERT_TRUE(job) << job.error().text();
    const VideoStatus end = wait_for_end(*job);
    ASSERT_TRUE(std::holds_alternative<VideoDone>(end.state)) << log_text(end);
    const fs::path file = std::get<VideoDone>(end.state).file;
    // The job reports the resolved path, so the expected one is resolved as well; a temporary
    // folder reached through a symbolic link would differ otherwise.
    EXPECT_EQ(file, fs::canonical(out_.path()) / "clip.mp4");
    const auto size = fs::file_size(file);
    // Both counters must end at the size of the merged file on disk, whatever the separate picture
    // and sound downloads added up to.
    EXPECT_EQ(end.total, size);
    EXPECT_EQ(end.downloaded, size);
    EXPECT_EQ(end.speed, 0);
    const auto probed = testing::program_output(
        {"ffprobe", "-v", "error", "-show_entries", "stream=codec_type", "-of", "csv=p=0", file.string()});
    ASSERT_TRUE(probed);
    // ffprobe prints one line for each stream, so these two lines show that picture and sound
    // ended up in the same file.
    EXPECT_EQ(probed->output, "video\naudio\n");
    // This process's temporary info files must be gone by the time the job shows its final state.
    EXPECT_FALSE(info_files_left());
}

TEST_F(VideoJobDriver, SubtitlesOfThePageLieBesideTheVideo) {
    auto asked = request(pages_->server->http_url("/page.html"), "b");
    asked.subs = {.langs = {"en"}};
    auto job = start_video_job(asked, test::plain_tool_settings(), run_video_job);
    ASSERT_TRUE(job) << job.error().text();
    const VideoStatus end = wait_for_end(*job);
    ASSERT_TRUE(std::holds_alternative<VideoDone>(end.state)) << log_text(end);
    // The track is reported by its path among the side files. One that came without trouble adds
    // nothing to `subtitles`, which the refused track further down does.
    ASSERT_EQ(end.sidecars.size(), 1u) << log_text(end);
    EXPECT_EQ(end.sidecars[0].filename(), "clip.en.srt");
    EXPECT_TRUE(end.subtitles.empty());
}

TEST_F(VideoJobDriver, AQualityNotOfferedIsLoweredOnce) {
    auto job = start_video_job(request(pages_->server->http_url("/dash/manifest.mpd"),
                                       "bv*[height=1080]+ba/b[height=1080]"),
                               test::plain_tool_settings(), run_video_job);
    ASSERT_TRUE(job) << job.error().text();
    const VideoStatus end = wait_for_end(*job);
    ASSERT_TRUE(std::holds_alternative<VideoDone>(end.state)) << log_text(end);
    const std::string said = log_text(end);
    // The log is checked in pieces, so the names of the qualities between them aren't fixed by
    // this test. The first piece announces the lower quality before the download, the other two
    // say afterwards what came instead.
    EXPECT_NE(said.find("downloading the nearest quality below it"), std::string::npos) << said;
    EXPECT_NE(said.find("Downloaded "), std::string::npos) << said;
    EXPECT_NE(said.find(" instead"), std::string::npos) << said;
}

TEST_F(VideoJobDriver, ATransportStreamSavedAsMp4IsRenamedToAFreeName) {
    // Takes the name the renamed file would get first. The job has to move on to "clip (2).ts" and
    // leave this file as it is, which the last check confirms by its content.
    out_.write("clip.ts", "taken");
    auto job = start_video_job(request(pages_->server->http_url("/ts.mp4"), "b"), test::plain_tool_settings(),
                               run_video_job);
    ASSERT_TRUE(job);
    const VideoStatus end = wait_for_end(*job);
    ASSERT_TRUE(std::holds_alternative<VideoDone>(end.state)) << log_text(end);
    EXPECT_EQ(std::get<VideoDone>(end.state).file, fs::canonical(out_.path()) / "clip (2).ts");
    EXPECT_FALSE(fs::exists(out_.path() / "clip.mp4"));
    EXPECT_EQ(testing::read_file(out_.path() / "clip.ts"), "taken");
}

TEST_F(VideoJobDriver, AKilledMergeFailsAtOnceWithItsPartFiles) {
    testing::TempFolder tools;
    const auto real = testing::find_program("ffmpeg");
    const auto probe = testing::find_program("ffprobe");
    ASSERT_TRUE(real && probe);
    // The merging ffmpeg reads the picture at its own pace and is killed
    // as soon as it starts: the merge fails with its part files on disk.
    const fs::path ffmpeg = test::script(tools.path() / "ffmpeg",
        "case \"$*\" in *.temp.*) kill -9 $$;; esac\nexec '" + real->string() + "' \"$@\"");
    // Puts the real ffprobe beside the wrapper, so the folder holds both tools. The wrapper hands
    // every call without `.temp.` in its arguments to the real ffmpeg, so only the merge dies.
    fs::create_symlink(*probe, tools.path() / "ffprobe");
    auto asked = request(pages_->server->http_url("/dash/manifest.mpd"), "bv*+ba");
    asked.ffmpeg = ffmpeg;
    auto job = start_video_job(asked, test::plain_tool_settings(), run_video_job);
    ASSERT_TRUE(job);
    const VideoStatus end = wait_for_end(*job);
    ASSERT_TRUE(std::holds_alternative<VideoFailed>(end.state)) << log_text(end);
    // Looking the page up again wouldn't mend a merge that was killed, so the job must fail
    // without trying it.
    EXPECT_EQ(log_text(end).find("looking the page up again"), std::string::npos) << log_text(end);
    ASSERT_TRUE(end.leftovers);
    std::vector<fs::path> on_disk;
    for (const auto& entry : fs::directory_iterator(out_.path())) {
        if (entry.path().filename().string().starts_with("clip.f")) on_disk.push_back(entry.path());
    }
    // A directory is listed in no particular order, while the comparison below depends on order:
    // `leftovers` has to be sorted by path.
    std::ranges::sort(on_disk);
    EXPECT_EQ(*end.leftovers, on_disk);
    // One part file for the picture and one for the sound. Without this count, two empty lists
    // would also compare equal.
    EXPECT_EQ(on_disk.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<MergeInactive>(end.merge_progress));
}

TEST_F(VideoJobDriver, ARefusedTrackComesOnTheSecondTry) {
    ::setenv("QRV_SUBS_RETRY_SECS", "1", 1);
    // This test needs a server of its own, because the track is refused only briefly and then
    // served. Only the media file comes from the shared pages.
    auto server = testing::HttpServer::start();
    ASSERT_TRUE(server);
    test::serve_briefly_refused_track(**server, pages_->media.path() / "clip.mp4");
    auto wanted = request((*server)->url("/page.html"), "b");
    wanted.subs = {.langs = {"en"}, .automatic = false, .embed = true};
    auto job = start_video_job(wanted, test::plain_tool_settings(), run_video_job);
    ASSERT_TRUE(job);
    const VideoStatus end = wait_for_end(*job);
    ASSERT_TRUE(std::holds_alternative<VideoDone>(end.state)) << log_text(end);
    const std::string said = log_text(end);
    // The refusal stays in the log after the second try succeeds, so a reader sees both what went
    // wrong and how it ended.
    EXPECT_NE(said.find("Subtitles in en couldn't be downloaded: the site refused (too many requests)"),
              std::string::npos) << said;
    EXPECT_NE(said.find("Subtitles in en came on the second try"), std::string::npos) << said;
    ASSERT_EQ(end.subtitles.size(), 1u) << said;
    const SubtitleResult& result = end.subtitles[0];
    EXPECT_EQ(result.language, "en");
    // yt-dlp names no track of a page's own <track>: the code stands for it.
    EXPECT_EQ(result.name, "en");
    // Success clears the error, and `second_try` is what still tells this track from one that came
    // at once.
    EXPECT_EQ(result.error, std::nullopt);
    EXPECT_TRUE(result.second_try);
}

// A stand-in yt-dlp: a look-up ("-J") answers one format; each download
// run prints what `run` says.
fs::path stand_in(const fs::path& folder, const std::string& run) {
    // Version and look-up calls exit before the counter, so the `runs` file counts download runs
    // only. The first run finds no such file and starts from 0, giving n=1. `run` comes last: it
    // can use `$n`, and its exit status becomes that of the script. The spaces around `$*` let an
    // option match as a whole word even at either end of the arguments.
    return test::script(folder / "yt-dlp",
                        "case \" $* \" in *\" --version \"*) echo 2023.03.04; exit 0;; esac\n"
                        "case \" $* \" in *\" -J \"*) echo '{\"id\":\"x\",\"title\":\"t\",\"formats\":[{\"format_id\":"
                        "\"18\",\"ext\":\"mp4\",\"url\":\"https://a.test/v.mp4\"}]}'; exit 0;; esac\n"
                        "n=$(cat '" + (folder / "runs").string() + "' 2>/dev/null || echo 0); n=$((n+1)); echo $n > '" +
                            (folder / "runs").string() + "'\n" + run);
}

VideoJobRequest stand_in_request(const fs::path& fake, const fs::path& out, SubtitleChoice subs = {}) {
    auto request = test::clip_request("https://a.test/watch", "b", out);
    request.ytdlp = fake;
    request.ffmpeg.reset();
    request.subs = std::move(subs);
    return request;
}

TEST(VideoJobDriverRules, FiveNamedServersEndWithTheFifthText) {
    testing::TempFolder tools;
    testing::TempFolder out;
    // `$n` makes every run blame another server: the third run names r3---sn-x3. The job therefore
    // can't take the failures for one server failing repeatedly.
    const fs::path fake = stand_in(tools.path(), "echo \"ERROR: Unable to connect to r$n---sn-x$n.googlevideo.com\" >&2\n"
                                                 "exit 1");
    auto job = start_video_job(stand_in_request(fake, out.path()),
                               test::plain_tool_settings(), run_video_job);
    ASSERT_TRUE(job) << job.error().text();
    const VideoStatus end = wait_for_end(*job);
    ASSERT_TRUE(std::holds_alternative<VideoFailed>(end.state)) << log_text(end);
    // The final text is yt-dlp's own message without its "ERROR: " mark, taken from the last run
    // and not the first.
    EXPECT_EQ(std::get<VideoFailed>(end.state).text,
              "yt-dlp failed: Unable to connect to r5---sn-x5.googlevideo.com");
    // Five runs and no sixth: the fourth failure still led to another try, as its line in the log
    // shows, and the fifth ended the job.
    EXPECT_EQ(testing::read_file(tools.path() / "runs"), "5\n");
    const std::string said = log_text(end);
    EXPECT_NE(said.find("The server r4---sn-x4.googlevideo.com couldn't be reached"), std::string::npos) << said;
}

TEST(VideoJobDriverRules, AFileYtDlpDidNotNameIsFoundByTheTemplate) {
    struct Case {
        const char* name;
        bool writes;
        const char* says;
        std::optional<std::string> failure;
    };
    // In every case yt-dlp exits with 0, so the outcome rests on what it said and what is on disk.
    // No `failure` means the job must end done. The two failing cases keep different texts,
    // because saying nothing and naming a missing file are different problems.
    for (const Case& c : std::vector<Case>{
             {"found under the template", true, "", std::nullopt},
             {"nothing said, nothing there", false, "", "yt-dlp didn't say where it saved the file"},
             {"said, not there", false, "echo 'QRVF /nowhere/clip.mp4'\n",
              "yt-dlp said it saved the file, but it isn't there"},
         }) {
        testing::TempFolder tools;
        testing::TempFolder out;
        // Writes the file under the name the request's template gives but prints no path, so the
        // job has to find it by looking in the output folder.
        const std::string write = c.writes ? "echo x > '" + (out.path() / "clip.mkv").string() + "'\n" : "";
        const fs::path fake = stand_in(tools.path(), write + c.says + "exit 0");
        auto job = start_video_job(stand_in_request(fake, out.path()), test::plain_tool_settings(), run_video_job);
        ASSERT_TRUE(job);
        const VideoStatus end = wait_for_end(*job);
        if (!c.failure) {
            ASSERT_TRUE(std::holds_alternative<VideoDone>(end.state)) << c.name << "\n" << log_text(end);
            EXPECT_EQ(std::get<VideoDone>(end.state).file, fs::canonical(out.path()) / "clip.mkv");
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<VideoFailed>(end.state)) << c.name;
        EXPECT_EQ(std::get<VideoFailed>(end.state).text, *c.failure) << c.name;
    }
}

TEST(VideoJobDriverRules, AFileOutsideItsFolderFails) {
    testing::TempFolder tools;
    testing::TempFolder out;
    testing::TempFolder elsewhere;
    // The file really exists, so the job can only fail over where it lies, not because it is
    // missing.
    const fs::path outside = elsewhere.write("clip.mp4", "x");
    const fs::path fake = stand_in(tools.path(), "echo 'QRVF " + outside.string() + "'\nexit 0");
    auto job = start_video_job(stand_in_request(fake, out.path()),
                               test::plain_tool_settings(), run_video_job);
    ASSERT_TRUE(job);
    const VideoStatus end = wait_for_end(*job);
    ASSERT_TRUE(std::holds_alternative<VideoFailed>(end.state)) << log_text(end);
    EXPECT_EQ(std::get<VideoFailed>(end.state).text, "yt-dlp saved the file outside its folder: " + outside.string());
    // A single run: a file in the wrong place isn't something the job tries again.
    EXPECT_EQ(testing::read_file(tools.path() / "runs"), "1\n");
}

TEST(VideoJobDriverRules, ACachedLookUpSavesTheJobsOwn) {
    const std::string info = R"({"id":"x","title":"t","formats":[{"format_id":"18","ext":"mp4","height":360,)"
                             R"("vcodec":"avc1.42001E","acodec":"mp4a.40.2","url":"https://a.test/v.mp4"}]})";
    const auto details = parse_video_info(info);
    ASSERT_TRUE(details);
    const auto choices = video_choices(*details, false);
    ASSERT_FALSE(choices.empty());
    struct Case {
        const char* name;
        bool finished;
        std::string label;
        bool looks_up;
    };
    // Only the first case can use the cached answer. In the second it never arrives, and in the
    // third its label doesn't match, since the only format is 360 lines high and "2160p" isn't
    // offered.
    for (const Case& c : std::vector<Case>{{"finished, its choice offered", true, choice_label(choices[0]), false},
                                           {"still pending past its limit", false, choice_label(choices[0]), true},
                                           {"its choice no longer offered", true, "2160p", true}}) {
        testing::TempFolder tools;
        testing::TempFolder out;
        const fs::path file = out.path() / "clip.mp4";
        const fs::path looked = tools.path() / "looked";
        // A look-up by the job itself leaves the `looked` file behind, which is how the test tells
        // it from use of the cached answer.
        const fs::path fake = test::script(
            tools.path() / "yt-dlp",
            "case \" $* \" in *\" --version \"*) echo 2023.03.04; exit 0;; esac\n"
            "case \" $* \" in *\" -J \"*) touch '" + looked.string() + "'; echo '" + info + "'; exit 0;; esac\n"
            "echo x > '" + file.string() + "'\necho 'QRVF " + file.string() + "'");
        auto asked = stand_in_request(fake, out.path());
        asked.selector = choices[0].selector;
        // The look-up starts out pending and stays so unless `finish` is called. The limit of one
        // second below bounds how long the job waits for it before it looks the page up itself.
        auto lookup = SharedLookup::create(SharedLookup::Clock::now());
        if (c.finished) lookup->finish(info, false);
        auto job = start_video_job(asked, test::plain_tool_settings(), run_video_job,
                                   {.cached = CachedLookup{choices[0].selector, c.label, lookup, false},
                                    .cached_limit = std::chrono::seconds(1)});
        ASSERT_TRUE(job);
        const VideoStatus end = wait_for_end(*job);
        EXPECT_TRUE(std::holds_alternative<VideoDone>(end.state)) << c.name << "\n" << log_text(end);
        EXPECT_EQ(fs::exists(looked), c.looks_up) << c.name;
        // Falling back to its own look-up is no event for the user: the log stays empty in all
        // three cases.
        EXPECT_TRUE(end.log.empty()) << c.name << "\n" << log_text(end);
    }
}

TEST(VideoJobDriverRules, AVideoSiteRefusingTheBrowsersCookiesIsAskedWithout) {
    testing::TempFolder tools;
    testing::TempFolder out;
    const fs::path file = out.path() / "clip.mp4";
    const fs::path args = tools.path() / "args";
    // Every download run adds its arguments as one line to `args`. Only the first run is refused
    // with a 403; the second writes the file and names it.
    const fs::path fake = stand_in(tools.path(),
                                   "echo \"$*\" >> '" + args.string() + "'\n"
                                   "if [ $n = 1 ]; then echo 'ERROR: [youtube] x: HTTP Error 403: Forbidden' >&2; exit 1; fi\n"
                                   "echo x > '" + file.string() + "'\necho 'QRVF " + file.string() + "'");
    auto asked = stand_in_request(fake, out.path());
    asked.page = "https://www.youtube.com/watch?v=x";
    auto settings = test::plain_tool_settings("firefox");
    auto job = start_video_job(asked, settings, run_video_job);
    ASSERT_TRUE(job);
    const VideoStatus end = wait_for_end(*job);
    ASSERT_TRUE(std::holds_alternative<VideoDone>(end.state)) << log_text(end);
    const std::string said = log_text(end);
    EXPECT_NE(said.find("YouTube refused the video with the browser's cookies"), std::string::npos) << said;
    EXPECT_NE(said.find("Downloaded without the browser's cookies"), std::string::npos) << said;
    const std::string runs = testing::read_file(args);
    const std::size_t second = runs.find('\n');
    ASSERT_NE(second, std::string::npos);
    // The text up to the first newline is the first run, which must still use the cookies.
    // Everything after it belongs to the retry, which must switch them off.
    EXPECT_EQ(runs.substr(0, second).find("--no-cookies-from-browser"), std::string::npos) << runs;
    EXPECT_NE(runs.substr(second).find("--no-cookies-from-browser"), std::string::npos) << runs;
}

// Formats on a media server this computer cannot reach, with a sibling
// that answers: the first attempts are filtered.
TEST(VideoJobDriverRules, AnUnavailableFormatLooksAgainThenDropsTheFilter) {
    const std::string reachable = "r1---sn-aaa.test.example";
    const std::string silent = "r1---sn-bbb.test.example";
    auto dns = testing::UnboundServer::start(
        {.records = {reachable + ". 3600 IN A 127.0.0.2", silent + ". 3600 IN A 127.0.0.3"}});
    ASSERT_TRUE(dns) << dns.error();
    auto server = testing::HttpServer::start({.address = "127.0.0.2"});
    ASSERT_TRUE(server);
    (*server)->put("/videoplayback", testing::Body::generated(7, 4096));
    (*server)->set_route("/videoplayback", {.status = 206});
    const std::string port = std::to_string((*server)->port());
    // The address names the silent server, and its `mn` list holds the sibling too: putting sn-aaa
    // in place of sn-bbb in the host name gives the reachable one.
    const std::string info = R"({"id":"x","title":"t","formats":[{"format_id":"18","ext":"mp4","protocol":"https",)"
                             R"("url":"http://)" + silent + ":" + port + R"(/videoplayback?mn=sn-bbb,sn-aaa"}]})";
    testing::TempFolder tools;
    testing::TempFolder out;
    const fs::path file = out.path() / "clip.mp4";
    // Each download run copies the file given after `--load-info-json` to `info$n.json`, so the
    // test can read what that run was given even after the job has cleaned up. Runs 1 and 2 say
    // the format isn't available; run 3 saves the file.
    const fs::path fake = test::script(
        tools.path() / "yt-dlp",
        "case \" $* \" in *\" --version \"*) echo 2023.03.04; exit 0;; esac\n"
        "case \" $* \" in *\" -J \"*) echo '" + info + "'; exit 0;; esac\n"
        "n=$(cat '" + (tools.path() / "runs").string() + "' 2>/dev/null || echo 0); n=$((n+1)); echo $n > '" +
            (tools.path() / "runs").string() + "'\n"
        "prev=; for a; do [ \"$prev\" = --load-info-json ] && cp \"$a\" '" + tools.path().string() +
            "'/info$n.json; prev=$a; done\n"
        "if [ $n -lt 3 ]; then echo 'ERROR: [generic] x: Requested format is not available' >&2; exit 1; fi\n"
        "echo x > '" + file.string() + "'\necho 'QRVF " + file.string() + "'");
    auto settings = test::plain_tool_settings();
    // The host names exist only in the test's own DNS server, so the job has to resolve through
    // it.
    settings.network.pac.dns = engine::DnsConfig{
        .mode = engine::DnsConfig::Plain{{{asio::ip::make_address("127.0.0.1"), (*dns)->tcp_port()}}}, .label = "test"};
    // The server options make hosts under the test suffix count as media servers and give the port
    // to try them on; without them the check would not apply to these names.
    auto job = start_video_job(stand_in_request(fake, out.path()), settings, run_video_job,
                               {.servers = {.host_suffix = ".test.example",
                                            .root_address = "http://test.example/",
                                            .port = (*server)->port()}});
    ASSERT_TRUE(job);
    const VideoStatus end = wait_for_end(*job);
    ASSERT_TRUE(std::holds_alternative<VideoDone>(end.state)) << log_text(end);
    const std::string said = log_text(end);
    EXPECT_NE(said.find("The server " + silent + " can't be reached; downloading from " + reachable), std::string::npos)
        << said;
    EXPECT_NE(said.find("Requested format is not available; looking the page up again"), std::string::npos) << said;
    EXPECT_NE(said.find("trying the page's own servers"), std::string::npos) << said;
    // The three runs are the filtered attempt, the one after looking the page up again, and the
    // one on the page's own servers.
    EXPECT_EQ(testing::read_file(tools.path() / "runs"), "3\n");
    // The first run was sent to the sibling, while the last was given the page's own address
    // again, silent server and all. That difference shows the filter was really dropped.
    EXPECT_NE(testing::read_file(tools.path() / "info1.json").find(reachable), std::string::npos);
    EXPECT_NE(testing::read_file(tools.path() / "info3.json").find(silent), std::string::npos);
}

TEST(VideoJobDriverRules, ACancelDuringTheSubtitleWaitEndsCancelled) {
    ::setenv("QRV_SUBS_RETRY_SECS", "30", 1);
    testing::TempFolder tools;
    testing::TempFolder out;
    const fs::path file = out.path() / "clip.mp4";
    const fs::path fake = stand_in(tools.path(),
                                   "echo x > '" + file.string() + "'\necho 'QRVF " + file.string() + "'\n"
                                   "echo \"WARNING: Unable to download video subtitles for 'en': HTTP Error 429: Too Many "
                                   "Requests\" >&2\nexit 0");
    auto job = start_video_job(stand_in_request(fake, out.path(), {.langs = {"en"}}),
                               test::plain_tool_settings(), run_video_job);
    ASSERT_TRUE(job);
    // Bounds the wait for the log line, so a job that never starts waiting for the subtitles can't
    // hang the test.
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    // The delay is read once a process: whichever test set it first.
    while (log_text(job->snapshot()).find("Asking for the subtitles again in ") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
    }
    // The cancel is sent only once the log shows the wait has begun, so it falls inside the wait
    // and not in the download. The file is already saved by then, and the job must still end
    // cancelled.
    job->cancel();
    // One second is far less than the 30 second delay, so with that delay the job has to break off
    // its wait instead of sleeping it out.
    std::this_thread::sleep_for(1s);
    const VideoStatus end = job->snapshot();
    EXPECT_TRUE(end.cancelled()) << log_text(end);
    EXPECT_NE(log_text(end).find("Subtitles in en couldn't be downloaded: the site refused (too many requests)"),
              std::string::npos);
}

// Cancels during the look-up, the run, the subtitle wait and the finishing,
// over many rounds: no final state ever replaces Cancelled. Meant for
// ThreadSanitizer too (scripts/build --sanitize=thread).
TEST(VideoJobDriverRaces, NoFinalStateReplacesCancelled) {
    ::setenv("QRV_SUBS_RETRY_SECS", "1", 1);
    testing::TempFolder tools;
    testing::TempFolder out;
    const fs::path file = out.path() / "clip.mp4";
    // Each run saves the file, reports progress, names the file and warns of a refused subtitle,
    // so one round passes through all the stages a cancel could hit.
    const fs::path fake = stand_in(tools.path(),
                                   "echo x > '" + file.string() + "'\necho 'QRVP 1 2 NA 5 18'\necho 'QRVF " +
                                       file.string() + "'\n"
                                       "echo \"WARNING: Unable to download video subtitles for 'en': HTTP Error 429\" >&2");
    for (int round = 0; round < 60; ++round) {
        auto job = start_video_job(stand_in_request(fake, out.path(), {.langs = {"en"}}), test::plain_tool_settings(),
                                   run_video_job);
        ASSERT_TRUE(job);
        // The delay steps through 0, 40, 80 and so on up to 560 ms and then starts over, so the 60
        // rounds try each of the 15 moments four times.
        std::this_thread::sleep_for(std::chrono::milliseconds((round % 15) * 40));
        job->cancel();
        // Ten looks over about 200 ms catch a worker that finishes late and writes its own final
        // state over the cancelled one; a single look straight after `cancel` could miss it.
        for (int look = 0; look < 10; ++look) {
            std::this_thread::sleep_for(20ms);
            EXPECT_TRUE(job->snapshot().cancelled()) << round;
        }
    }
}

}  // namespace
}  // namespace harvel::tools
