// The windows' tool jobs on a runtime of their own, against the installer
// tests' code host: the missing helpers job watched while its download is
// throttled, the dialogs' and the Helpers page's slots, the once-a-run
// yt-dlp update counted on nginx's log, and the page manifest job racing
// its 5 s against the loopback server.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/errors/error_sentences.h"
#include "app/tasks/helpers_install.h"
#include "app/tasks/page_manifest_job.h"
#include "app/tasks/tool_install_jobs.h"
#include "app/tasks/ytdlp_update_check.h"
#include "engine/async/runtime.h"
#include "engine/tests/rig/dns.h"
#include "engine/url.h"
#include "logging/logger.h"
#include "testing/temp_folder.h"
#include "tools/release_addresses.h"
#include "tools/tests/install/code_host.h"
#include "tools/tests/release_test_support.h"
#include "tools/tool_install.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using harvel::tools::code_host_nginx;

// Generous: a safety net under load, not a measure of speed.
constexpr auto job_limit = 120s;

// The path alone, without scheme and host, is what gets compared with the paths in nginx's log. An
// address that does not parse gives an empty string.
std::string ytdlp_release_path() {
    const auto url = engine::Url::parse(tools::built_ytdlp_source().release);
    return url ? url->path() : std::string();
}

// Every log line of this process, kept for the checks.
std::vector<std::string>& log_lines() {
    // A static inside the function is made at its first use, so a line logged early finds the list
    // ready.
    static std::vector<std::string> lines;
    return lines;
}
// Guards log_lines(), as lines can be written from the runtime's threads while a test searches
// them.
std::mutex log_mutex;

bool logged(const std::string& part) {
    std::lock_guard lock(log_mutex);
    for (const auto& line : log_lines()) {
        if (line.find(part) != std::string::npos) return true;
    }
    return false;
}

