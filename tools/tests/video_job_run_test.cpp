// A video job's yt-dlp runs with real peers: Debian's yt-dlp and ffmpeg
// against ffmpeg-made media on nginx, held back by limit_rate so progress
// is seen, the status sampled every 50 ms; a stand-in yt-dlp where a step
// must be slower than ffmpeg makes it (the merge watch).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "testing/child_process.h"
#include "testing/http_server.h"
#include "testing/process_end.h"
#include "testing/program_output.h"
#include "testing/temp_folder.h"
#include "tools/tests/proc_test_support.h"
#include "tools/tests/video_pages.h"
#include "tools/videojob/download_run.h"
#include "tools/videojob/info_runs.h"
#include "tools/videojob/job_arguments.h"
#include "tools/videojob/video_job.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Starts a yt-dlp run on a second thread while the test thread polls the shared status, so a test
// can judge both the outcome and the states passed on the way. JobRun holds the status, child slot
// and stream control that the run and its handles share. Tests on the fixture save a look-up of a
// served page, build the job's arguments from a request, run them and then check the samples, the
// files and what is left behind. The tests outside the fixture set a shell script in yt-dlp's
// place for the merge and race cases, or start a server of their own that refuses a subtitle
// track.
struct Sample {
    std::uint64_t downloaded = 0;
    std::optional<std::uint64_t> total;
    MergeProgress merge;
};

// One run on a thread of its own while this thread samples the status.
struct SampledRun {
    DownloadRunOutcome outcome;
    // In the order taken, one for each 50 ms wait that ended with the run still going. A run that
    // ends within the first wait leaves this empty, and a loop over it then checks nothing, so
    // tests that loop also check how many samples there were.
    std::vector<Sample> samples;
};

// Holds what a run and its handles have in common. handle() builds a new VideoJob from the same
// three shared objects each time, so a cancel through one handle is seen in a snapshot through
// another; the cancel test relies on that.
class JobRun {
public:
    JobRun() : status_(std::make_shared<SharedStatus>()), slot_(std::make_shared<ChildSlot>()),
               control_(std::make_shared<StreamControl>(std::nullopt)) {}

    VideoJob handle() const { return VideoJob(status_, slot_, control_); }
    SharedStatus& status() { return *status_; }
    ChildSlot& slot() { return *slot_; }

    // Blocks until the run has ended. `each` is called on the calling thread between two waits, so
    // it needs no lock against the test's own variables, but it does for the slot, which the run's
    // thread uses too. The status is not reset here: a second call on the same JobRun goes on with
    // the same one.
    SampledRun run(const fs::path& ytdlp, const ArgumentList& arguments, const fs::path& info,
                   std::optional<std::uint64_t> expected, const std::function<void(const Sample&)>& each = {}) {
        // Declared before the future on purpose of order: a future from std::async waits in its
        // destructor, so even if `each` throws, the thread has ended before the tracker it points
        // to is destroyed.
        ProgressTracker tracker(expected);
        // The launch policy is needed. Left to the library, the call could be deferred, wait_for
        // would then never report ready, and the loop below would not end.
        auto running = std::async(std::launch::async, [&] {
            return run_ytdlp_download(ytdlp, arguments, info, test::plain_tool_settings(), *status_, *slot_, &tracker);
        });
        SampledRun sampled;
        // The wait is both the sampling pace and the end test: it returns as soon as the run is
        // over, without sitting out the 50 ms.
        while (running.wait_for(50ms) != std::future_status::ready) {
            const VideoStatus now = handle().snapshot();
            sampled.samples.push_back({now.downloaded, now.total, now.merge_progress});
            if (each) each(sampled.samples.back());
        }
        // An exception thrown on the run's thread comes out here, in the test that started it.
        sampled.outcome = running.get();
        return sampled;
    }

private:
    std::shared_ptr<SharedStatus> status_;
    std::shared_ptr<ChildSlot> slot_;
    std::shared_ptr<StreamControl> control_;
};

