// The global limit shared among the running tool jobs: the shares as a
// table over rows whose jobs only report running, then real yt-dlp runs
// whose command lines carry their rate, stopped and started again when
// their share drops; and the video window's kept look-up, handed on only
// while it is young.

#include <dirent.h>
#include <gtest/gtest.h>

#include "app/core/video_transfer.h"
#include "app/progress/progress_window.h"
#include "app/tests/video_rows/video_rows_rig.h"
#include "i18n/tr.h"

namespace harvel::app::test {
namespace {

constexpr std::string_view restart_line =
    "Stopped: the speed limit changed; starting again with it";

// A row whose video job reports `state` and runs nothing; with
// `own_streams`, one whose streams the program fetches itself.
void attach_idle_video_job(App& app, model::Item& row,
                           tools::VideoState state = tools::VideoRunning{}, bool own_streams = false) {
    auto status = std::make_shared<tools::SharedStatus>();
    status->status.state = std::move(state);
    tools::VideoJob job(std::move(status), std::make_shared<tools::ChildSlot>(),
                        std::make_shared<tools::StreamControl>(std::nullopt));
    auto video = std::make_shared<VideoTransfer>(VideoTransfer{std::move(job), row.clone()});
    video->own_streams = own_streams;
    attach_run(row, std::move(video), app.clock->now());
}

std::size_t video_log_lines(const model::Item& row, std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(row.log.begin(), row.log.end(),
                      [&](const model::LogEntry& entry) { return entry.text == text; }));
}

TEST_F(VideoRowsRig, ToolSharesOfTheGlobalLimit) {
    struct Case {
        const char* name;
        std::optional<std::uint64_t> global;
        std::size_t others;
        std::optional<std::uint64_t> own;
        bool per_download_on;
        std::optional<std::uint64_t> share;
        std::size_t own_road = 0;  // running jobs whose streams the program fetches
    };
    const Case cases[] = {
        {"four share 1 MiB/s", 1048576, 3, {}, false, 262144},
        // The program's own streams draw from the global limiter with the
        // engine's downloads: together they are one more taker.
        {"four and the engine's transfers", 1048576, 3, {}, false, 209715, 2},
        {"2048 among three, raised to the floor", 2048, 2, {}, false, 1024},
        {"3000 among three", 3000, 2, {}, false, 1024},
        {"an own limit below the share wins", 1048576, 3, 100000, false, 100000},
        {"an own limit below the floor", 3000, 2, 500, false, 500},
        {"no global limit: the per-download one", {}, 3, {}, true, 1024},
        {"no limit at all", {}, 1, {}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto app = make_app();
        app->limiter->set_rate(c.global);
        app->settings.speed_limit_on = c.per_download_on;
        app->settings.speed_limit_kb = 0;  // counts as 1 KB/s
        for (std::size_t i = 0; i < c.others; ++i)
            attach_idle_video_job(*app, add_row(*app, "/file.bin"));
        for (std::size_t i = 0; i < c.own_road; ++i)
            attach_idle_video_job(*app, add_row(*app, "/file.bin"), tools::VideoRunning{}, true);
        // A job that ended takes no share, nor does the engine row asking.
        attach_idle_video_job(*app, add_row(*app, "/file.bin"), tools::VideoDone{"/done.mp4"});
        add_row(*app, "/file.bin").own_limit = c.own;
        const std::uint64_t id = app->items.back().id;
        EXPECT_EQ(app->download_speed_cap(id), c.share);
    }
}

// What yt-dlp fetches by itself is taken from the global limiter, so the
// engine's transfers wait for it; the program's own streams already drew
// theirs, and nothing before a job's first figure is charged.
TEST_F(VideoRowsRig, BytesAToolFetchesByItselfAreChargedToTheGlobalLimiter) {
    constexpr std::uint64_t rate = 1048576;
    struct Case {
        const char* name;
        bool own_streams;
        bool charged;
    };
    for (const Case c : {Case{"yt-dlp's fetch", false, true}, Case{"the program's own streams", true, false}}) {
        SCOPED_TRACE(c.name);
        auto app = make_app();
        app->limiter->set_rate(rate);
        model::Item& row = add_row(*app, "/file.bin");
        row.downloaded = 50 * rate;  // a resumed run's first figure
        attach_idle_video_job(*app, row, tools::VideoRunning{}, c.own_streams);
        app->charge_tool_fetch(row);
        row.downloaded += 2 * rate;
        app->charge_tool_fetch(row);
        // No ticket: the next byte goes at once.
        const auto ticket = app->limiter->consume(1);
        const auto wait = ticket ? app->limiter->delay_for(*ticket).value_or(std::chrono::nanoseconds(0))
                                 : std::chrono::nanoseconds(0);
        if (c.charged) {
            EXPECT_GT(wait, std::chrono::milliseconds(1500));
            EXPECT_LT(wait, std::chrono::milliseconds(2500));
        } else {
            EXPECT_LT(wait, std::chrono::milliseconds(500));
        }
    }
}

TEST_F(VideoRowsRig, OnlyASmallerShareRestarts) {
    struct Case {
        std::uint64_t started_with;
        std::uint64_t global;
        bool lowered;
    };
    for (const Case c : {Case{400000, 1048576, true}, Case{400000, 2097152, false}}) {
        auto app = make_app();
        app->limiter->set_rate(c.global);
        model::Item& row = add_row(*app, "/file.bin");
        attach_idle_video_job(*app, row);
        for (int i = 0; i < 3; ++i)
            attach_idle_video_job(*app, add_row(*app, "/file.bin", "o" + std::to_string(i)));
        app->tool_rates[app->items.front().id] = c.started_with;
        EXPECT_EQ(app->rate_cap_lowered(app->items.front()), c.lowered) << c.global;
    }
}

TEST_F(VideoRowsRig, ARestartIsListedAndLoggedOnce) {
    auto app = make_app();
    model::Item& row = add_row(*app, "/file.bin");
    attach_idle_video_job(*app, row);
    app->restart_for_speed_limit({row.id, row.id});
    app->restart_for_speed_limit({row.id});
    EXPECT_EQ(app->restart_list, std::vector<std::uint64_t>{row.id});
    EXPECT_EQ(video_log_lines(row, restart_line), 1u);
}

TEST_F(VideoRowsRig, ChangedLimitsRestartOnlyJobsWithoutTheirOwn) {
    auto app = make_app();
    app->settings.speed_limit_on = true;
    add_row(*app, "/file.bin", "a");
    add_row(*app, "/file.bin", "b");
    model::Item& plain = app->items[0];
    model::Item& own = app->items[1];
    own.own_limit = 100000;
    for (model::Item* row : {&plain, &own}) {
        attach_idle_video_job(*app, *row);
        app->tool_limits[row->id] = app->speed_limits(row->id);
    }
    app->settings.speed_limit_kb = 300;
    EXPECT_TRUE(app->limits_changed(plain));
    EXPECT_FALSE(app->limits_changed(own));
    app->apply_speed_limits();
    EXPECT_EQ(app->restart_list, std::vector<std::uint64_t>{plain.id});
}

// The rate on the command line of the yt-dlp that downloads into `stem`.
std::optional<std::string> ytdlp_rate_for(const std::string& stem) {
    std::optional<std::string> rate;
    DIR* proc = opendir("/proc");
    if (!proc) return rate;
    while (dirent* entry = readdir(proc)) {
        const std::string pid = entry->d_name;
        if (pid.empty() || !std::all_of(pid.begin(), pid.end(), ::isdigit)) continue;
        std::ifstream in("/proc/" + pid + "/cmdline");
        std::vector<std::string> words;
        for (std::string word; std::getline(in, word, '\0');) words.push_back(word);
        const bool ours = std::any_of(words.begin(), words.end(), [&](const std::string& word) {
            return word.find("/" + stem + ".%(ext)s") != std::string::npos;
        });
        const auto limit = std::find(words.begin(), words.end(), "--limit-rate");
        if (ours && limit != words.end() && limit + 1 != words.end()) rate = *(limit + 1);
    }
    closedir(proc);
    return rate;
}

class FourJobs : public VideoRowsRig {
protected:
    // Every pick is of the same page and selector: each adds a row.
    std::unique_ptr<App> make_jobs_app() {
        auto app = make_app();
        app->settings.duplicate_action = 1;
        return app;
    }
    // Ticks until each stem's yt-dlp runs with `rate` (or patience ends).
    bool wait_for_rates(App& app, const std::vector<std::string>& stems, const std::string& rate) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < give_up) {
            app.run_command();
            if (std::all_of(stems.begin(), stems.end(), [&](const std::string& stem) {
                    return ytdlp_rate_for(stem) == rate;
                })) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        for (const auto& row : app.items) {
            std::string said;
            for (const model::LogEntry& entry : row.log) said += "\n" + entry.text;
            ADD_FAILURE() << row.file_name << ":" << said;
        }
        return false;
    }
};

TEST_F(FourJobs, AFourthJobLowersTheSharesOfTheThreeRunning) {
    auto app = make_jobs_app();
    app->settings.global_limit_on = true;
    app->settings.global_limit_kb = 1024;
    app->run_command();
    ASSERT_EQ(app->limiter->rate(), 1048576u);
    const std::vector<std::string> first{"one", "two", "three"};
    for (const auto& stem : first)
        app->add_video_download(pick("/big.mp4", "b", stem + ".mp4"), true);
    ASSERT_TRUE(wait_for_rates(*app, first, "349525"));
    std::vector<std::size_t> stops_before;
    for (const auto& row : app->items) stops_before.push_back(video_log_lines(row, restart_line));
    app->add_video_download(pick("/big.mp4", "b", "four.mp4"), true);
    tools_found(*app, app->items.back().id);
    EXPECT_EQ(app->tool_rates[app->items.back().id], 262144u);
    ASSERT_TRUE(wait_for_rates(*app, {"one", "two", "three", "four"}, "262144"));
    for (const auto& row : app->items) tick_until_idle(*app, row.id, std::chrono::seconds(120));
    for (std::size_t i = 0; i < app->items.size(); ++i) {
        const model::Item& row = app->items[i];
        SCOPED_TRACE(row.file_name);
        EXPECT_EQ(row.status, model::Status::Complete) << row.error.value_or("");
        EXPECT_EQ(file_sha256(row.dest), file_sha256(throttled_->media.path() / "big.mp4"));
        if (i < 3) {
            EXPECT_EQ(video_log_lines(row, restart_line), stops_before[i] + 1);
        }
    }
}

TEST_F(FourJobs, AnOwnLimitWinsAndKeepsItsJobWhenTheSettingChanges) {
    auto app = make_jobs_app();
    app->settings.speed_limit_on = true;
    app->settings.speed_limit_kb = 500;
    for (const char* stem : {"plain", "own"}) {
        VideoRequest request = pick("/big.mp4", "b", std::string(stem) + ".mp4");
        request.start_now = false;
        app->add_video_download(std::move(request), true);
    }
    app->items[1].own_limit = 100000;
    for (const auto& row : app->items) app->start_download(row.id, false);
    ASSERT_TRUE(wait_for_rates(*app, {"plain"}, "512000"));
    ASSERT_TRUE(wait_for_rates(*app, {"own"}, "100000"));
    app->settings.speed_limit_kb = 300;
    app->apply_speed_limits();
    EXPECT_EQ(video_log_lines(app->items[0], restart_line), 1u);
    EXPECT_EQ(video_log_lines(app->items[1], restart_line), 0u);
    EXPECT_TRUE(wait_for_rates(*app, {"plain"}, "307200"));
    for (const auto& row : app->items) {
        app->stop_download(row.id);
        tick_until_idle(*app, row.id);
    }
}

// yt-dlp keeps the rate it was started with: a limit set in the row's
// progress window starts it again with the new one, and the window's limit
// (not remembered for the row) is the one the new run gets.
TEST_F(FourJobs, ALimitSetWhileYtDlpFetchesStartsItAgainWithTheNewRate) {
    auto app = make_jobs_app();
    app->settings.speed_limit_on = true;
    app->settings.speed_limit_kb = 500;
    app->add_video_download(pick("/big.mp4", "b", "limited.mp4"), true);
    const std::uint64_t id = app->items.front().id;
    ASSERT_TRUE(wait_for_rates(*app, {"limited"}, "512000"));
    app->apply_progress_action(id, progress::SetLimit{.enabled = true, .bytes_per_sec = 200000, .remember = false});
    EXPECT_EQ(video_log_lines(app->items.front(), restart_line), 1u);
    EXPECT_TRUE(wait_for_rates(*app, {"limited"}, "200000"));
    EXPECT_EQ(app->items.front().own_limit, std::nullopt);
    app->stop_download(id);
    tick_until_idle(*app, id);
}

TEST_F(VideoRowsRig, KeptLookUpReachesTheJobOnlyWhileYoung) {
    struct Case {
        std::chrono::seconds age;
        bool handed_on;
    };
    for (const Case c :
         {Case{std::chrono::seconds(599), true}, Case{std::chrono::seconds(600), false}}) {
        SCOPED_TRACE(c.age.count());
        auto clock = std::make_shared<ManualClock>();
        auto app = make_app({}, clock);
        // A look-up that never ends: the job waits on it while it holds it.
        auto lookup = tools::SharedLookup::create(std::chrono::steady_clock::now());
        VideoRequest request = pick("/big.mp4", "b", "kept.mp4");
        request.info = KeptVideoInfo{{"b", "best", lookup, false}, clock->now()};
        clock->advance(c.age);
        app->add_video_download(std::move(request), true);
        const std::uint64_t id = app->items.front().id;
        tools_found(*app, id);
        EXPECT_FALSE(app->video_infos.contains(id));
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (lookup.use_count() == 1 && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(lookup.use_count() > 1, c.handed_on);
        app->stop_download(id);
        tick_until_idle(*app, id);
    }
}

}  // namespace
}  // namespace harvel::app::test