// Asks the condition at once and then every 20 ms on the test's own thread, so the condition may
// also collect samples. Returns false once the limit has passed, which lets the caller fail with
// its own message instead of hanging.
template <typename Condition>
bool wait_until(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + job_limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// What the helpers window would say of a run, printed as the test watches.
std::string status_line(const HelpersStatus& status, const tools::TransferProgress& progress) {
    // A finished run is reported first, whatever else its status holds. A running one reads like
    // "yt-dlp 1 of 1 0.250000", where a fraction not yet known is printed as 0.
    if (status.finished) {
        std::string line = "finished:";
        for (const auto& [tool, version] : status.done) line += " " + tool + " " + version;
        if (status.failure) line += " failed " + status.failure->tool + ": " + status.failure->problem;
        return line;
    }
    if (!status.current) return "Starting...";
    return *status.current + " " + std::to_string(status.index) + " of " + std::to_string(status.total) + " " +
           std::to_string(progress.fraction().value_or(0.0f));
}

class ToolJobs : public ::testing::Test {
  protected:
    // Each test gets its own runtime and folders, while the code host and the log lines are shared
    // by the whole process. HOME and PATH point into the test's folders, so tools installed on the
    // machine are not found unless a test puts them there.
    void SetUp() override {
        if (tools::built_ytdlp_source().asset.empty()) GTEST_SKIP() << "no yt-dlp build for this processor";
        // The static makes this run once per process, however many tests are set up. The function
        // captures nothing from the fixture, so it stays valid after a test ends.
        static const bool installed = logging::detail::install_line_destination(
            [](std::string_view line) {
                std::lock_guard lock(log_mutex);
                log_lines().emplace_back(line);
            },
            logging::builtin_log_filter());
        (void)installed;
        auto started = engine::Runtime::start(4, "tool-jobs");
        ASSERT_TRUE(started);
        runtime_ = std::move(*started);
        ::setenv("HOME", folder_.path().c_str(), 1);
        ::setenv("PATH", path_folder_.path().c_str(), 1);
        // The log still holds the requests of earlier tests, so asked() counts from this mark.
        seen_ = code_host_nginx->access_log().size();
    }

    fs::path tools() const { return folder_.path() / "tools"; }
    asio::any_io_executor runtime() const { return runtime_->executor(); }

    // Puts Debian's ffmpeg on the (otherwise empty) PATH.
    void ffmpeg_on_path() const { fs::create_symlink("/usr/bin/ffmpeg", path_folder_.path() / "ffmpeg"); }

    // Publishes a release under the given tag. A signer other than "publisher" makes a list that
    // the installer refuses, and a rate with padding makes a download slow enough to watch. The
    // log mark is set anew at the end, so earlier requests drop out of asked().
    void publish_ytdlp(const std::string& tag, const std::string& signer = "publisher", std::uint64_t rate = 0,
                       std::size_t padding = 0) {
        std::string bytes = tools::program_copy("/usr/bin/yt-dlp", "#!/bin/sh\necho 2023.03.04\n");
        // The padding is added before the release is published, as one comment line after the
        // program, so that it belongs to the bytes handed over.
        if (padding != 0) bytes += "\n# " + std::string(padding, 'x') + "\n";
        tools::publish_tagged_release(
            {ytdlp_release_path(), tag, "SHA2-256SUMS", tools::built_ytdlp_source().asset, bytes, signer, rate});
        seen_ = code_host_nginx->access_log().size();
    }

    std::vector<std::string> asked() const { return tools::nginx_paths_since(seen_); }
    // Counts requests for the release address itself; those for the checksum list or the program
    // have other paths and do not count.
    std::size_t release_requests() const {
        std::size_t count = 0;
        for (const auto& path : asked()) count += path == ytdlp_release_path() ? 1 : 0;
        return count;
    }

    // The function holds its own share of the counter, so a wake that comes late does not touch a
    // fixture already gone.
    WakeFunction counting_wake() {
        return wake_calling([wakes = wakes_] { wakes->fetch_add(1); });
    }

    harvel::testing::TempFolder folder_;
    harvel::testing::TempFolder path_folder_;
    // Declared after the folders and so destroyed before them: the runtime goes while the folders
    // its jobs work in still exist.
    std::unique_ptr<engine::Runtime> runtime_;
    std::shared_ptr<std::atomic<int>> wakes_ = std::make_shared<std::atomic<int>>(0);
    std::size_t seen_ = 0;
};

TEST_F(ToolJobs, TheMissingHelpersJobShowsItsToolAndARisingFractionThenFinishes) {
    if (!fs::exists("/usr/bin/ffmpeg")) GTEST_SKIP() << "Debian's ffmpeg is not installed";
    // With ffmpeg found on PATH yt-dlp is the one tool missing, which makes the expected index and
    // total both 1.
    ffmpeg_on_path();
    // The throttled rate and the 1,200,000 bytes of padding keep the download going over many
    // polls of 20 ms.
    publish_ytdlp("2025.01.15", "publisher", 400'000, 1'200'000);
    const auto missing = missing_helpers(tools());
    ASSERT_EQ(missing, std::vector<tools::Tool>{tools::Tool::YtDlp});
    auto run = HelpersRun::make_empty();
    tools::TransferProgress progress;
    // An empty run equals a default status: no tool, nothing done, not finished. This must be
    // checked before the job starts.
    EXPECT_EQ(run->snapshot(), HelpersStatus{}) << "\"Starting...\" until the first tool";
    start_missing_helpers_install(runtime(), tools(), tools::test::one_connection_options(), run, progress,
                                  counting_wake());

    std::vector<float> fractions;
    auto next_print = std::chrono::steady_clock::now();
    // The condition does the watching as well: each poll takes one snapshot, checks the tool and
    // its place in the run, and keeps the fraction.
    const bool ended = wait_until([&] {
        const HelpersStatus status = run->snapshot();
        if (std::chrono::steady_clock::now() >= next_print) {
            std::printf("%s\n", status_line(status, progress).c_str());
            // Counts on from the last due time and not from now, so the printing keeps its pace of
            // 100 ms.
            next_print += 100ms;
        }
        if (status.current) {
            EXPECT_EQ(*status.current, "yt-dlp");
            EXPECT_EQ(status.index, 1u);
            EXPECT_EQ(status.total, 1u);
            // Leaves out an unknown fraction and a full 1.0, so the samples come from the download
            // while it was under way.
            if (const auto fraction = progress.fraction(); fraction && *fraction < 1.0f)
                fractions.push_back(*fraction);
        }
        return status.finished;
    });
    ASSERT_TRUE(ended);
    const HelpersStatus status = run->snapshot();
    std::printf("%s\n", status_line(status, progress).c_str());
    EXPECT_EQ(status.done, (std::vector<std::pair<std::string, std::string>>{{"yt-dlp", "2025.01.15"}}));
    EXPECT_FALSE(status.failure);
    EXPECT_FALSE(status.current);
    ASSERT_GE(fractions.size(), 2u) << "the download was watched while it ran";
    // is_sorted below also accepts equal neighbours, so it would pass on a fraction that never
    // moved; this line asks for a real rise.
    EXPECT_LT(fractions.front(), fractions.back());
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_GE(wakes_->load(), 1);
}

TEST_F(ToolJobs, AFailedFirstHelperStopsTheRunWithItsProblemAndAdvice) {
    // A stranger's key signs the checksum list. PATH is empty here, so ffmpeg is missing too and
    // stands second in line.
    publish_ytdlp("2025.01.15", "stranger");
    const auto missing = missing_helpers(tools());
    ASSERT_EQ(missing, (std::vector<tools::Tool>{tools::Tool::YtDlp, tools::Tool::Ffmpeg}));
    auto run = HelpersRun::make_empty();
    start_missing_helpers_install(runtime(), tools(), tools::test::one_connection_options(), run,
                                  tools::TransferProgress{}, counting_wake());
    ASSERT_TRUE(wait_until([&] { return run->snapshot().finished; }));
    const HelpersStatus status = run->snapshot();
    EXPECT_TRUE(status.done.empty());
    ASSERT_TRUE(status.failure);
    // The expected error is built by hand and turned into text by the app's own functions, so the
    // test fixes which error it is and not the wording.
    const tools::InstallError refused{tools::InstallError::BadSignature{tools::ListKey::YtDlp}};
    EXPECT_EQ(*status.failure, (HelpersFailure{errors::tool_error_text(refused), "yt-dlp",
                                               errors::tool_install_advice(refused, "yt-dlp")}));
    EXPECT_EQ(status.index, 1u) << "ffmpeg was never started";
    // The index alone shows what the status says; the host's log shows that nothing with ffmpeg in
    // its path was asked for.
    for (const auto& path : asked()) EXPECT_EQ(path.find("ffmpeg"), std::string::npos) << path;
    EXPECT_TRUE(logged("helper download failed: yt-dlp: the release's checksum list is not signed by yt-dlp's key"));
}

TEST_F(ToolJobs, AVideoInstallStartedTwiceFillsBothSlots) {
    publish_ytdlp("2025.01.15");
    auto first = ResultSlot<ToolInstallAnswer>::make_empty();
    auto second = ResultSlot<ToolInstallAnswer>::make_empty();
    start_tool_install_job(runtime(), tools::Tool::YtDlp, tools(), tools::test::one_connection_options(), first,
                           counting_wake());
    // Started without waiting for the first job, for the same tool and folder. Each has its own
    // slot, and neither may be left empty.
    start_tool_install_job(runtime(), tools::Tool::YtDlp, tools(), tools::test::one_connection_options(), second,
                           counting_wake());
    // peek() is used for waiting because it leaves the answer in the slot; take() follows once
    // both are there.
    ASSERT_TRUE(wait_until([&] { return first->peek() && second->peek(); }));
    const auto answer = second->take();
    ASSERT_TRUE(answer && std::holds_alternative<tools::Installed>(*answer))
        << (answer ? std::get<std::string>(*answer) : "");
    EXPECT_EQ(std::get<tools::Installed>(*answer).version, "2025.01.15");
    // One wake for each job at least, since each window has to be told of its own answer.
    EXPECT_GE(wakes_->load(), 2);
}

TEST_F(ToolJobs, TheGalleryJobGivesItsSentenceAndTheRowJobItsProblemAlone) {
    // No release is published: the code host answers 404.
    auto gallery = ResultSlot<ToolInstallAnswer>::make_empty();
    // A dialog's slot holds either an installed tool or a sentence; the row's slot holds an
    // outcome whose text is empty when all went well.
    auto row = ResultSlot<HelperRowOutcome>::make_empty();
    start_tool_install_job(runtime(), tools::Tool::GalleryDl, tools(), tools::test::one_connection_options(), gallery,
                           counting_wake());
    start_helper_row_job(runtime(), tools::Tool::YtDlp, tools(), tools::test::one_connection_options(), row,
                         counting_wake());
    ASSERT_TRUE(wait_until([&] { return gallery->peek() && row->peek(); }));
    // The same install is run directly to get the real error, and the expected text is made from
    // it. The row shows only the problem, while the gallery dialog below adds the advice.
    const auto failed = engine::test::run_async(
        tools::install_tool(tools::Tool::YtDlp, tools(), tools::test::one_connection_options(), std::nullopt));
    ASSERT_FALSE(failed);
    EXPECT_EQ(*row->take(), (HelperRowOutcome{errors::tool_error_text(failed.error())}));
    const auto sentence = gallery->take();
    ASSERT_TRUE(sentence && std::holds_alternative<std::string>(*sentence));
    const auto gallery_failed = engine::test::run_async(
        tools::install_tool(tools::Tool::GalleryDl, tools(), tools::test::one_connection_options(), std::nullopt));
    ASSERT_FALSE(gallery_failed);
    EXPECT_EQ(std::get<std::string>(*sentence), errors::problem_with_advice(gallery_failed.error(), "gallery-dl"));

    // The same job for the same tool now finds a release, and success is the default outcome with
    // no problem in it.
    publish_ytdlp("2025.01.15");
    auto done = ResultSlot<HelperRowOutcome>::make_empty();
    start_helper_row_job(runtime(), tools::Tool::YtDlp, tools(), tools::test::one_connection_options(), done,
                         counting_wake());
    ASSERT_TRUE(wait_until([&] { return done->peek().has_value(); }));
    EXPECT_EQ(*done->take(), HelperRowOutcome{});
}

TEST_F(ToolJobs, TheUpdateCheckAsksOnceARunAndNeverForTheSystemsCopy) {
    // The tools folder and PATH are both empty. A false here must not use up the run's one check,
    // as the check further down still has to reach the host.
    EXPECT_FALSE(engine::test::run_async(ytdlp_update_once(tools()))) << "no yt-dlp at all";
    ::setenv("PATH", "/usr/bin", 1);
    // Runs only where the machine has such a copy; PATH points at /usr/bin just for this call.
    if (fs::exists("/usr/bin/yt-dlp")) {
        EXPECT_FALSE(engine::test::run_async(ytdlp_update_once(tools()))) << "the system's copy";
    }
    ::setenv("PATH", path_folder_.path().c_str(), 1);
    // Covers both calls above: neither may have sent a request to the code host.
    EXPECT_TRUE(asked().empty());

    publish_ytdlp("2025.01.15");
    ASSERT_TRUE(engine::test::run_async(
        tools::install_tool(tools::Tool::YtDlp, tools(), tools::test::one_connection_options(), std::nullopt)));
    // The install asked for the release too, so the mark is moved past it; otherwise the count
    // below would be too high.
    seen_ = code_host_nginx->access_log().size();
    // Two starts in a row stand for two windows asking in one run; only one of them may lead to a
    // request.
    start_ytdlp_update_check(runtime(), tools());
    start_ytdlp_update_check(runtime(), tools());
    ASSERT_TRUE(wait_until([&] { return release_requests() >= 1; }));
    // A third ask, made after the request was seen, must return false at once. The count is taken
    // after it, so it would also show a request that this call made.
    EXPECT_FALSE(engine::test::run_async(ytdlp_update_once(tools()))) << "the run's one check is taken";
    EXPECT_EQ(release_requests(), 1u);
}

TEST_F(ToolJobs, AFailedUpdateCheckIsWrittenToStandardErrorAndTheLog) {
    publish_ytdlp("2025.01.15");
    ASSERT_TRUE(engine::test::run_async(
        tools::install_tool(tools::Tool::YtDlp, tools(), tools::test::one_connection_options(), std::nullopt)));
    // A newer tag gives the check something to fetch, and the stranger's signature makes it fail
    // after the good copy is in place.
    publish_ytdlp("2025.02.01", "stranger");
    const fs::path captured = folder_.path() / "stderr";
    // Text still buffered must go to the real standard error before the descriptor is changed, or
    // it would end up in the captured file.
    std::fflush(stderr);
    // Keeps a second descriptor for the real standard error, which is put back after the check.
    const int saved = ::dup(2);
    const int file = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0);
    ::dup2(file, 2);
    const bool ran = engine::test::run_async(ytdlp_update_once(tools()));
    // Flushed while descriptor 2 still points at the file; after the switch back the line would go
    // to the terminal instead.
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    ::close(file);
    // True means that the check took place, not that it succeeded: the failure shows only in the
    // written line.
    EXPECT_TRUE(ran);
    const std::string line = "yt-dlp update check: the release's checksum list is not signed by yt-dlp's key";
    // Compares the whole file, so the line must appear exactly once and with nothing else around
    // it.
    EXPECT_EQ(harvel::testing::read_file(captured), line + "\n");
    EXPECT_TRUE(logged(line));
}

// A look-up waiting for its answer as the video dialog's does.
class WaitingLookup : public ManifestLookup {
  public:
    // Hands the lock out, so the job can hold it over both the question and the answer.
    // still_waiting() and apply_manifest_result() therefore take no lock themselves: locking this
    // mutex twice on one thread is not allowed.
    std::mutex& lookup_lock() override { return mutex_; }
    bool still_waiting() const override { return waiting_; }
    // Ends the waiting together with storing the result, so a second result would find nobody
    // waiting.
    void apply_manifest_result(tools::VideoDetails details, bool flag) override {
        waiting_ = false;
        applied_ = std::move(details);
        flag_ = flag;
    }
    // Called by the test from outside, so this takes the lock itself, as do the two readers below.
    void stop_waiting() {
        std::lock_guard lock(mutex_);
        waiting_ = false;
    }
    // Returns a copy made under the lock, so the caller can look at it after the lock is released.
    std::optional<tools::VideoDetails> applied() {
        std::lock_guard lock(mutex_);
        return applied_;
    }
    bool flag() {
        std::lock_guard lock(mutex_);
        return flag_;
    }

  private:
    std::mutex mutex_;
    bool waiting_ = true;
    std::optional<tools::VideoDetails> applied_;
    bool flag_ = false;
};

// One stream of 320x180 whose address is relative, so it resolves to low.m3u8 in the folder the
// master came from.
constexpr std::string_view master_text =
    "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=300000,RESOLUTION=320x180,CODECS=\"avc1.64000d,mp4a.40.2\"\nlow.m3u8\n";
// Two segments of 2 s and an end mark: a complete recording, not a live stream. The segments
// themselves are never put on the server.
constexpr std::string_view media_text =
    "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-PLAYLIST-TYPE:VOD\n#EXTINF:2.0,\nseg0.ts\n"
    "#EXTINF:2.0,\nseg1.ts\n#EXT-X-ENDLIST\n";

TEST_F(ToolJobs, APageManifestReplacesOnlyAWaitingLookupAndOnlyInTime) {
    auto& server = *tools::code_host;
    // A folder for each case, so that holding back one master leaves the others quick.
    for (const std::string folder : {"/now", "/held", "/late"}) {
        server.put(folder + "/master.m3u8", harvel::testing::Body::bytes(std::string(master_text)));
        server.put(folder + "/low.m3u8", harvel::testing::Body::bytes(std::string(media_text)));
    }
    // The head of the answer is held for 6 s, longer than the 5 s the job allows, so the job has
    // to give up first.
    server.set_route("/held/master.m3u8", harvel::testing::RouteOptions{.stall_head = 6000ms});
    // Runs the job to its end on the calling thread's behalf and passes true as the flag, which
    // the look-up must receive unchanged.
    const auto job = [&](const std::string& folder, std::shared_ptr<WaitingLookup> lookup) {
        return engine::test::run_async(page_manifest_job(server.url(folder + "/master.m3u8"), tools::PageContext{},
                                                         tools::test::one_connection_options(), lookup, true));
    };

    auto now = std::make_shared<WaitingLookup>();
    EXPECT_TRUE(job("/now", now));
    ASSERT_TRUE(now->applied());
    EXPECT_TRUE(now->flag());
    // The details must hold at least one format, which shows that the playlist was read and not
    // merely fetched.
    EXPECT_FALSE(now->applied()->formats.empty());

    auto held = std::make_shared<WaitingLookup>();
    EXPECT_FALSE(job("/held", held));
    EXPECT_FALSE(held->applied()) << "nothing after 5 s";

    auto late = std::make_shared<WaitingLookup>();
    // Stops the waiting before the job begins. The server answers this folder without delay, so
    // the look-up's own state is the reason nothing is applied, not the time limit.
    late->stop_waiting();
    EXPECT_FALSE(job("/late", late));
    EXPECT_FALSE(late->applied());
}

}  // namespace
}  // namespace harvel::app