// One server serves the whole suite, while out_ and work_ are made anew for each test, as gtest
// builds a fixture object per test. Files found in them therefore come from the test at hand.
class VideoJobYtDlp : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        testing::adopt_orphans();
        // nginx counts limit_rate in bytes a second for each response, so a 40,000-byte reply
        // lasts about a second and gives some twenty samples. A much higher rate would let a
        // download end between two samples.
        pages_ = test::serve_video_pages({.limit_rate = 40'000});
    }
    static void TearDownTestSuite() { delete pages_; }
    // A fatal failure in SetUp keeps the test body from running, so bodies use pages_ without a
    // check of their own.
    void SetUp() override { ASSERT_TRUE(pages_); }

    // yt-dlp's look-up of the page, saved as the job saves it.
    static std::optional<InfoFile> look_up(const std::string& path, const fs::path& work) {
        // The path goes into the shell between single quotes and so must not hold one. yt-dlp's
        // messages are dropped, which means a failed look-up shows up later, through the saved
        // answer.
        const std::string answer = test::run_shell("yt-dlp --no-config --no-cache-dir -J --no-playlist '" +
                                                   pages_->server->http_url(path) + "' 2>/dev/null");
        auto file = InfoFile::write(temp_info_path(work), answer);
        // ASSERT_TRUE returns nothing and can't be used in a function with a result, so the
        // failure is noted here and the caller stops on the empty optional.
        EXPECT_TRUE(file) << file.error();
        if (!file) return std::nullopt;
        // The file's owner passes to the caller, who must keep it until the run is over: the
        // cancel test finds the file gone once its InfoFile has left scope.
        return std::move(*file);
    }

    VideoJobRequest request(const std::string& path, const std::string& selector) const {
        return test::clip_request(pages_->server->http_url(path), selector, out_.path());
    }

    // Without an installed yt-dlp the bare name is handed on, so the test fails at the run and not
    // here.
    static fs::path ytdlp() { return testing::find_program("yt-dlp").value_or("yt-dlp"); }

    // The bytes of one DASH stream as ffmpeg wrote them.
    static std::uint64_t dash_bytes(const std::string& stream) {
        // Adds up the files whose names hold "-stream0" or "-stream1", start piece and media
        // pieces alike. The match is on part of the name, so "-stream1" would also take
        // "-stream10"; stream numbers have to stay below ten.
        std::uint64_t bytes = 0;
        for (const auto& entry : fs::directory_iterator(pages_->media.path() / "dash")) {
            if (entry.path().filename().string().find("-" + stream) != std::string::npos) bytes += entry.file_size();
        }
        return bytes;
    }

    // Owned by the suite from SetUpTestSuite to TearDownTestSuite. Tests borrow it and must not
    // delete it.
    static inline test::ServedPages* pages_ = nullptr;
    testing::TempFolder out_;
    testing::TempFolder work_;
};

std::string probe_streams(const fs::path& file) {
    // ffprobe prints one kind per line in stream order, so a merged file gives "video\naudio\n".
    // If the program can't be run, the error text is returned instead and appears in the failed
    // comparison.
    const auto probed = testing::program_output({"ffprobe", "-v", "error", "-show_entries", "stream=codec_type", "-of",
                                                 "csv=p=0", file.string()});
    return probed ? probed->output : probed.error();
}

