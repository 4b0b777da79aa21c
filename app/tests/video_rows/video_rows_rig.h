#pragma once
// The video rows' rig: an App over the application rig, the video media
// nginx serves (once for the suite), a second nginx with a larger clip
// for runs long enough to watch, and the picks the tests hand the App as
// the video window or the browser's panel would.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "app/tests/app_rig.h"
#include "ipc/data_dir.h"
#include "testing/program_output.h"
#include "tools/tests/video_pages.h"

namespace harvel::app::test {

// An environment variable set for one scope, restored after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* was = std::getenv(name)) was_ = was;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (was_) {
            setenv(name_, was_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> was_;
};

class VideoRowsRig : public AppRig {
protected:
    static void SetUpTestSuite() {
        if (!testing::find_program("yt-dlp") || !testing::find_program("ffmpeg")) return;
        pages_ = tools::test::serve_video_pages();
        throttled_ = serve_big_clip();
    }
    static void TearDownTestSuite() {
        delete pages_;
        delete throttled_;
        pages_ = throttled_ = nullptr;
    }
    void SetUp() override {
        if (!pages_ || !throttled_) GTEST_SKIP() << "Debian's yt-dlp and ffmpeg are needed";
        // The tools folder is the data folder's: empty, so the system's yt-dlp runs.
        ipc::set_data_dir(folder.path() / "data");
    }

    // "big.mp4": eight seconds of noise, a few megabytes, sent at a
    // bounded rate so that a run lasts a few seconds.
    static tools::test::ServedPages* serve_big_clip() {
        auto pages = std::make_unique<tools::test::ServedPages>();
        tools::test::run_shell("cd '" + pages->media.path().string() +
                               "' && ffmpeg -nostdin -loglevel error -f lavfi -i "
                               "testsrc=size=320x240:rate=30:duration=8,noise=alls=80:allf=t "
                               "-c:v libx264 -preset ultrafast big.mp4");
        auto server = testing::NginxServer::start(pages->media.path(), {.limit_rate = 1500000});
        if (!server) {
            ADD_FAILURE() << server.error();
            return nullptr;
        }
        pages->server = std::move(*server);
        return pages.release();
    }

    std::filesystem::path videos() const { return folder.path() / "videos"; }

    // A pick of `path` on the throttled server (or `served`), saved as `name`.
    VideoRequest pick(const std::string& path, std::string selector, const std::string& name,
                      const tools::test::ServedPages* served = nullptr) const {
        const auto* on = served ? served : throttled_;
        VideoRequest request;
        request.page = engine::test::url_of(
            "http://127.0.0.1:" + std::to_string(on->server->http_port()) + path);
        request.selector = std::move(selector);
        request.target = videos() / name;
        return request;
    }

    // The list file as the saver wrote it after a save asked now.
    std::string saved_list(App& app) const {
        app.save_list_now();
        const auto path = folder.path() / "downloads.json";
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::string text;
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::ifstream in(path);
            text.assign(std::istreambuf_iterator<char>(in), {});
        } while (text.find("\"selector\"") == std::string::npos &&
                 std::chrono::steady_clock::now() < give_up);
        return text;
    }

    // The deletion jobs run on the runtime: waited for until `done`.
    // A removal's files go once the list without its row is saved, which
    // the App's frames bring about: they run while it waits.
    static void wait_for_deletions(App& app, const std::function<bool()>& done) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < give_up) {
            app.run_command();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    static inline tools::test::ServedPages* pages_ = nullptr;
    static inline tools::test::ServedPages* throttled_ = nullptr;
};

}  // namespace harvel::app::test
