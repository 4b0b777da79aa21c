// The Options window's state without a window: OK's numbers read back
// with their fallbacks (a table), the tab order, and the App's side: a
// second "Options" only asks for the window in front, OK merges key by key
// (a key changed elsewhere meanwhile survives) and applies the category
// tables and the autostart entry, Cancel puts the category tables back,
// "Resume now" ends the snooze.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/core/app.h"
#include "app/options/archive_texts.h"
#include "app/options/options_apply.h"
#include "app/options/options_state.h"
#include "app/tests/app_rig.h"
#include "model/categories/category_tables.h"
#include "model/network/pac_scripts.h"
#include "model/network/proxy_choices.h"
#include "platform/tests/scoped_environment.h"
#include "testing/temp_folder.h"

namespace harvel::app::options {
namespace {

namespace fs = std::filesystem;

// Each row types the four numbers into a new state and reads back what OK would store. A number
// out of bounds is moved to the nearest bound, while a text that is no number gives the fallback:
// 8 connections, 200 MB, a minimum of 0 KB and 5 hours.
TEST(FinishOptions, TypedNumbersFallBackWhenTheyAreNoNumbers) {
    struct Case {
        std::string connections, size, minimum, hours;
        bool many;
        std::uint32_t max_connections, limits_mb;
        std::uint64_t capture_min_kb;
        std::uint32_t limits_hours;
    };
    // Zero becomes 1 for the connections, the size and the hours, but stays 0 as the minimum size.
    // 500 connections are cut to 32, or to 128 when many connections are allowed. A leading plus
    // is taken, while a leading blank, as in " 3", makes the text no number and gives 5 hours.
    const Case cases[] = {
        {"0", "0", "0", "0", false, 1, 1, 0, 1},
        {"500", "1", "1", "1", false, 32, 1, 1, 1},
        {"500", "2", "20", "2", true, 128, 2, 20, 2},
        {"abc", "", "", "", false, 8, 200, 0, 5},
        {"", "x", "-1", " 3", false, 8, 200, 0, 5},
        {"+12", "+300", "+7", "+9", false, 12, 300, 7, 9},
        {"4294967296", "4294967296", "4294967296", "4294967296", false, 8, 200, 4294967296, 5},
        {"16", "50", "18446744073709551615", "24", false, 16, 50, 18446744073709551615ULL, 24},
    };
    // 4294967296 is one more than 32 bits can hold, so three of the fields fall back instead of
    // wrapping to 0. The minimum size is a 64-bit number and takes it, up to 18446744073709551615,
    // the largest there is.
    for (const Case& c : cases) {
        OptionsState state = open_options_state(model::Settings{});
        state.connections_text = c.connections;
        state.limit_size_text = c.size;
        state.minimum_size_text = c.minimum;
        state.limit_hours_text = c.hours;
        state.working.many_connections = c.many;
        const model::Settings out = finish_options(state);
        EXPECT_EQ(out.max_connections, c.max_connections) << c.connections;
        EXPECT_EQ(out.limits_mb, c.limits_mb) << c.size;
        EXPECT_EQ(out.capture_min_kb, c.capture_min_kb) << c.minimum;
        EXPECT_EQ(out.limits_hours, c.limits_hours) << c.hours;
    }
}

// The numbers pass through text and back even when nobody types. All four lie within their bounds
// and differ from the fallbacks, so a field that was not filled in on opening would show up here
// as a changed setting.
TEST(FinishOptions, AWindowOpenedAndOkedKeepsTheNumbersItFound) {
    model::Settings settings;
    settings.max_connections = 24;
    settings.limits_mb = 900;
    settings.limits_hours = 12;
    settings.capture_min_kb = 64;
    const model::Settings out = finish_options(open_options_state(settings));
    EXPECT_EQ(out.max_connections, 24U);
    EXPECT_EQ(out.limits_mb, 900U);
    EXPECT_EQ(out.limits_hours, 12U);
    EXPECT_EQ(out.capture_min_kb, 64U);
}

// The argument is a page's number and the result its place among the tabs, and the two differ.
// Page 11 sits at place 5, which moves page 5 to place 6 and page 10 to place 11. A number with no
// page, such as 12, gives the first place.
TEST(PageOrder, PlacesFollowTheTabOrder) {
    EXPECT_EQ(page_index(0), 0U);
    EXPECT_EQ(page_index(11), 5U);
    EXPECT_EQ(page_index(5), 6U);
    EXPECT_EQ(page_index(10), 11U);
    EXPECT_EQ(page_index(12), 0U);
}

// Points XDG_CONFIG_HOME at a temporary folder for each test, so that the autostart entry written
// by OK lands there and not in the configuration of whoever runs the tests.
class OptionsApply : public test::AppRig {
protected:
    void SetUp() override {
        const char* config = std::getenv("XDG_CONFIG_HOME");
        // The value is copied before setenv, which may invalidate the pointer that getenv
        // returned. An unset variable is kept apart from an empty one, so that TearDown can unset
        // it again.
        saved_config_ = config ? std::optional<std::string>(config) : std::nullopt;
        ::setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1);
    }
    void TearDown() override {
        if (saved_config_) ::setenv("XDG_CONFIG_HOME", saved_config_->c_str(), 1);
        else ::unsetenv("XDG_CONFIG_HOME");
        // The category tables belong to the whole process and outlive the app, so they are emptied
        // for the next test.
        model::set_custom_categories({});
    }
    fs::path autostart_entry() const { return config_.path() / "autostart" / "harvel.desktop"; }
    testing::TempFolder config_;
    std::optional<std::string> saved_config_;
};

TEST_F(OptionsApply, ASecondOptionsCommandOnlyAsksForTheWindowInFront) {
    auto app = make_app();
    app->execute_command(command_of(CommandKind::Options), {});
    ASSERT_TRUE(app->options);
    // The page and the flipped setting act as marks. If the second command opened the window anew,
    // both would be lost. Flipping the app's own value makes sure the two differ whatever the
    // default is.
    app->options->page = 6;
    app->options->working.confirm_delete = !app->settings.confirm_delete;
    app->execute_command(command_of(CommandKind::Options), {});
    EXPECT_TRUE(app->options->to_front);
    EXPECT_EQ(app->options->page, 6U);
    EXPECT_NE(app->options->working.confirm_delete, app->settings.confirm_delete);
}

TEST_F(OptionsApply, OkMergesKeyByKeyAndAppliesAtOnce) {
    auto app = make_app();
    open_options(*app);
    // This refers into app->options, which OK empties, so it must not be used after the answer is
    // applied.
    OptionsState& state = *app->options;
    // Meanwhile the automation channel was turned on elsewhere.
    app->settings.automation_api = !state.base.automation_api;
    // These edits are made in the working copy, while the base keeps what the window opened with.
    // OK takes over the keys that differ between the two. The automation setting was changed in
    // the app alone, so the two agree on it and the app's newer value stays.
    state.working.launch_on_startup = true;
    state.working.custom_categories = {model::CustomCategory{.id = 1, .name = "Books", .types = "epub", .folder = {}}};
    state.connections_text = "500";
    // The count is taken and the flag cleared before OK, so that the checks below can only be met
    // by what OK itself does.
    const std::uint64_t changes = model::category_change_count();
    app->list_changed = false;
    apply_options_answer(*app, ApplyOptions{finish_options(state)});

    EXPECT_FALSE(app->options);
    EXPECT_NE(app->settings.automation_api, model::Settings{}.automation_api);
    // The typed 500 went through the same bounds as in the table above and came out as 32.
    EXPECT_EQ(app->settings.max_connections, 32U);
    ASSERT_EQ(app->settings.custom_categories.size(), 1U);
    EXPECT_GT(model::category_change_count(), changes);
    EXPECT_TRUE(model::custom_category(1));
    EXPECT_TRUE(app->list_changed);
    // The autostart entry is written on a job of its own.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fs::exists(autostart_entry()) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(fs::exists(autostart_entry()));

    // The first OK closed the window, so a new state is opened. Switching the option off must
    // remove the entry, which may also take a while and is polled for in the same way.
    open_options(*app);
    app->options->working.launch_on_startup = false;
    apply_options_answer(*app, ApplyOptions{finish_options(*app->options)});
    const auto gone = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (fs::exists(autostart_entry()) && std::chrono::steady_clock::now() < gone)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(fs::exists(autostart_entry()));
}

TEST_F(OptionsApply, OkInTheScriptModeFetchesTheScriptAgainEachTime) {
    const std::string script = "function FindProxyForURL(url, host) { return \"PROXY 127.0.0.1:3128\"; }";
    server->put("/proxy.pac", harvel::testing::Body::bytes(script));
    const std::string address = server->url("/proxy.pac");
    auto app = make_app();
    const auto fetches = [&] { return heads_for("/proxy.pac").size(); };
    // Goes through one whole round: open the window, choose the mode and the script's address,
    // press OK, then let the app run once.
    const auto ok_with_mode = [&](std::uint8_t mode) {
        open_options(*app);
        app->options->working.proxy_mode = mode;
        app->options->working.proxy_script = address;
        apply_options_answer(*app, ApplyOptions{finish_options(*app->options)});
        app->run_command();
    };
    // Returns when the server has seen that many requests or after 30 seconds. It reports nothing
    // itself, so a check has to follow.
    const auto wait_for = [&](std::size_t count) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (fetches() < count && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    ok_with_mode(model::proxy_mode_script);
    // The first request has to arrive before the second OK, so that the two fetches are counted
    // one by one.
    wait_for(1);
    // Nothing differs from the first round here, so a fetch that hung on a changed setting would
    // not happen.
    ok_with_mode(model::proxy_mode_script);
    wait_for(2);
    EXPECT_EQ(fetches(), 2U) << "the same address is fetched again";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // A request counted by the server doesn't mean its answer has been stored yet, so the script
    // needs a wait of its own.
    while (!model::pac_script_for(address) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(model::pac_script_for(address));
    EXPECT_EQ(*model::pac_script_for(address), script);
    ok_with_mode(model::proxy_mode_system);
    // That something doesn't happen can't be polled for. The pause gives an unwanted fetch time to
    // reach the server before the count is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(fetches(), 2U) << "no fetch outside the script mode";
}

TEST_F(OptionsApply, CancelPutsTheCategoryTablesBackAndChangesNothing) {
    auto app = make_app();
    open_options(*app);
    app->options->working.confirm_delete = !app->settings.confirm_delete;
    const model::CustomCategory edited{.id = 4, .name = "Edited live", .types = "", .folder = {}};
    // Stands for a category edited while the window is open: the tables in use already hold it,
    // but the app's settings don't. Cancel therefore has to undo it in the tables, not just drop
    // the working copy.
    model::set_custom_categories(std::vector{edited});
    const model::Settings before = app->settings;
    // Keeping the window open is an answer too, and must leave the state in place for the Cancel
    // that follows.
    apply_options_answer(*app, KeepOpen{});
    EXPECT_TRUE(app->options);
    apply_options_answer(*app, CloseOptions{});
    EXPECT_FALSE(app->options);
    EXPECT_FALSE(model::custom_category(4));
    EXPECT_EQ(app->settings.confirm_delete, before.confirm_delete);
}

TEST_F(OptionsApply, ResumeNowEndsTheSnoozeBeforeTheWindowIsDrawn) {
    auto app = make_app();
    app->complete_snoozed_for_run = true;
    open_options(*app);
    before_options_frame(*app);
    // The state learns of the snooze in the step before the frame, which reads it from the app.
    EXPECT_EQ(app->options->snooze, Snooze::until_restart);
    // The request has to be handled before the snooze is read within the same call. In the other
    // order this frame would still show the snooze that was just ended.
    app->options->resume_request = true;
    before_options_frame(*app);
    // The request is used up by one frame, so a snooze begun later isn't ended by an old click.
    EXPECT_FALSE(app->options->resume_request);
    EXPECT_EQ(app->options->snooze, Snooze::none) << "the frame Resume now asked for shows no snooze";
    EXPECT_FALSE(app->complete_snoozed_for_run);
    EXPECT_FALSE(app->settings.complete_snoozed_until);
    before_options_frame(*app);
    EXPECT_EQ(app->options->snooze, Snooze::none);
}

TEST_F(OptionsApply, TheArchiveToolsAreLookedForOffTheWindowThreadAndShownOnceFound) {
    platform::test::ScopedEnvironment environment;
    // The variables are set before the app exists, so the look-up can't run ahead of them. The
    // first gives a path that comes back as it stands, though the test creates no such file, and
    // "none" makes the second tool count as not found.
    environment.set("QRV_TEST_7ZIP", "/opt/tools/7z");
    environment.set("QRV_TEST_BRENNIX", "none");
    auto app = make_app();
    open_options(*app);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The frame step runs in each turn, as it would with a drawn window, so that the answer of the
    // look-up can reach the state.
    while (!app->options->archive_tools.seven_zip && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        before_options_frame(*app);
    }
    EXPECT_EQ(app->options->archive_tools, (ArchiveTools{std::filesystem::path("/opt/tools/7z"), std::nullopt}));
}

// Until the look-up has answered, the tools are not believed either way. The second row already
// has a path for 7-Zip and still says "Looking for", and neither unfinished row claims that
// Brennix isn't installed. The warning shows only once the look-up is over and found no 7-Zip.
TEST(ArchiveTexts, TheToolLineSaysLookingUntilTheLookUpAnswers) {
    struct Case {
        ArchiveTools tools;
        bool looked_up;
        std::string line;
        bool warning;
        std::string label;
    };
    const Case cases[] = {
        {ArchiveTools{}, false, "Looking for 7-Zip and Brennix...", false, "Extract in &place with Brennix"},
        {ArchiveTools{std::filesystem::path("/usr/bin/7z"), std::nullopt}, false, "Looking for 7-Zip and Brennix...",
         false, "Extract in &place with Brennix"},
        {ArchiveTools{}, true, "7z and RAR archives need 7-Zip (7-zip.org), which isn't installed.", true,
         "Extract in &place with Brennix (brennix.org, not installed)"},
        {ArchiveTools{std::filesystem::path("/usr/bin/7z"), std::nullopt}, true,
         "7z and RAR archives are extracted by 7-Zip (/usr/bin/7z).", false,
         "Extract in &place with Brennix (brennix.org, not installed)"},
    };
    for (const Case& c : cases) {
        const ToolLine line = archive_tool_line(c.tools, false, c.looked_up);
        EXPECT_EQ(line.text, c.line);
        EXPECT_EQ(line.warning, c.warning) << c.line;
        // The label depends on the look-up as well, so "not installed" is added only when the
        // search is over and Brennix was not found.
        EXPECT_EQ(in_place_label(c.tools, c.looked_up), c.label);
    }
}

}  // namespace
}  // namespace harvel::app::options