TEST_F(VideoJobYtDlp, AMergedDashDownloadRisesMergesAndSavesOneFile) {
    // Held in a variable until the end of the test because the run reads the file by its path.
    auto info = look_up("/dash/manifest.mpd", work_.path());
    ASSERT_TRUE(info);
    const auto job = build_job_arguments(request("/dash/manifest.mpd", "bv*+ba"), work_.path());
    ASSERT_TRUE(job) << job.error().text();
    // The two sums are passed as the expected size, so progress is measured against picture and
    // sound together and not against whichever stream is loading.
    const std::uint64_t video = dash_bytes("stream0");
    const std::uint64_t audio = dash_bytes("stream1");
    JobRun run;
    // Each snapshot as a line, to read the run by eye in the test's output.
    const SampledRun sampled = run.run(ytdlp(), job->download, info->path(), video + audio, [](const Sample& s) {
        const auto* merging = std::get_if<Merging>(&s.merge);
        std::printf("snapshot %llu/%s%s\n", static_cast<unsigned long long>(s.downloaded),
                    s.total ? std::to_string(*s.total).c_str() : "?",
                    merging ? (" merging " + (merging->fraction ? std::to_string(*merging->fraction) : "?")).c_str()
                            : "");
    });
    const auto* result = std::get_if<DownloadRunResult>(&sampled.outcome);
    // The order of these checks matters: each ASSERT guards a pointer or optional that a later
    // line follows.
    ASSERT_TRUE(result);
    ASSERT_TRUE(result->succeeded()) << result->error_text;
    ASSERT_TRUE(result->choice);
    EXPECT_TRUE(is_merged_format(*result->choice)) << *result->choice;
    ASSERT_TRUE(result->file);
    EXPECT_EQ(fs::path(*result->file), out_.path() / "clip.mp4");
    EXPECT_EQ(probe_streams(*result->file), "video\naudio\n");
    // The merge writes to this name first; after a good run it must have become clip.mp4 and not
    // lie beside it.
    EXPECT_FALSE(fs::exists(out_.path() / "clip.temp.mp4"));

    // `last` is the highest fraction so far, not the previous one, so small drops can't add up.
    // After 0.50 a sample of 0.495 passes, and one of 0.48 fails however slowly it was reached.
    double last = 0;
    bool past_video = false;
    for (const Sample& s : sampled.samples) {
        // Samples without a total have no fraction and are left out of the check.
        if (!s.total) continue;
        const double fraction = static_cast<double>(s.downloaded) / static_cast<double>(*s.total);
        EXPECT_GE(fraction, last - 0.01);
        last = std::max(last, fraction);
        // A count above the picture's bytes shows that the sound is added on top and does not
        // start again from zero. This holds as proof while the sound is the smaller stream.
        past_video = past_video || s.downloaded > video;
    }
    // At least six samples, so the loop above had something to judge.
    EXPECT_GT(sampled.samples.size(), 5u);
    EXPECT_TRUE(past_video);
    const VideoStatus end = run.handle().snapshot();
    // Up to a tenth may be missing: of 1,000,000 bytes, 900,000 are enough. The numbers are
    // unsigned, but a tenth is never more than the sum, so the subtraction can't wrap.
    EXPECT_GE(end.downloaded, video + audio - (video + audio) / 10);
    EXPECT_TRUE(std::holds_alternative<MergeInactive>(end.merge_progress));
}

TEST_F(VideoJobYtDlp, ADirectFileTakesYtDlpsTotal) {
    auto info = look_up("/clip.mp4", work_.path());
    ASSERT_TRUE(info);
    auto asked = request("/clip.mp4", "b");
    // A size of 0 is asked for, yet the final total must be the size of the file on disk. A zero
    // that was kept as the total would fail the check at the end.
    asked.expected_size = 0;
    const auto job = build_job_arguments(asked, work_.path());
    ASSERT_TRUE(job);
    JobRun run;
    const SampledRun sampled = run.run(ytdlp(), job->download, info->path(), job->expected_size);
    const auto* result = std::get_if<DownloadRunResult>(&sampled.outcome);
    // The message tests the pointer again because it is built when the check fails, which includes
    // the case of no result at all.
    ASSERT_TRUE(result && result->succeeded()) << (result ? result->error_text : "no run");
    const VideoStatus end = run.handle().snapshot();
    const auto size = fs::file_size(pages_->media.path() / "clip.mp4");
    EXPECT_EQ(end.total, size);
    EXPECT_EQ(end.downloaded, size);
}

TEST_F(VideoJobYtDlp, ASoundConversionGivesAnMp3) {
    auto info = look_up("/clip.mp4", work_.path());
    ASSERT_TRUE(info);
    // The mp3 selector asks for a conversion, so the saved name must end in .mp3 although the
    // source is an mp4, and the probe must list sound alone.
    const auto job = build_job_arguments(request("/clip.mp4", "mp3:192"), work_.path());
    ASSERT_TRUE(job);
    JobRun run;
    const SampledRun sampled = run.run(ytdlp(), job->download, info->path(), job->expected_size);
    const auto* result = std::get_if<DownloadRunResult>(&sampled.outcome);
    ASSERT_TRUE(result && result->succeeded()) << (result ? result->error_text : "no run");
    ASSERT_TRUE(result->file);
    EXPECT_EQ(fs::path(*result->file), out_.path() / "clip.mp3");
    EXPECT_EQ(probe_streams(*result->file), "audio\n");
}

