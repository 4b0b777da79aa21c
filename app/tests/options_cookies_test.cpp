// The Sites Logins page's cookie group without a window: the browser
// guessed when the window opens (the setting when it is listed, else the
// first marker line naming a listed browser, else Firefox; the working copy
// untouched), the marker read off the window thread and its late answer
// never overriding the user's choice; what "Off", "From browser:", a pick
// and the folder dialog write; the note; and OK's choice reaching yt-dlp's
// arguments.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/core/app.h"
#include "app/netwatch/tool_settings.h"
#include "app/options/cookie_choices.h"
#include "app/options/options_apply.h"
#include "app/options/options_state.h"
#include "app/tests/app_rig.h"
#include "ipc/data_dir.h"
#include "model/network/cookie_browser.h"
#include "testing/temp_folder.h"
#include "tools/proc/tool_commands.h"

namespace harvel::app::options {
namespace {

// Keeps the browsers in the order given, since the guess depends on which line comes first. The
// version is the same on each line, so only the names can decide a case.
std::vector<ipc::SeenExtension> lines_of(std::initializer_list<const char*> browsers) {
    std::vector<ipc::SeenExtension> seen;
    for (const char* browser : browsers) seen.push_back({browser, "1.4"});
    return seen;
}

// Hands the marker's lines over as already read, so the guess is made while the state opens.
// Sources without this field leave the guess open for take_cookie_guess().
OptionsSources read_already(std::vector<ipc::SeenExtension> seen) {
    OptionsSources sources;
    sources.extension_seen = std::move(seen);
    return sources;
}

// An empty from_browser means the radios were not touched this frame, which is not the same as
// false: false is "Off" and empties the setting.
CookiesInput radio(bool from_browser) { return {.from_browser = from_browser, .picked = {}, .profile_folder = {}}; }
// The entry is passed on unchecked, so a case can also hand in a position past the end of the
// list.
CookiesInput pick(std::size_t entry) { return {.from_browser = {}, .picked = entry, .profile_folder = {}}; }
CookiesInput profile_answer(std::string path) {
    return {.from_browser = {}, .picked = {}, .profile_folder = std::move(path)};
}

TEST(CookieGuess, TheSettingWinsThenTheFirstListedMarkerLineThenFirefox) {
    struct Case {
        const char* video_cookies;
        std::vector<ipc::SeenExtension> seen;
        // Position in the list that cookie_browser_labels() gives, counted from 0: Firefox 0, Edge
        // 2, Chromium 6.
        std::size_t index;
    };
    // Marker lines are matched by names of their own, not by the list's labels. "Vivaldi" and
    // "Chromium" lines match nothing although both browsers are listed, so the fifth case passes
    // over four lines and ends at "Brave Browser", 3. The first case gives Edge, 2, because its
    // line comes first, although Chrome stands earlier in the list.
    const Case cases[] = {
        {"", lines_of({"Microsoft Edge", "Google Chrome"}), 2},
        {"chromium", lines_of({"Microsoft Edge", "Google Chrome"}), 6},
        {"chromium", {}, 6},
        {"", {}, 0},
        // Lines outside the table, or naming Safari (never listed), are
        // skipped; names compare exactly.
        {"", lines_of({"Vivaldi", "Apple Safari", "google chrome", "Brave Browser", "Opera"}), 3},
        {"", lines_of({"Opera", "Mozilla Firefox"}), 4},
        {"", lines_of({"Chromium", "Arc"}), 0},
        // A setting outside the list falls back like an empty one.
        {"safari", lines_of({"Google Chrome"}), 1},
        {"Chrome", {}, 0},
    };
    for (const Case& c : cases) {
        model::Settings settings;
        settings.video_cookies = c.video_cookies;
        const OptionsState state = open_options_state(settings, read_already(c.seen));
        EXPECT_EQ(state.cookie_browser, c.index) << c.video_cookies << " over " << c.seen.size() << " lines";
        // The guess lives in cookie_browser alone. A setting of "safari" stays "safari" in the
        // working copy while the list stands at Chrome, 1.
        EXPECT_EQ(state.working.video_cookies, c.video_cookies) << "the working copy waits for the user's pick";
    }
}

TEST(CookieGuess, TheMarkersLateAnswerChangesTheGuessOnlyUntilTheUserChose) {
    // Opened without the marker's lines, so Firefox is only a placeholder and the guess is not
    // settled yet.
    OptionsState state = open_options_state(model::Settings{});
    EXPECT_EQ(state.cookie_browser, 0U);
    EXPECT_FALSE(state.cookie_browser_settled);
    take_cookie_guess(state, lines_of({"Microsoft Edge"}));
    EXPECT_EQ(state.cookie_browser, 2U);
    take_cookie_guess(state, lines_of({"Google Chrome"}));
    EXPECT_EQ(state.cookie_browser, 2U) << "guessed once";

    OptionsState picked = open_options_state(model::Settings{});
    // The pick comes before the marker's answer. The Edge line below would give 2, but 5 has to
    // stay.
    act_on_cookies(picked, pick(5));
    take_cookie_guess(picked, lines_of({"Microsoft Edge"}));
    EXPECT_EQ(picked.cookie_browser, 5U);
    EXPECT_EQ(picked.working.video_cookies, "vivaldi");
}

TEST(CookieChoices, RadiosPicksAndTheFolderWriteTheWorkingCopy) {
    struct Case {
        const char* name;
        // Put into the state before the input arrives. 40 lies past the end of the list, and is
        // written and shown as its last entry, Whale at 7.
        std::size_t remembered;
        CookiesInput input;
        const char* video_cookies;
        std::size_t shown;
    };
    const Case cases[] = {
        {"From browser: takes the remembered browser", 3, radio(true), "brave", 3},
        {"beyond the list, the last", 40, radio(true), "whale", 7},
        {"Off empties it", 1, radio(false), "", 1},
        {"a pick sets both", 0, pick(1), "chrome", 1},
        {"a pick past the list changes nothing", 0, pick(8), "opera", 0},
        {"nothing chosen changes nothing", 6, CookiesInput{}, "opera", 6},
    };
    for (const Case& c : cases) {
        model::Settings settings;
        // Starting from a browser rather than from nothing tells "changes nothing" apart from
        // "Off": the first leaves "opera", the second "".
        settings.video_cookies = "opera";
        settings.video_cookies_profile = "work";
        OptionsState state = open_options_state(settings, read_already({}));
        // Set after opening, because opening with "opera" puts the index at 4 by itself.
        state.cookie_browser = c.remembered;
        act_on_cookies(state, c.input);
        EXPECT_EQ(state.working.video_cookies, c.video_cookies) << c.name;
        EXPECT_EQ(cookie_browser_shown(state), c.shown) << c.name;
        EXPECT_EQ(state.working.video_cookies_profile, "work") << c.name << ": the profile is kept";
    }
    OptionsState state = open_options_state(model::Settings{});
    act_on_cookies(state, profile_answer("/home/anna/.mozilla/firefox/abc.default-esr"));
    EXPECT_EQ(state.working.video_cookies_profile, "/home/anna/.mozilla/firefox/abc.default-esr");
    EXPECT_EQ(state.working.video_cookies, "") << "a folder alone leaves the choice off";
}

// The order matters as much as the names: a pick is a position in this list, so moving an entry
// would make pick(1) write something other than "chrome".
TEST(CookieChoices, TheListShowsTheBrowsersNamesWithoutSafari) {
    EXPECT_EQ(cookie_browser_labels(), (std::vector<std::string>{"Firefox", "Chrome", "Edge", "Brave", "Opera",
                                                                  "Vivaldi", "Chromium", "Whale"}));
}

TEST(CookieChoices, TheNoteWarnsForEveryBrowserButFirefoxAndSafari) {
    const char* const neutral = "Read on this computer only, and sent only to the video's site.";
    const char* const warning = "Chrome, Edge and Brave may lock their cookies. Firefox works.";
    for (const char* key : {"", "firefox", "safari"}) {
        // The note depends on the working copy's browser and not on the guess, so a guessed Chrome
        // brings no warning while the choice is "Off".
        model::Settings working;
        working.video_cookies = key;
        EXPECT_EQ(cookie_note(working).english, neutral) << key;
        EXPECT_FALSE(cookie_note(working).warning) << key;
    }
    for (const char* key : {"chrome", "edge", "brave", "opera", "vivaldi", "chromium", "whale"}) {
        model::Settings working;
        working.video_cookies = key;
        EXPECT_EQ(cookie_note(working).english, warning) << key;
        EXPECT_TRUE(cookie_note(working).warning) << key;
    }
}

using CookiesInTheApp = test::AppRig;

// Frames until the marker's answer is in, at most 30 s.
void until_guessed(App& app) {
    // A steady clock, so that setting the computer's time during the test neither shortens nor
    // stretches the wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The window must be open before the call, as app.options is read without a check.
    while (!app.options->cookie_browser_settled && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Stands in for a drawn frame. The marker is read on another thread, and its answer enters
        // the state through this call.
        before_options_frame(app);
    }
}

TEST_F(CookiesInTheApp, TheMarkerIsReadOffTheWindowThreadAndGivesTheGuess) {
    testing::TempFolder folder;
    ipc::set_data_dir(folder.path());
    // The data folder holds for the whole process. If an earlier test's folder stuck, the marker
    // written below would not be the one read.
    if (ipc::data_dir() != folder.path()) GTEST_SKIP() << "another test fixed this process's data folder";
    auto app = make_app();
    open_options(*app);
    until_guessed(*app);
    EXPECT_EQ(app->options->cookie_browser, 0U) << "no marker: Firefox";
    // Closing comes first because a settled guess is kept. Only a newly opened window reads the
    // marker again.
    apply_options_answer(*app, CloseOptions{});

    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // window opens and reads it.
    std::ofstream(folder.path() / "extension-seen") << "Microsoft Edge\t1.4\nGoogle Chrome\t1.4\n";
    open_options(*app);
    until_guessed(*app);
    EXPECT_EQ(app->options->cookie_browser, 2U);
    EXPECT_EQ(app->options->working.video_cookies, "");
    apply_options_answer(*app, CloseOptions{});

    // The marker still names Edge first, so 6 rather than 2 shows that the setting wins here too.
    app->settings.video_cookies = "chromium";
    open_options(*app);
    until_guessed(*app);
    EXPECT_EQ(app->options->cookie_browser, 6U);
}

TEST_F(CookiesInTheApp, OkHandsTheBrowserAndProfileToYtDlpsArguments) {
    const std::string profile = "/home/anna/.mozilla/firefox/abc.default-esr";
    auto app = make_app();
    open_options(*app);
    // With no setting and no frame run since opening, the remembered browser is Firefox, and the
    // radio writes "firefox".
    act_on_cookies(*app->options, radio(true));
    act_on_cookies(*app->options, profile_answer(profile));
    apply_options_answer(*app, ApplyOptions{finish_options(*app->options)});
    // Changed settings reach tool_settings() through this call, so it is repeated after each
    // change below.
    app->run_command();
    const tools::ToolSettings settings = tool_settings();
    EXPECT_EQ(settings.cookie_browser, "firefox:" + profile);
    const auto command = tools::ytdlp_base_args("/usr/bin/yt-dlp", {}, {}, "https://video.example/watch", settings);
    ASSERT_TRUE(command);
    const auto& arguments = command->arguments;
    const auto flag = std::ranges::find(arguments, "--cookies-from-browser");
    ASSERT_NE(flag, arguments.end());
    // The flag could be the last argument, and reading the one after it would then run past the
    // end.
    ASSERT_NE(flag + 1, arguments.end());
    EXPECT_EQ(*(flag + 1), "firefox:" + profile) << "one argument";

    open_options(*app);
    act_on_cookies(*app->options, radio(false));
    apply_options_answer(*app, ApplyOptions{finish_options(*app->options)});
    app->run_command();
    // "Off" leaves the profile in the settings, and a profile without a browser must not reach
    // yt-dlp.
    EXPECT_EQ(tool_settings().cookie_browser, std::nullopt) << "Off passes no browser";

    // A profile holding a line feed is refused by the arguments' check.
    app->settings.video_cookies = "firefox";
    app->settings.video_cookies_profile = "a\nb";
    app->run_command();
    EXPECT_FALSE(tools::ytdlp_base_args("/usr/bin/yt-dlp", {}, {}, "https://video.example/watch", tool_settings()));
    // The chosen browser is kept outside the app object and would outlive this test, so it is
    // cleared for the tests that follow.
    model::set_cookie_browser(std::nullopt);
}

}  // namespace
}  // namespace harvel::app::options
