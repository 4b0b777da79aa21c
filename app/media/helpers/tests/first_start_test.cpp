// The first start's offer as the core's frame step takes it: the setting
// is set at once, whatever the look finds, and the offer opens only when
// the look off the window thread answers that yt-dlp or ffmpeg is missing.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/media/helpers/helpers_windows.h"
#include "testing/temp_folder.h"

namespace harvel::app::media {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Steps until the look has answered (the step after the answer opens).
void step_until_answered(HelpersWindows& windows, model::Settings& settings,
                         const std::optional<fs::path>& tools) {
    const auto deadline = std::chrono::steady_clock::now() + 2min;
    while (windows.first_look && std::chrono::steady_clock::now() < deadline) {
        first_start_step(windows, settings, tools, wake_calling({}));
        std::this_thread::sleep_for(10ms);
    }
}

TEST(HelpersFirstStart, TheOfferOpensOnceAndOnlyWhenAHelperIsMissing) {
    harvel::testing::TempFolder folder;
    ::setenv("HOME", folder.path().c_str(), 1);
    struct Case {
        const char* what;
        bool data_folder;
        const char* path;  // where the system search looks
        bool opens;
    };
    const fs::path empty = folder.path() / "empty";
    fs::create_directories(empty);
    const bool debian_tools = fs::exists("/usr/bin/yt-dlp") && fs::exists("/usr/bin/ffmpeg");
    const Case cases[] = {
        {"no data folder: the setting only", false, empty.c_str(), false},
        {"neither helper found", true, empty.c_str(), true},
        {"both found on the system", true, "/usr/bin", false},
    };
    for (const Case& c : cases) {
        if (!c.data_folder || c.opens || debian_tools) {
            SCOPED_TRACE(c.what);
            ::setenv("PATH", c.path, 1);
            const std::optional<fs::path> tools =
                c.data_folder ? std::optional(folder.path() / "tools") : std::nullopt;
            HelpersWindows windows;
            model::Settings settings;
            settings.language_asked = true;
            settings.helpers_asked = false;
            EXPECT_TRUE(first_start_step(windows, settings, tools, wake_calling({}))) << "saved at once";
            EXPECT_TRUE(settings.helpers_asked);
            EXPECT_EQ(windows.first_look != nullptr, c.data_folder) << "the disk is asked only with a data folder";
            step_until_answered(windows, settings, tools);
            EXPECT_EQ(windows.offer.has_value(), c.opens);
            if (windows.offer) {
                EXPECT_EQ(windows.offer->tools, tools);
            }
            // The next frames and the next start ask nothing again.
            windows.offer.reset();
            EXPECT_FALSE(first_start_step(windows, settings, tools, wake_calling({})));
            EXPECT_FALSE(windows.offer_pending());
        }
    }
}

TEST(HelpersFirstStart, NothingIsAskedBeforeTheLanguageQuestion) {
    HelpersWindows windows;
    model::Settings settings;
    settings.language_asked = false;
    settings.helpers_asked = false;
    EXPECT_FALSE(first_start_step(windows, settings, fs::path("/nonexistent/tools"), wake_calling({})));
    EXPECT_FALSE(settings.helpers_asked);
    EXPECT_FALSE(windows.offer_pending());
}

}  // namespace
}  // namespace harvel::app::media
