// The cookie browser chosen in Options reaching a real browser's store:
// Debian's firefox-esr, headless in a profile of the test's own, visits a
// loopback nginx page whose script sets a cookie and quits; Options' OK
// with "From browser:" Firefox and that profile's folder is applied as the
// App applies it, and a video job of Debian's yt-dlp is started with the
// tools' settings of the next frame. Its command line (read from /proc)
// names the browser and the folder as one argument, and nginx's access log
// shows the cookie on yt-dlp's request; with "Off" neither appears, and a
// profile without a store fails with yt-dlp's own message.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/core/app.h"
#include "app/netwatch/tool_settings.h"
#include "app/options/cookie_choices.h"
#include "app/options/options_apply.h"
#include "app/options/options_state.h"
#include "app/tests/app_rig.h"
#include "model/network/cookie_browser.h"
#include "testing/child_process.h"
#include "testing/process_list.h"
#include "testing/nginx_server.h"
#include "testing/program_output.h"
#include "testing/temp_folder.h"
#include "tools/videojob/video_driver.h"
#include "tools/videojob/video_job.h"

namespace harvel::app::options {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::string_view cookie = "session=from-firefox-42";

// Every process's command line, as its arguments, that holds `needle`.
std::vector<std::vector<std::string>> command_lines_holding(std::string_view needle) {
    std::vector<std::vector<std::string>> found;
    for (const testing::SeenProcess& process : testing::processes_now()) {
        if (process.command_line.find(needle) != std::string::npos) found.push_back(process.arguments());
    }
    return found;
}

struct JobRun {
    tools::VideoStatus end;
    std::vector<std::string> command;  // yt-dlp's, as /proc showed it
};

class VideoCookiesPeers : public test::AppRig {
protected:
    static void SetUpTestSuite() {
        media_ = new testing::TempFolder;
        const auto made = testing::program_output(
            {"ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=15:duration=2",
             "-c:v", "libx264", "-preset", "ultrafast", (media_->path() / "clip.mp4").string()},
            std::chrono::seconds(60));
        ASSERT_TRUE(made && made->exit_code == 0) << (made ? made->output : made.error());
        media_->write("index.html", "<html><head><title>Sign in</title><script>document.cookie = \"" +
                                        std::string(cookie) + "; max-age=86400; path=/\";</script></head>"
                                        "<body>Signed in.</body></html>");
        // Slow enough for the command line to be read while yt-dlp runs.
        auto server = testing::NginxServer::start(
            media_->path(), {.limit_rate = 16384, .access_log = true, .types = {{"html", "text/html"}}});
        ASSERT_TRUE(server) << server.error();
        server_ = server->release();
    }
    static void TearDownTestSuite() {
        delete server_;
        delete media_;
    }
    void SetUp() override {
        firefox_ = testing::find_program("firefox-esr");
        ytdlp_ = testing::find_program("yt-dlp");
        if (!firefox_ || !ytdlp_) GTEST_SKIP() << "needs Debian's firefox-esr and yt-dlp";
        ASSERT_TRUE(server_);
    }
    void TearDown() override { model::set_cookie_browser(std::nullopt); }

    // The browser's visit in a profile of its own; its headless screenshot
    // run quits once the page is drawn, writing its cookie store.
    fs::path visited_profile() {
        const fs::path profile = work_.path() / "firefox-profile";
        fs::create_directories(profile);
        const auto visit = testing::program_output(
            {firefox_->string(), "--headless", "--no-remote", "--profile", profile.string(), "--screenshot",
             (work_.path() / "page.png").string(), server_->http_url("/index.html")},
            std::chrono::seconds(120));
        EXPECT_TRUE(visit && visit->exit_code == 0) << (visit ? visit->output : visit.error());
        return profile;
    }