TEST_F(VideoJobYtDlp, ACancelStopsTheRunAndLeavesNoProcess) {
    fs::path info_path;
    {
        // The block ends the lives of the InfoFile and the JobRun before the folder is searched.
        // The path is copied out first, as it is needed after its owner is gone.
        auto info = look_up("/dash/manifest.mpd", work_.path());
        ASSERT_TRUE(info);
        info_path = info->path();
        auto slow = request("/dash/manifest.mpd", "bv*+ba");
        // Half the server's 40,000 bytes a second, which leaves more time for the cancel to land
        // in the middle of the download.
        slow.speed_limit = 20'000;
        const auto job = build_job_arguments(slow, work_.path());
        ASSERT_TRUE(job);
        JobRun run;
        std::optional<pid_t> group;
        bool cancelled_at_once = false;
        const SampledRun sampled = run.run(ytdlp(), job->download, info->path(), std::nullopt, [&](const Sample& s) {
            // Waits for the first bytes, when a child is surely at work. A group already noted
            // means the cancel has been sent, so later samples do nothing; if no child was in the
            // slot, the next sample tries again.
            if (group || s.downloaded == 0) return;
            {
                // The run's thread uses the slot as well, so the child is read under its mutex.
                // The inner block drops the lock before cancel(), whose handle was given this same
                // slot.
                std::lock_guard lock(run.slot().mutex);
                if (run.slot().child) group = run.slot().child->group();
            }
            run.handle().cancel();
            // Read at once on the same thread: the status must say cancelled straight after the
            // call, without waiting for the process to end.
            cancelled_at_once = run.handle().snapshot().cancelled();
        });
        EXPECT_TRUE(std::holds_alternative<RunStopped>(sampled.outcome));
        ASSERT_TRUE(group);
        EXPECT_TRUE(cancelled_at_once);
        kill_job_child(run.slot());
        // The minus sign names a process group, as in kill(2), so helpers that yt-dlp started
        // count as well as yt-dlp itself.
        EXPECT_TRUE(testing::processes_gone(-*group));
    }
    EXPECT_FALSE(fs::exists(info_path));
    // The work folder must hold no temporary file of the job after a cancel, whichever part of the
    // job wrote it.
    for (const auto& entry : fs::directory_iterator(work_.path())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with("qrv-video-")) << entry.path();
    }
}

// The processes of a group whose command name is `name`, from /proc.
std::vector<pid_t> group_members(pid_t group, const std::string& name) {
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename().string();
        // Entries of /proc that are processes have names made of digits alone; the rest, such as
        // "meminfo", are passed over.
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        // A process may end between the listing and this read. The text is then empty, no bracket
        // is found and the entry is skipped.
        std::ifstream stat(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The command name stands in brackets and may itself hold spaces and brackets, so it runs
        // from the first '(' to the last ')'.
        const std::size_t open = text.find('('), close = text.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        // Skips the bracket and the space after it. "812 (ffmpeg) S 800 799 ..." leaves "S 800 799
        // ...", which reads as state S, parent 800 and group 799.
        std::istringstream rest(text.substr(close + 2));
        std::string state;
        pid_t parent = 0, pgrp = 0;
        rest >> state >> parent >> pgrp;
        // Linux cuts the command name to 15 characters, so a longer `name` would never match here.
        if (pgrp == group && text.substr(open + 1, close - open - 1) == name) found.push_back(std::stoi(pid));
    }
    return found;
}

