// The Options window as it opens: every field the pages show filled in
// from the settings (the connection count capped, the numbers in decimal,
// a legacy agent counted as automatic, the General category's folder, the
// learned limits copied once), and opened at a named page or sub-window
// by the words of the automation request and the show target, also over
// a window already open.

#include <gtest/gtest.h>

#include "app/core/app.h"
#include "app/options/open_at.h"
#include "app/options/options_apply.h"
#include "app/options/options_state.h"
#include "app/tests/app_rig.h"
#include "engine/web/host_table.h"
#include "ipc/request.h"
#include "model/settings/user_agent.h"

namespace harvel::app::options {
namespace {

TEST(OpenOptionsState, TheConnectionCountIsShownAsThePageMayShowIt) {
    struct Case {
        std::uint32_t max_connections;
        // Raises the cap from 32 to 128: 50 is shown as 32 without it, while 100 stays 100 with
        // it. The lower end is 1 either way, so 0 is shown as "1".
        bool many;
        std::string text;
    };
    for (const Case& c : std::vector<Case>{{0, false, "1"},
                                           {0, true, "1"},
                                           {50, false, "32"},
                                           {200, true, "128"},
                                           {200, false, "32"},
                                           {100, true, "100"},
                                           {24, false, "24"}}) {
        model::Settings settings;
        settings.max_connections = c.max_connections;
        settings.many_connections = c.many;
        const OptionsState state = open_options_state(settings);
        EXPECT_EQ(state.connections_text, c.text) << c.max_connections << " many " << c.many;
        // Only the text box is capped. A setting of 200 stays 200 in the working copy while the
        // box shows 128 or 32.
        EXPECT_EQ(state.working.max_connections, c.max_connections) << "the working copy is the settings' own";
    }
}

TEST(OpenOptionsState, NumbersAreDecimalAndTheRestComesFromTheSources) {
    model::Settings settings;
    settings.limits_mb = 0;
    // This and the next value are the largest their types hold, so a conversion through a narrower
    // or signed type would show up in the text.
    settings.limits_hours = 4294967295U;
    settings.capture_min_kb = 18446744073709551615ULL;
    settings.show_progress = true;
    const OptionsState state =
        open_options_state(settings, {.downloads_folder = "/home/ann/Downloads",
                                      .learned_host_limits = {{"127.0.0.1", 2}, {"mirror.example", 3}},
                                      .portable = true,
                                      .wake = WakeFunction{nullptr}});
    EXPECT_EQ(state.limit_size_text, "0");
    EXPECT_EQ(state.limit_hours_text, "4294967295");
    EXPECT_EQ(state.minimum_size_text, "18446744073709551615");
    EXPECT_EQ(state.category_selected, 0U);
    // The source folder has no "/" at its end; the box adds one. General has no subfolder of its
    // own, so the downloads folder itself is shown.
    EXPECT_EQ(state.category_folder_text, "/home/ann/Downloads/") << "General's folder, selected";
    EXPECT_EQ(state.learned_host_limits,
              (std::vector<std::pair<std::string, std::uint32_t>>{{"127.0.0.1", 2}, {"mirror.example", 3}}));
    EXPECT_TRUE(state.portable);
    // A plain opening starts on the first page with nothing open over it. Another page or a
    // sub-window is set afterwards, by open_at().
    EXPECT_EQ(state.page, 0U);
    EXPECT_FALSE(state.sub_window);
    EXPECT_FALSE(state.category_editor);
    EXPECT_FALSE(state.restore_question);
    EXPECT_FALSE(state.adapters);
    EXPECT_FALSE(state.hotkey_recording || state.hotkey_conflict || state.resume_request || state.to_front);
    // A size limit of 0 read back by OK is the smallest one kept.
    EXPECT_EQ(finish_options(state).limits_mb, 1U);
}

// The agent is compared without the blanks around it, but as a whole. The legacy agent between
// spaces is automatic, while the same text with an "x" behind it is the user's own and must not be
// taken for the old default.
TEST(OpenOptionsState, ABlankOrLegacyAgentIsAutomatic) {
    const std::string legacy(model::legacy_user_agent);
    struct Case {
        std::string agent;
        bool automatic;
    };
    for (const Case& c : std::vector<Case>{{"", true},
                                           {"   \t ", true},
                                           {legacy, true},
                                           {"  " + legacy + " ", true},
                                           {"curl/8.0", false},
                                           {legacy + "x", false}}) {
        model::Settings settings;
        settings.user_agent = c.agent;
        const OptionsState state = open_options_state(settings);
        EXPECT_EQ(state.agent_automatic, c.automatic) << "[" << c.agent << "]";
        EXPECT_EQ(state.working.user_agent, c.agent) << "the working copy is not changed until the user ticks";
    }
}

TEST(OptionsWords, EachWordOpensItsPageAndFiveOpenASubWindow) {
    // What the word opens over its page. "progress" and "pair" come with pages of their own, 3 and
    // 11, while "panels", "test" and "account" open over page 0.
    enum class Sub { none, panels, progress, test, account, pair };
    struct Case {
        std::string_view word;
        std::uint64_t page;
        Sub sub;
    };
    // Words compare exactly. "Connection", " proxy" and "progress:x" name nothing and fall back to
    // page 0, where "general" and an empty word lead too, so a mistyped word still opens the
    // window.
    const Case cases[] = {
        {"types", 1, Sub::none},       {"saveto", 2, Sub::none},     {"progress", 3, Sub::progress},
        {"downloads", 3, Sub::none},   {"connection", 4, Sub::none}, {"proxy", 5, Sub::none},
        {"logins", 6, Sub::none},      {"accounts", 7, Sub::none},   {"sounds", 8, Sub::none},
        {"regional", 9, Sub::none},    {"archives", 10, Sub::none},  {"remote", 11, Sub::none},
        {"pair", 11, Sub::pair},         {"panels", 0, Sub::panels},   {"test", 0, Sub::test},
        {"account", 0, Sub::account},     {"general", 0, Sub::none},    {"", 0, Sub::none},
        {"Connection", 0, Sub::none},  {" proxy", 0, Sub::none},     {"progress:x", 0, Sub::none},
    };
    for (const Case& c : cases) {
        // The panels and progress editors have to start from these values, which are checked again
        // in the cases below.
        model::Settings settings;
        settings.show_progress = true;
        settings.video_panel = true;
        settings.video_panel_sites = "a.example b.example";
        OptionsState state = open_options_state(settings);
        open_at(state, c.word);
        EXPECT_EQ(state.page, c.page) << c.word;
        // The page can also be asked for without a state, and the two answers must agree.
        EXPECT_EQ(page_of_word(c.word), c.page) << c.word;
        switch (c.sub) {
            case Sub::none: EXPECT_FALSE(state.sub_window) << c.word; break;
            case Sub::panels: {
                // An assertion, not an expectation, because std::get below throws when another
                // sub-window is in the slot. The first half guards the empty slot.
                ASSERT_TRUE(state.sub_window && std::holds_alternative<PanelsEdit>(*state.sub_window)) << c.word;
                const auto& panels = std::get<PanelsEdit>(*state.sub_window);
                EXPECT_TRUE(panels.on);
                EXPECT_EQ(panels.sites, "a.example b.example");
                EXPECT_EQ(panels.message, "");
                break;
            }
            case Sub::progress:
                ASSERT_TRUE(state.sub_window && std::holds_alternative<ProgressEdit>(*state.sub_window)) << c.word;
                EXPECT_TRUE(std::get<ProgressEdit>(*state.sub_window).show_progress);
                break;
            case Sub::test:
                EXPECT_TRUE(state.sub_window && std::holds_alternative<TestEdit>(*state.sub_window)) << c.word;
                break;
            case Sub::account: {
                ASSERT_TRUE(state.sub_window && std::holds_alternative<AccountEditor>(*state.sub_window)) << c.word;
                const auto& editor = std::get<AccountEditor>(*state.sub_window);
                EXPECT_EQ(editor.service, model::ServiceKind::TorBox);
                // Joined, so that one comparison shows the three fields to be empty.
                EXPECT_EQ(editor.token + editor.user + editor.password, "");
                break;
            }
            case Sub::pair:
                EXPECT_TRUE(state.sub_window && std::holds_alternative<PairWindow>(*state.sub_window)) << c.word;
                break;
        }
    }
}

TEST(OptionsWords, AWordThatNamesNoSubWindowLeavesTheOpenOneAlone) {
    OptionsState state = open_options_state(model::Settings{});
    open_at(state, "progress");
    // "connection" has a page but no sub-window, and "unknown" has neither. Both must leave the
    // slot as it is.
    for (std::string_view word : {"connection", "unknown"}) {
        open_at(state, word);
        EXPECT_TRUE(state.sub_window && std::holds_alternative<ProgressEdit>(*state.sub_window)) << word;
    }
    open_at(state, "test");
    EXPECT_TRUE(std::holds_alternative<TestEdit>(*state.sub_window)) << "a named one replaces it";
}

class OptionsOpenAt : public test::AppRig {};

// The target is passed on as written: "options" alone, or "options:" followed by one of the words
// tested above.
ipc::IpcRequest show(std::string target) {
    ipc::IpcRequest request;
    request.show = std::move(target);
    return request;
}

TEST_F(OptionsOpenAt, TheShowTargetOpensTheWindowAtItsPage) {
    auto app = make_app({}, system_clock(), true);
    // Set before the request, because the window's fields are filled from the settings at the
    // moment it opens. 50 is then capped to 32.
    app->settings.max_connections = 50;
    app->apply_request(show("options:connection"));
    ASSERT_TRUE(app->options);
    EXPECT_EQ(app->options->page, 4U);
    EXPECT_EQ(app->options->connections_text, "32");
    EXPECT_FALSE(app->options->to_front) << "a new window comes up in front by itself";
    // Drops the open window, so that the next request has to open a new one instead of acting on
    // this one.
    app->options.reset();
    app->apply_request(show("options"));
    ASSERT_TRUE(app->options) << "no word: General";
    EXPECT_EQ(app->options->page, 0U);
    app->options.reset();
    // The target's name must match in full; merely starting with "options" opens nothing.
    app->apply_request(show("optionsx:connection"));
    EXPECT_FALSE(app->options);
}

TEST_F(OptionsOpenAt, ARequestWhileOpenKeepsTheEditsAndReplacesTheSubWindowUnapplied) {
    auto app = make_app({}, system_clock(), true);
    app->settings.show_progress = false;
    app->apply_request(show("options:progress"));
    ASSERT_TRUE(app->options);
    // Still used after the second request, which therefore has to go on working with this open
    // state.
    OptionsState& state = *app->options;
    ASSERT_TRUE(state.sub_window && std::holds_alternative<ProgressEdit>(*state.sub_window));
    std::get<ProgressEdit>(*state.sub_window).show_progress = true;  // ticked, not OKed
    // Two kinds of edit have to survive: text in a box, which has not reached the working copy
    // yet, and a switch already changed in it.
    state.connections_text = "17";
    // Negated rather than set to a fixed value, so it differs from the settings whatever their
    // default is.
    state.working.confirm_delete = !app->settings.confirm_delete;

    app->apply_request(show("options:panels"));
    ASSERT_TRUE(app->options);
    EXPECT_EQ(&*app->options, &state);
    EXPECT_EQ(state.page, 0U);
    // A window that is already open may lie behind others, so it is asked to come forward. A newly
    // opened one needs no such request.
    EXPECT_TRUE(state.to_front);
    ASSERT_TRUE(state.sub_window && std::holds_alternative<PanelsEdit>(*state.sub_window));
    EXPECT_EQ(state.connections_text, "17");
    EXPECT_NE(state.working.confirm_delete, app->settings.confirm_delete);
    EXPECT_FALSE(state.working.show_progress) << "the progress editor went unapplied";
    // finish_options() turns the box's "17" into the number. The tick in the replaced progress
    // editor never reached the working copy, so show_progress stays off.
    apply_options_answer(*app, ApplyOptions{finish_options(state)});
    EXPECT_FALSE(app->settings.show_progress);
    EXPECT_EQ(app->settings.max_connections, 17U);
}

TEST_F(OptionsOpenAt, LearnedLimitsAreCopiedWhenTheWindowOpensOnly) {
    auto app = make_app({}, system_clock(), true);
    ASSERT_TRUE(app->download_shared);
    // A single refusal teaches nothing yet. The host gets a learned limit once strikes_for_limit
    // refusals are recorded, so the whole number is sent in one go.
    const auto teach = [&](std::string_view host, std::uint32_t limit) {
        for (std::uint32_t strike = 0; strike < engine::HostTable::strikes_for_limit; ++strike)
            app->download_shared->record_refusal(host, limit);
    };
    teach("first.example", 2);
    open_options_at(*app, "connection");
    ASSERT_TRUE(app->options);
    // A copy, not a reference: compared with itself, the list would look unchanged even after a
    // refresh.
    const auto first = app->options->learned_host_limits;
    ASSERT_EQ(first.size(), 1U);
    EXPECT_EQ(first[0].first, "first.example");
    // The table now knows two hosts, but the window is still open, so the request below must leave
    // its list at one.
    teach("second.example", 3);
    open_options_at(*app, "connection");
    EXPECT_EQ(app->options->learned_host_limits, first) << "never refreshed while it is open";
    apply_options_answer(*app, CloseOptions{});
    // Opening anew copies the table again, and now both hosts are listed.
    open_options(*app);
    EXPECT_EQ(app->options->learned_host_limits.size(), 2U);
}

}  // namespace
}  // namespace harvel::app::options
