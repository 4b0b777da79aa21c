// The tools' settings as each frame publishes them from the user's
// settings: the browser whose cookies yt-dlp reads.

#include "app/netwatch/tool_settings.h"

#include <gtest/gtest.h>

#include "app/tests/app_rig.h"
#include "model/network/cookie_browser.h"

namespace harvel::app {
namespace {

using ToolSettingsFromFrames = test::AppRig;

TEST_F(ToolSettingsFromFrames, TheCookieBrowserFollowsTheSettings) {
    struct Case {
        std::string name;
        std::string profile;
        std::optional<std::string> browser;
    };
    const Case cases[] = {
        {" Firefox ", " work ", "firefox:work"},
        {"chrome", "", "chrome"},
        {"safari", "", "safari"},   // taken from a setting, never offered
        {"netscape", "", std::nullopt},
        {"", "work", std::nullopt},
    };
    auto app = make_app();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + "/" + c.profile);
        app->settings.video_cookies = c.name;
        app->settings.video_cookies_profile = c.profile;
        app->run_command();
        EXPECT_EQ(tool_settings().cookie_browser, c.browser);
    }
    model::set_cookie_browser(std::nullopt);
}

}  // namespace
}  // namespace harvel::app