TEST_F(VideoJobYtDlp, AKilledMergeEndsTheRunWithItsMergeFile) {
    auto info = look_up("/dash/manifest.mpd", work_.path());
    ASSERT_TRUE(info);
    // ffmpeg reads the picture at its own pace while merging, so the merge
    // lasts about as long as the video and can be caught.
    testing::TempFolder tools;
    const auto real = testing::find_program("ffmpeg");
    const auto probe = testing::find_program("ffprobe");
    ASSERT_TRUE(real && probe);
    // Calls with ".temp." in their arguments, the merge among them, get -re, and other calls go
    // through unchanged. exec puts the real ffmpeg in the shell's place, so killing that one
    // process leaves no child of the script running.
    const fs::path ffmpeg = test::script(tools.path() / "ffmpeg",
        "case \"$*\" in *.temp.*) exec '" + real->string() + "' -re \"$@\";; esac\nexec '" + real->string() + "' \"$@\"");
    // yt-dlp looks for ffprobe in the folder of the ffmpeg it was given, so the pair has to lie
    // together.
    fs::create_symlink(*probe, tools.path() / "ffprobe");
    auto asked = request("/dash/manifest.mpd", "bv*+ba");
    asked.ffmpeg = ffmpeg;
    const auto job = build_job_arguments(asked, work_.path());
    ASSERT_TRUE(job);
    JobRun run;
    bool killed = false;
    const SampledRun sampled = run.run(ytdlp(), job->download, info->path(), std::nullopt, [&](const Sample& s) {
        // Acts from the first sample that shows a merge. While no ffmpeg was found to kill,
        // `killed` stays false and the next sample tries again.
        if (killed || !std::holds_alternative<Merging>(s.merge)) return;
        pid_t group = 0;
        {
            std::lock_guard lock(run.slot().mutex);
            if (run.slot().child) group = run.slot().child->group();
        }
        // kill() comes first in the expression, so each process found gets the signal, and `||
        // killed` keeps an earlier success when a later call fails.
        for (const pid_t pid : group_members(group, "ffmpeg")) killed = ::kill(pid, SIGKILL) == 0 || killed;
    });
    ASSERT_TRUE(killed);
    const auto* result = std::get_if<DownloadRunResult>(&sampled.outcome);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->succeeded());
    // The half-written file's path has to come back with the failure. In the merge watch test
    // below, a QRVF line follows the merge and the field is empty.
    EXPECT_EQ(result->merge_file, out_.path() / "clip.temp.mp4");
    kill_job_child(run.slot());
}

TEST_F(VideoJobYtDlp, TheFormatResolutionIsRead) {
    auto info = look_up("/dash/manifest.mpd", work_.path());
    ASSERT_TRUE(info);
    auto asked = request("/dash/manifest.mpd", "bv*+ba");
    // The resolution arguments are checked for below and used in place of the download's.
    asked.stream_setup = true;
    const auto job = build_job_arguments(asked, work_.path());
    ASSERT_TRUE(job && job->resolution);
    const auto resolved = resolve_formats(ytdlp(), *job->resolution, info->path(), test::plain_tool_settings());
    ASSERT_TRUE(resolved) << resolved.error();
    ASSERT_TRUE(resolved->contains("requested_formats"));
    // "bv*+ba" joins two choices, hence two entries, one for the picture and one for the sound.
    EXPECT_EQ((*resolved)["requested_formats"].size(), 2u);
    // Resolving picks formats without fetching media, so the output folder must still be empty.
    EXPECT_TRUE(fs::is_empty(out_.path()));
}

TEST_F(VideoJobYtDlp, AFormatIsFetchedAfresh) {
    auto asked = request("/dash/manifest.mpd", "bv*+ba");
    asked.stream_setup = true;
    const auto job = build_job_arguments(asked, work_.path());
    ASSERT_TRUE(job && job->resolution);
    const auto looked = look_up_video_info(ytdlp(), asked.page, job->lookup, test::plain_tool_settings());
    ASSERT_TRUE(looked) << looked.error();
    // `looked` is const, and nlohmann's const operator[] has no defined result for a missing key,
    // so the key is checked before it is read.
    ASSERT_TRUE(looked->info.contains("formats"));
    const std::string id = looked->info["formats"][0]["format_id"];
    RefetchContext context{.ytdlp = ytdlp(),
                           .page = asked.page,
                           .lookup = job->lookup,
                           .resolution = *job->resolution,
                           .excluded_servers = {},
                           .filter_servers = true,
                           .settings = test::plain_tool_settings(),
                           .work = work_.path()};
    const auto fresh = refetch_format(context, id);
    ASSERT_TRUE(fresh) << fresh.error();
    EXPECT_EQ((*fresh)["format_id"], id);
    // An id the page does not have must give an error with a text, not an empty format.
    const auto gone = refetch_format(context, "no-such-format");
    ASSERT_FALSE(gone);
    EXPECT_FALSE(gone.error().empty());
    // Checked after one refetch that worked and one that failed, so both ways out have to clear
    // their temporary files.
    for (const auto& entry : fs::directory_iterator(work_.path())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with("qrv-video-")) << entry.path();
    }
}

