// Click'n'Load in the App: each frame takes the listener's posts, allowed
// sites reach the link grabber with the window's attention asked, the
// prompt's answer is remembered in the settings, and applying the options
// starts and stops a real listener that curl posts to.

#include <gtest/gtest.h>

#include <algorithm>

#include "app/core/app.h"
#include "app/options/options_apply.h"
#include "app_rig.h"
#include "testing/program_output.h"

namespace harvel::app {
namespace {

using click_n_load_app = test::AppRig;

// A window that only records the viewport commands sent to it. Repaint requests are dropped
// because the tests call update themselves, one call for each frame.
class RecordingWindow final : public FrameContext {
public:
    void request_repaint_after(std::chrono::milliseconds) override {}
    void send_viewport_command(viewport::Command command) override { commands.push_back(command); }
    std::size_t attention_asked() const {
        return static_cast<std::size_t>(std::ranges::count(commands, viewport::Command(viewport::Attention{})));
    }
    std::vector<viewport::Command> commands;
};

void queue(App& app, std::optional<std::string> site, std::vector<std::string> links) {
    // Puts the post where the listener would leave it, so nothing reaches the grabber before the
    // next update. A failed ASSERT leaves only this helper, not the calling test.
    ASSERT_TRUE(queue_click_n_load_post(*app.click_n_load.incoming, {},
                                        cnl::Post{"", {}, std::move(links), std::move(site)}));
}

// The grabber may not exist before the first links arrive; that counts as zero.
std::size_t grabbed(const App& app) { return app.grabber ? app.grabber->links().size() : 0; }

TEST_F(click_n_load_app, AFramePutsAllowedPostsInTheGrabberAndAsksOnceForTheWindow) {
    auto window = std::make_shared<RecordingWindow>();
    // A clock moved by hand lets 30 seconds pass between the posts without waiting.
    auto clock = std::make_shared<test::ManualClock>();
    auto app = make_app({}, clock, true, window);
    app->settings.cnl_sites = {{"links.example", true}, {"blocked.example", false}};

    queue(*app, "links.example", {"https://links.example/a.zip", "https://links.example/b.zip"});
    queue(*app, "blocked.example", {"https://blocked.example/c.zip"});
    app->update({});
    // Three links were queued, two from the allowed site and one from the blocked one. ASSERT,
    // since the next line uses the grabber.
    ASSERT_EQ(grabbed(*app), 2u);
    EXPECT_TRUE(std::ranges::all_of(app->grabber->links(),
                                    [](const model::grabber::GrabberLink& link) { return link.no_look_up; }));
    EXPECT_EQ(window->attention_asked(), 1u);
    // Both sites already have an answer in the settings, so neither may raise a prompt.
    EXPECT_FALSE(app->click_n_load.prompt);

    clock->advance(std::chrono::seconds(30));
    queue(*app, "links.example", {"https://links.example/d.zip"});
    app->update({});
    // The later link joins the two already there, while the count of attention requests stays at
    // one.
    EXPECT_EQ(grabbed(*app), 3u);
    EXPECT_EQ(window->attention_asked(), 1u);
}

TEST_F(click_n_load_app, ThePromptsAnswerIsRememberedAndItsLinksGrabbed) {
    auto app = make_app({}, system_clock(), true, std::make_shared<RecordingWindow>());
    app->settings.cnl_sites = {{"links.example", false}, {"other.example", true}};
    queue(*app, "links.example", {"https://links.example/1", "https://links.example/2", "https://links.example/3"});
    queue(*app, std::nullopt, {"https://x.example/1"});
    // Known sites are told apart byte for byte.
    queue(*app, "Links.example", {"https://links.example/4"});
    app->update({});
    EXPECT_EQ(grabbed(*app), 0u);  // blocked
    ASSERT_TRUE(app->click_n_load.prompt);
    // Two optionals are nested: the outer one says a prompt is open, the inner one names its site
    // and is empty when the post gave none.
    EXPECT_EQ(*app->click_n_load.prompt, std::nullopt);

    app->list_changed = false;
    // Allowing grabs the one link of this post and moves on to the next waiting site. Without a
    // site's name there is nothing to store, so the list is not marked as changed.
    app->answer_click_n_load(PromptAnswer::allow);  // the unknown site: nothing remembered
    EXPECT_EQ(grabbed(*app), 1u);
    EXPECT_FALSE(app->list_changed);
    ASSERT_TRUE(app->click_n_load.prompt);
    EXPECT_EQ(*app->click_n_load.prompt, "Links.example");

    app->answer_click_n_load(PromptAnswer::block);
    EXPECT_TRUE(app->list_changed);
    // The blocked answer is added at the end under its exact spelling, next to the older
    // "links.example" entry rather than in place of it.
    EXPECT_EQ(app->settings.cnl_sites, (std::vector<model::NamedFlag>{
                                           {"links.example", false}, {"other.example", true}, {"Links.example", false}}));
    EXPECT_FALSE(app->click_n_load.prompt);
}

// curl's answer to a page's post from https://links.example, or its
// failure.
std::string posted(std::uint16_t port) {
    // --data-urlencode makes curl send a POST, and the Origin header is what names the site. The
    // time limit keeps a silent listener from holding the test.
    const auto run = testing::program_output({"curl", "--silent", "--show-error", "--max-time", "30", "-H",
                                              "Origin: https://links.example", "--data-urlencode",
                                              "urls=https://links.example/a.zip",
                                              "http://127.0.0.1:" + std::to_string(port) + "/flash/add"});
    if (!run) return run.error();
    // The exit code goes into the text so that callers can compare one string for both success and
    // a given failure.
    return run->exit_code == 0 ? run->output : "curl failed " + std::to_string(run->exit_code);
}

void apply_options(App& app, bool cnl_on) {
    options::open_options(app);
    // Starting from a copy of the current settings leaves cnl_on as the only difference in the
    // answer.
    model::Settings edited = app.settings;
    edited.cnl_on = cnl_on;
    options::apply_options_answer(app, options::ApplyOptions{std::move(edited)});
}

TEST_F(click_n_load_app, OptionsStartAndStopTheListenerAndAHeldPortSaysSo) {
    auto app = make_app({}, system_clock(), true, std::make_shared<RecordingWindow>());
    // Port 0 lets the system pick a free port, so the number actually used has to be read from the
    // running listener below.
    app->click_n_load.address.port(0);
    app->settings.cnl_sites = {{"links.example", true}};

    apply_options(*app, true);
    ASSERT_TRUE(app->click_n_load.listener);
    const std::uint16_t port = app->click_n_load.listener->address().port();
    EXPECT_EQ(app->settings.cnl_sites.size(), 1u);
    EXPECT_EQ(posted(port), "success\r\n");
    // curl already has its answer, but the link is grabbed only when a frame takes the post.
    app->update({});
    EXPECT_EQ(grabbed(*app), 1u);

    apply_options(*app, false);
    EXPECT_FALSE(app->click_n_load.listener);
    // Turning the feature off also forgets the remembered sites, whereas turning it on above kept
    // them.
    EXPECT_TRUE(app->settings.cnl_sites.empty());
    // The listener closes its socket on a job of its own.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Posts again until one is no longer answered with success, for at most 20 seconds. A single
    // try could still reach the old socket while it is being closed.
    std::string answer = posted(port);
    while (answer == "success\r\n" && std::chrono::steady_clock::now() < until) answer = posted(port);
    EXPECT_EQ(answer, "curl failed 7");  // connection refused

    // Held by another listener: the notice names the port.
    ClickNLoad holder([] {});
    // The second listener takes the very port the App has just given up, so the App's next start
    // is certain to collide. An empty result from the start means it is listening.
    holder.address.port(port);
    ASSERT_EQ(start_click_n_load(holder, true), std::nullopt);
    app->click_n_load.address.port(port);
    // Any earlier message is dropped, so the one checked below must come from this attempt.
    app->message.reset();
    apply_options(*app, true);
    EXPECT_FALSE(app->click_n_load.listener);
    ASSERT_TRUE(app->message);
    EXPECT_EQ(app->message->title, "Click'n'Load");
    EXPECT_EQ(app->message->text, "Click'n'Load can't start: another program is using port " + std::to_string(port) +
                                      ". Close it, then turn Click'n'Load off and on again in Options.");

    // Freed, the next OK with the box ticked listens again.
    start_click_n_load(holder, false);
    apply_options(*app, true);
    ASSERT_TRUE(app->click_n_load.listener);
    EXPECT_EQ(posted(port), "success\r\n");
}

TEST_F(click_n_load_app, TheWindowlessModeNeverListens) {
    model::store::LoadedList list;
    // The loaded settings ask for listening, so it must be the windowless mode, set by the false
    // argument below, that prevents it both at start and when options are applied.
    list.settings.cnl_on = true;
    auto app = make_app(std::move(list), system_clock(), false);
    EXPECT_FALSE(app->click_n_load.listener);
    apply_options(*app, true);
    EXPECT_FALSE(app->click_n_load.listener);
}

}  // namespace
}  // namespace harvel::app
