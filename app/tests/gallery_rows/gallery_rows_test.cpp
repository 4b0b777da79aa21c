// Gallery rows of the list run by gallery-dl against nginx on loopback:
// Debian's gallery-dl to Complete with its counts in the row's log, a
// finished gallery started again fetching only what is new, and a stand-in
// gallery-dl chosen in programs.json, started at the row's own rate, that a
// stop ends with its process. Also the gallery dialog's check whether
// gallery-dl reads an address.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "app/core/app.h"
#include "app/tasks/gallery_check.h"
#include "app/tests/app_rig.h"
#include "ipc/data_dir.h"
#include "testing/nginx_server.h"
#include "testing/process_end.h"
#include "tools/proc/version_probe.h"
#include "tools/programs.h"

namespace harvel::app::test {
namespace {

namespace fs = std::filesystem;

// Runs real and scripted gallery-dl programs through the App's rows and through
// start_gallery_check. A row test adds an item with gallery_row, starts it by id, runs the App
// until the row is idle or its program is up, then reads status, log and error from the row. The
// web server and its pictures are shared by the whole suite, while each test keeps its data
// directory and downloads under the rig's folder.
class GalleryRows : public AppRig {
  protected:
    // The pictures are written before the server starts on their folder. The 4000 bytes of a.jpg
    // come back as the row's downloaded count, and page.html gives the check a page without
    // pictures.
    static void SetUpTestSuite() {
        fs::create_directories(pictures_.path() / "pics");
        pictures_.write("pics/a.jpg", std::string(4000, 'a'));
        pictures_.write("pics/page.html", "<html><body><p>no pictures</p></body></html>");
        auto started = testing::NginxServer::start(pictures_.path());
        ASSERT_TRUE(started) << started.error();
        // release hands the server to a raw pointer that TearDownTestSuite deletes, so it stops
        // before the static pictures_ folder goes at exit. If the start failed, nginx_ stays null
        // and the delete does nothing.
        nginx_ = started->release();
    }
    static void TearDownTestSuite() { delete nginx_; }
    void SetUp() override {
        // The stop test saves its own choice of gallery-dl under this directory, which keeps that
        // choice away from the other tests.
        ipc::set_data_dir(folder.path() / "data");
    }

    // Returns a reference into app.items. Tests take the id from it before the start and look the
    // row up again with find_item afterwards.
    model::Item& gallery_row(App& app, const std::string& path) {
        auto url = engine::test::url_of(nginx_->http_url(path));
        app.items.push_back(model::Item::create(app.next_id++, url, folder.path() / "127.0.0.1 - pics", {}));
        // A set gallery spec is what makes this a gallery row instead of a plain download.
        app.items.back().gallery = model::GallerySpec{};
        return app.items.back();
    }