// The merge step, slower than ffmpeg ever is: a stand-in prints what
// yt-dlp prints and grows the merge file bit by bit.
TEST(VideoJobMergeWatch, TheFractionRisesAndStopsShortOfTheEnd) {
    testing::TempFolder folder;
    const fs::path output = folder.path() / "clip.mp4";
    // The loop adds 20 bytes twelve times with 0.3 s between, so the file reaches 240 bytes over
    // about 3.6 s, some seventy samples. The script names its final file and then fails with
    // status 3, so the result must carry both the file and the error.
    const fs::path fake = test::script(
        folder.path() / "yt-dlp",
        "echo 'QRVQ 1+2 640x360'\necho 'QRVP 100 100 NA 10 1'\necho 'QRVP 100 100 NA 10 2'\n"
        "echo 'QRVM " + output.string() + "'\n"
        "i=0; while [ $i -lt 12 ]; do head -c 20 /dev/zero >> '" + merge_temp_path(output).string() +
        "'; sleep 0.3; i=$((i+1)); done\n"
        "echo 'QRVF " + output.string() + "'\necho 'ERROR: boom' >&2\nexit 3");
    const fs::path info = folder.write("info.json", "{}");
    JobRun run;
    const SampledRun sampled = run.run(fake, {}, info, std::nullopt);
    const auto* result = std::get_if<DownloadRunResult>(&sampled.outcome);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->succeeded());
    // std::get throws if the run ended in some way that is not held as an int, and that fails the
    // test too.
    EXPECT_EQ(std::get<int>(result->exit), 3);
    // The "ERROR: " in front of the tool's message is replaced by the job's own opening words.
    EXPECT_EQ(result->error_text, "yt-dlp failed: boom");
    EXPECT_EQ(result->file, output.string());
    EXPECT_EQ(result->merge_file, std::nullopt);
    double last = 0;
    int measured = 0;
    for (const Sample& s : sampled.samples) {
        const auto* merging = std::get_if<Merging>(&s.merge);
        // A merge can be under way with no fraction yet; such samples are not counted as measured.
        if (!merging || !merging->fraction) continue;
        ++measured;
        EXPECT_GE(*merging->fraction, last);
        // However far the file grows, the fraction must not read as finished while the merge is
        // still going on.
        EXPECT_LE(*merging->fraction, 0.99);
        last = *merging->fraction;
    }
    // Without at least three measured samples, the rising check could pass on almost nothing.
    EXPECT_GE(measured, 3);
    EXPECT_GT(last, 0.2);
    EXPECT_TRUE(std::holds_alternative<MergeInactive>(run.handle().snapshot().merge_progress));
}

// Cancels racing snapshots, a speed-limit change and a run's start and
// end: run under ThreadSanitizer (scripts/build --sanitize=thread).
TEST(VideoJobRaces, CancelsSnapshotsAndLimitsMeetARun) {
    testing::TempFolder folder;
    const fs::path fake = test::script(folder.path() / "yt-dlp",
                                       "echo 'QRVQ 1+2 640x360'\nfor i in 1 2 3 4 5; do echo \"QRVP $i 10 NA 5 1\"; done\n"
                                       "sleep 0.02\necho 'QRVF /nowhere/clip.mp4'");
    const fs::path info = folder.write("info.json", "{}");
    for (int round = 0; round < 200; ++round) {
        // New for each round, so a cancel from the round before can't carry over.
        JobRun run;
        const VideoJob job = run.handle();
        std::atomic<bool> over{false};
        // The loop ends on `over` alone and a jthread joins in its destructor, so leaving the
        // round before `over` is set would hang. That is why no ASSERT stands between here and the
        // join.
        std::jthread watcher([&] {
            while (!over) {
                (void)job.snapshot();
                // The added 1 keeps the limit above zero in round 0; round 199 gives 199,001.
                job.set_speed_limit(static_cast<std::uint64_t>(round) * 1000 + 1);
                (void)job.speed_limit();
            }
        });
        std::jthread canceller([&] {
            // The delay runs from 0 to 19 ms and repeats every twenty rounds, so round 45 waits 5
            // ms. The script sleeps 20 ms, which spreads the cancels from before its start to near
            // its end.
            std::this_thread::sleep_for(std::chrono::microseconds((round % 20) * 1000));
            job.cancel();
        });
        ProgressTracker tracker(std::nullopt);
        const auto outcome =
            run_ytdlp_download(fake, {}, info, test::plain_tool_settings(), run.status(), run.slot(), &tracker);
        // The cancel has certainly been sent before the watcher is stopped, so the check below on
        // cancelled() doesn't depend on timing.
        canceller.join();
        over = true;
        watcher.join();
        kill_job_child(run.slot());
        EXPECT_TRUE(job.snapshot().cancelled());
        // A cancel that comes very early must not be reported as a run that could not start.
        EXPECT_FALSE(std::holds_alternative<RunNotStarted>(outcome));
    }
}

