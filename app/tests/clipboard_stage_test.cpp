// The frame's clipboard stage through the App with a window: a new text the
// watch found becomes one download when it is a link of a captured type and
// watching is on, a text taken while it is off is dropped, without an X
// display the watch runs, offers nothing and no frame waits for it, and its
// thread runs only while watching is on.

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/tests/app_rig.h"
#include "app/watch/clipboard_service.h"

namespace harvel::app {
namespace {

class ClipboardStageTest : public test::AppRig {
protected:
    void SetUp() override {
        // The process's X connection is made at its first use: none here.
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
    }
    std::unique_ptr<App> windowed_app() {
        auto app = make_app({}, system_clock(), true);
        app->settings.show_start_dialog = false;
        app->settings.auto_types = "ZIP ISO";
        return app;
    }
    std::string link(const std::string& path) const { return server->url(path); }
};

TEST_F(ClipboardStageTest, ACopiedLinkOfACapturedTypeBecomesOneDownloadWhileWatching) {
    struct Case {
        const char* what;
        bool watching;
        std::vector<std::string> copied;  // before one frame
        std::optional<std::string> added;
    };
    const std::string zip = link("/file.zip");
    const std::string iso = link("/disk.iso");
    const Case cases[] = {
        {"a captured link", true, {zip}, zip},
        {"two copies before a frame: the second", true, {iso, zip}, zip},
        {"a type the capture list lacks", true, {link("/page.html")}, std::nullopt},
        {"a text with a blank", true, {zip + " " + iso}, std::nullopt},
        {"watching off", false, {zip}, std::nullopt},
    };
    for (const Case& c : cases) {
        auto app = windowed_app();
        app->settings.clipboard_autostart = c.watching;
        for (const std::string& text : c.copied) clipboard::new_text_slot().fill(text);
        app->run_command();
        EXPECT_EQ(clipboard::watching().load(), c.watching) << c.what;
        EXPECT_EQ(clipboard::new_text_slot().peek(), std::nullopt)
            << c.what << ": the text is taken either way";
        ASSERT_EQ(app->items.size(), c.added ? 1u : 0u) << c.what;
        if (c.added) {
            EXPECT_EQ(app->items.front().url.text(), *c.added) << c.what;
        }
        // Switching watching on later offers nothing taken before.
        app->settings.clipboard_autostart = true;
        app->run_command();
        EXPECT_EQ(app->items.size(), c.added ? 1u : 0u) << c.what;
    }
}

TEST_F(ClipboardStageTest, WithoutADisplayTheWatchOffersNothingAndNoFrameWaits) {
    auto app = windowed_app();
    app->settings.clipboard_autostart = true;
    const auto until = std::chrono::steady_clock::now() + 3 * clipboard::watch_interval;
    int frames = 0;
    while (std::chrono::steady_clock::now() < until) {
        app->run_command();
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(clipboard::watching().load());
    EXPECT_TRUE(clipboard::clipboard_watch_started());
    EXPECT_GT(frames, 10);  // the watch's looks never held a frame up
    EXPECT_TRUE(app->items.empty());
    EXPECT_EQ(clipboard::new_text_slot().peek(), std::nullopt);
    // A window's read is answered at once, with no text.
    const std::uint64_t asked = clipboard::ask();
    std::optional<clipboard::ClipboardText> answer;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!(answer = clipboard::take_answer(asked)) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, std::nullopt);
}

TEST_F(ClipboardStageTest, TheWatchThreadEndsWhenWatchingIsOffAndComesBackWithIt) {
    auto app = windowed_app();
    // Frames at a window's idle pace until `done`, or 30 s.
    const auto frames_until = [&app](const auto& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < limit) {
            app->run_command();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return done();
    };
    for (int round = 0; round < 2; ++round) {
        app->settings.clipboard_autostart = true;
        app->run_command();
        EXPECT_TRUE(clipboard::clipboard_watch_running()) << round;
        app->settings.clipboard_autostart = false;
        EXPECT_TRUE(frames_until([] { return !clipboard::clipboard_watch_running(); }))
            << round << ": the watch ends once watching is off";
    }
    // Off and on again within one of its looks: it goes on, or ends and comes back.
    app->settings.clipboard_autostart = true;
    app->run_command();
    app->settings.clipboard_autostart = false;
    app->run_command();
    app->settings.clipboard_autostart = true;
    EXPECT_TRUE(frames_until([] { return clipboard::clipboard_watch_running(); }));
    std::this_thread::sleep_for(2 * clipboard::watch_interval);
    app->run_command();
    EXPECT_TRUE(clipboard::clipboard_watch_running());
}

}  // namespace
}  // namespace harvel::app