    static inline testing::TempFolder pictures_;
    static inline testing::NginxServer* nginx_ = nullptr;
};

TEST_F(GalleryRows, RunsToCompleteAndAgainForWhatIsNew) {
    auto app = make_app();
    const std::uint64_t id = gallery_row(*app, "/pics/a.jpg").id;
    app->start_download(id, false);
    tools_found(*app, id);
    // The system's gallery-dl is named by its version and its path.
    const std::string version = tools::probe_tool_version(tools::Tool::GalleryDl, "/usr/bin/gallery-dl")->version;
    // The version is asked from the installed program, so the check holds for whichever one the
    // system has.
    EXPECT_TRUE(log_has(*app->find_item(id), "Started with gallery-dl " + version + " (/usr/bin/gallery-dl)"));
    tick_until_idle(*app, id);
    const model::Item& row = *app->find_item(id);
    ASSERT_EQ(row.status, model::Status::Complete) << row.error.value_or("");
    EXPECT_TRUE(log_has(row, "gallery-dl saved 1 file (0 already there)"));
    EXPECT_EQ(row.downloaded, 4000U);

    // The same row and destination again: a.jpg is still there from the first run, so it counts as
    // already there and nothing is saved.
    app->start_download(id, false);
    tick_until_idle(*app, id);
    const model::Item& again = *app->find_item(id);
    ASSERT_EQ(again.status, model::Status::Complete) << again.error.value_or("");
    EXPECT_TRUE(log_has(again, "gallery-dl saved 0 files (1 already there)"));
}

TEST_F(GalleryRows, GalleryDlRunsAtTheRowsRateAndAStopEndsIt) {
    const fs::path pid_file = folder.path() / "gallery-dl.pid";
    const fs::path args_file = folder.path() / "gallery-dl.args";
    const fs::path slow = folder.path() / "slow-gallery-dl";
    // The script writes its arguments one to a line, then its own process id, then sleeps. As the
    // arguments come first, they are complete once the pid file exists.
    testing::write_file(slow, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + args_file.string() + "'\necho $$ > '" +
                                  pid_file.string() + "'\nsleep 60\n");
    ::chmod(slow.c_str(), 0755);
    tools::Programs programs;
    programs.gallery_dl = tools::Installed{"1.30.0", slow};
    fs::create_directories(folder.path() / "data/tools");
    // Saved before the App is made, so the choice is in place when the row's start looks for
    // gallery-dl.
    ASSERT_TRUE(programs.save(folder.path() / "data/tools"));

    testing::adopt_orphans();
    auto app = make_app();
    model::Item& row = gallery_row(*app, "/pics/a.jpg");
    // Set before the start, because the rate is passed on gallery-dl's command line.
    row.own_limit = 100000;
    const std::uint64_t id = row.id;
    app->start_download(id, false);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(pid_file) && std::chrono::steady_clock::now() < give_up) {
        app->run_command();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The shell creates the pid file before echo fills it. Without this pause the text could still
    // be empty, and std::stoi would throw.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const pid_t pid = std::stoi(testing::read_file(pid_file));
    // The line breaks around both parts make this match whole arguments in sequence; a rate of
    // 1000000 would not pass.
    EXPECT_NE(testing::read_file(args_file).find("\n--limit-rate\n100000\n"), std::string::npos)
        << testing::read_file(args_file);
    app->stop_download(id);
    tick_until_idle(*app, id);
    // Ending the program midway must leave the row Stopped and not in Error.
    EXPECT_EQ(app->find_item(id)->status, model::Status::Stopped) << app->find_item(id)->error.value_or("");
    EXPECT_TRUE(testing::processes_gone(pid));
}

TEST_F(GalleryRows, MissingGalleryDlIsTheRowsError) {
    auto app = make_app();
    const std::uint64_t id = gallery_row(*app, "/pics/a.jpg").id;
    const char* path = std::getenv("PATH");
    // Copied, since the pointer from getenv may not survive the setenv below.
    const std::string kept = path ? path : "";
    // An empty PATH hides the system's gallery-dl. It stays empty until tools_found is through, as
    // the search runs in between, and is put back before the checks so that later tests find their
    // programs.
    setenv("PATH", "", 1);
    app->start_download(id, false);
    tools_found(*app, id);
    setenv("PATH", kept.c_str(), 1);
    const model::Item& row = *app->find_item(id);
    EXPECT_EQ(row.status, model::Status::Error);
    EXPECT_EQ(row.error.value_or(""), "gallery-dl is not installed (Add URL with a gallery's address installs it)");
}

// The gallery dialog's question, answered on a thread of its own into its
// slot, with a frame asked for after.
TEST_F(GalleryRows, CheckTellsReadableUnreadableAndFailed) {
    const fs::path broken = folder.path() / "broken-gallery-dl";
    testing::write_file(broken, "#!/bin/sh\necho 'ERROR: disk on fire' >&2\nexit 3\n");
    ::chmod(broken.c_str(), 0755);
    const tools::Installed system{"system", "/usr/bin/gallery-dl"};
    struct Case {
        tools::Installed program;
        std::string path;
        bool supported;
        std::string error;  // a part of it; empty for none
    };
    // An unreadable address is an answer without an error, while a program that fails gives its
    // error output: both have supported false, and the error tells them apart.
    const Case cases[] = {{system, "/pics/a.jpg", true, ""},
                          {system, "/pics/page.html", false, ""},
                          {tools::Installed{"1.30.0", broken}, "/pics/a.jpg", false, "disk on fire"}};
    for (const Case& c : cases) {
        auto slot = ResultSlot<GalleryCheckAnswer>::make_empty();
        // Shared with the wake callback, which runs on another thread and may still hold the flag
        // when this pass of the loop has ended.
        auto woken = std::make_shared<std::atomic<bool>>(false);
        start_gallery_check(c.program, nginx_->http_url(c.path),
                            {.binding = engine::AdapterBinding::none(), .proxy = {}, .relay_source = nullptr}, slot,
                            wake_calling([woken] { *woken = true; }));
        const auto answer = slot->take_within(std::chrono::seconds(60));
        ASSERT_TRUE(answer) << c.path;
        EXPECT_EQ(answer->supported, c.supported) << c.path;
        if (c.error.empty()) {
            EXPECT_EQ(answer->error, std::nullopt) << c.path << ": " << answer->error.value_or("");
        } else {
            EXPECT_NE(answer->error.value_or("").find(c.error), std::string::npos) << answer->error.value_or("");
        }
        // The answer can be in the slot before the wake is called, so the flag gets a wait of its
        // own.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!*woken && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(*woken) << c.path;
    }
}

}  // namespace
}  // namespace harvel::app::test