// Subtitles a site refused for too many requests, and the one retry.
TEST(VideoJobSubtitleRetry, ARefusedTrackIsAskedForAgain) {
    auto server = testing::HttpServer::start();
    ASSERT_TRUE(server);
    const std::string vtt = "WEBVTT\n\n00:00.000 --> 00:01.000\nhello\n";
    (*server)->put("/en.vtt", testing::Body::bytes(vtt));
    (*server)->put("/clip.mp4", testing::Body::generated(3, 2000));
    (*server)->put("/page.html", testing::Body::bytes(
        "<html><head><title>Clip page</title></head><body><video controls><source src=\"clip.mp4\" "
        "type=\"video/mp4\"><track kind=\"subtitles\" src=\"en.vtt\" srclang=\"en\" label=\"English\"></video>"
        "</body></html>"));
    (*server)->set_route("/page.html", {.content_type = "text/html"});
    // Atomic because the hook reads it while requests are served and the test thread changes it
    // between the two runs.
    std::atomic<bool> refuse{true};
    (*server)->set_request_hook([&](const testing::RequestContext& request, testing::RouteOptions& options) {
        // Just the subtitle address is refused. The page and the clip still load, so the failure
        // belongs to the track alone.
        if (request.head.path() == "/en.vtt" && refuse) options.status = 429;
    });
    testing::TempFolder out;
    testing::TempFolder work;
    const std::string page = (*server)->url("/page.html");
    const std::string answer = test::run_shell("yt-dlp --no-config --no-cache-dir -J --no-playlist '" + page +
                                               "' 2>/dev/null");
    auto info = InfoFile::write(temp_info_path(work.path()), answer);
    ASSERT_TRUE(info) << info.error();
    const auto job = build_job_arguments({.ytdlp = "yt-dlp",
                                          .page = page,
                                          .selector = "b",
                                          .folder = out.path().string(),
                                          .name = "clip",
                                          .speed_limit = std::nullopt,
                                          .ffmpeg = std::nullopt,
                                          .expected_size = std::nullopt,
                                          .page_context = {},
                                          .subs = {.langs = {"en"}},
                                          .stream_setup = false},
                                         work.path());
    ASSERT_TRUE(job && job->subtitles);
    const fs::path ytdlp = testing::find_program("yt-dlp").value_or("yt-dlp");
    JobRun run;
    const SampledRun first = run.run(ytdlp, job->download, info->path(), std::nullopt);
    const auto* result = std::get_if<DownloadRunResult>(&first.outcome);
    ASSERT_TRUE(result);
    const auto failures = subtitle_failures(result->lines);
    // The whole list is compared, so a second failure or another language would fail as well. The
    // extra brackets keep the macro from splitting the braces at their commas.
    ASSERT_EQ(failures, (std::vector<SubtitleFailure>{{"en", std::nullopt}})) << result->error_text;
    EXPECT_FALSE(fs::exists(out.path() / "clip.en.vtt"));

    refuse = false;
    ASSERT_TRUE(wait_unless_cancelled(1, run.status()));
    // The second run uses the same JobRun and saved look-up but the subtitle arguments, limited to
    // the track that failed.
    const SampledRun retry =
        run.run(ytdlp, subtitle_retry_args(*job->subtitles, {"en"}), info->path(), std::nullopt);
    const auto* again = std::get_if<DownloadRunResult>(&retry.outcome);
    ASSERT_TRUE(again && again->succeeded()) << (again ? again->error_text : "no run");
    EXPECT_TRUE(subtitle_failures(again->lines).empty());
    EXPECT_TRUE(fs::exists(out.path() / "clip.en.vtt"));
}

}  // namespace
}  // namespace harvel::tools