    // Options opened, the choice made as the page makes it, OK; then the
    // frame that hands the settings to the tools.
    void choose_in_options(App& app, std::optional<std::string> profile) {
        open_options(app);
        CookiesInput input{.from_browser = profile.has_value(), .picked = {}, .profile_folder = {}};
        if (profile) input.picked = 0;  // Firefox
        input.profile_folder = profile.value_or("");
        act_on_cookies(*app.options, input);
        apply_options_answer(app, ApplyOptions{finish_options(*app.options)});
        app.run_command();
    }

    JobRun run_job(const std::string& query) {
        tools::VideoJobRequest request;
        request.ytdlp = *ytdlp_;
        request.page = server_->http_url("/clip.mp4?" + query);
        request.selector = "b";
        request.folder = out_.path().string();
        request.name = query;
        auto job = tools::start_video_job(request, tool_settings(), tools::run_video_job);
        EXPECT_TRUE(job) << (job ? "" : job.error().text());
        JobRun run;
        if (!job) return run;
        const auto deadline = std::chrono::steady_clock::now() + 120s;
        run.end = job->snapshot();
        while (std::holds_alternative<tools::VideoRunning>(run.end.state) &&
               std::chrono::steady_clock::now() < deadline) {
            for (auto& command : command_lines_holding(request.page)) {
                if (run.command.empty() && command.size() > 1) run.command = std::move(command);
            }
            std::this_thread::sleep_for(20ms);
            run.end = job->snapshot();
        }
        return run;
    }

    std::set<std::string> cookies_sent(const std::string& query) const {
        std::set<std::string> sent;
        for (const testing::AccessEntry& entry : server_->access_log()) {
            if (entry.request.find("/clip.mp4?" + query) != std::string::npos) sent.insert(entry.cookie);
        }
        return sent;
    }

    static inline testing::TempFolder* media_ = nullptr;
    static inline testing::NginxServer* server_ = nullptr;
    std::optional<fs::path> firefox_;
    std::optional<fs::path> ytdlp_;
    testing::TempFolder work_;
    testing::TempFolder out_;
};

std::string log_text(const tools::VideoStatus& status) {
    std::string text;
    for (const auto& line : status.log) text += line.text + "\n";
    return text;
}

TEST_F(VideoCookiesPeers, FirefoxsProfileGivesYtDlpItsCookie) {
    const fs::path profile = visited_profile();
    auto app = make_app();
    choose_in_options(*app, profile.string());
    const JobRun run = run_job("signed");
    EXPECT_TRUE(std::holds_alternative<tools::VideoDone>(run.end.state)) << log_text(run.end);
    const auto flag = std::ranges::find(run.command, "--cookies-from-browser");
    ASSERT_NE(flag, run.command.end()) << "yt-dlp's command line was read";
    ASSERT_NE(flag + 1, run.command.end());
    EXPECT_EQ(*(flag + 1), "firefox:" + profile.string());
    EXPECT_EQ(cookies_sent("signed"), std::set<std::string>{std::string(cookie)});

    choose_in_options(*app, std::nullopt);
    const JobRun off = run_job("off");
    EXPECT_TRUE(std::holds_alternative<tools::VideoDone>(off.end.state)) << log_text(off.end);
    EXPECT_FALSE(off.command.empty()) << "yt-dlp's command line was read";
    EXPECT_EQ(std::ranges::find(off.command, "--cookies-from-browser"), off.command.end());
    EXPECT_EQ(cookies_sent("off"), std::set<std::string>{""});
}

TEST_F(VideoCookiesPeers, AProfileWithoutAStoreFailsWithYtDlpsOwnMessage) {
    const fs::path missing = work_.path() / "no-such-profile";
    auto app = make_app();
    choose_in_options(*app, missing.string());
    const JobRun run = run_job("missing");
    const auto* failed = std::get_if<tools::VideoFailed>(&run.end.state);
    ASSERT_TRUE(failed) << log_text(run.end);
    EXPECT_NE(failed->text.find("could not find firefox cookies database"), std::string::npos) << failed->text;
    EXPECT_TRUE(cookies_sent("missing").empty()) << "nothing was fetched";
}

}  // namespace
}  // namespace harvel::app::options
