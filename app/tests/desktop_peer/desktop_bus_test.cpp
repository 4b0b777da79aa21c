// The look watch, "show in folder", turning off and the keep-awake
// inhibitor against stand-ins for the portal, the file manager and the
// login manager on a private bus, which also stands in for the system bus:
// nothing here reaches the computer's own login manager.

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "app/dialogs/completion_outcomes.h"
#include "app/launch/named_jobs.h"
#include "app/launch/request_worker.h"
#include "app/queues/queue_records.h"
#include "app/wake/keep_awake_control.h"
#include "app/watch/look_watches.h"
#include "app/watch/system_look_watch.h"
#include "model/notices/notice_list.h"
#include "platform/desktop/system_file_icon.h"
#include "platform/look/portal_look.h"
#include "platform/power/keep_awake.h"
#include "platform/power/shutdown_watch.h"
#include "testing/child_process.h"
#include "testing/temp_folder.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Reached only when something is wrong.
constexpr auto stand_in_limit = std::chrono::seconds(30);

class StandIn {
public:
    // `look`: the portal's accent and contrast keys, as the stand-in reads them.
    explicit StandIn(const char* mode = "calls", const std::string& look = "") : report_(folder_.path() / "report") {
        if (!look.empty()) std::ofstream(report_.string() + ".look") << look;
        auto child = testing::ChildProcess::spawn({HARVEL_SYSTEM_PYTHON, HARVEL_DESKTOP_STAND_IN, report_.string(), mode},
                                                  folder_.path() / "stand_in.log");
        if (child) child_.emplace(std::move(*child));
        until([this] { return fs::exists(report_.string() + ".ready") || !child_ || !child_->running(); });
    }
    bool started() const { return fs::exists(report_.string() + ".ready"); }
    std::string report() const { return fs::exists(report_) ? testing::read_file(report_) : ""; }
    // The report once it holds `line`, or as it is after the limit.
    std::string report_with(const std::string& line) const {
        // The newline is part of the search, so a line still being written doesn't count. `line`
        // may itself span several lines, as the shutdown test uses it. Nothing tells the caller
        // that the limit passed: the returned text has to be compared.
        until([&] { return report().find(line + "\n") != std::string::npos; });
        return report();
    }
    // Returns once the signal is sent, not once the look has changed, so callers wait for the
    // change afterwards. It dereferences `child_`, which is empty after a failed spawn.
    void flip_look() { ::kill(child_->pid(), SIGUSR1); }
    void change_look(const std::string& look) {
        std::ofstream(report_.string() + ".look") << look;
        ::kill(child_->pid(), SIGHUP);
    }
    // True reaches the report as "PrepareForShutdown 1", false, a shutdown called off, as
    // "PrepareForShutdown 0".
    void announce_shutdown(bool going_down) { ::kill(child_->pid(), going_down ? SIGUSR2 : SIGWINCH); }
    // A line of the test's own among the stand-in's.
    void note(const std::string& line) const { std::ofstream(report_, std::ios::app) << line << "\n"; }
    const fs::path& folder() const { return folder_.path(); }

    // Polls every 20 ms and checks first, so a condition that already holds costs no sleep. `done`
    // may do work of its own: the runner's test asks its wish inside it, which makes each poll a
    // frame.
    template <typename Done>
    static void until(Done done) {
        const auto limit = std::chrono::steady_clock::now() + stand_in_limit;
        while (!done() && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(20ms);
    }

private:
    // Declared first because `report_` is built from its path. Members go in reverse order, so the
    // child's handle is destroyed before the folder it writes to.
    testing::TempFolder folder_;
    fs::path report_;
    std::optional<testing::ChildProcess> child_;
};

TEST(SystemLookWatch, PublishesOnceForEachChangeAndNeverWithoutOne) {
    StandIn stand_in;
    ASSERT_TRUE(stand_in.started());
    platform::PortalLook portal;
    lookwatch::SystemLookCell cell;
    ASSERT_TRUE(lookwatch::system_look_cycle(cell, portal));
    // A cell that was never published to would be empty and fail here as well, so this also shows
    // that the first cycle published the plain look.
    EXPECT_EQ(cell.read(), platform::SystemLook{});
    ASSERT_TRUE(lookwatch::system_look_cycle(cell, portal));
    EXPECT_EQ(cell.generation(), 1u);  // the same look again is no publication

    stand_in.flip_look();
    EXPECT_TRUE(portal.wait_for_change(stand_in_limit));  // the signal ends the wait
    ASSERT_TRUE(lookwatch::system_look_cycle(cell, portal));
    EXPECT_EQ(cell.generation(), 2u);
    ASSERT_TRUE(cell.read());
    EXPECT_TRUE(cell.read()->apps_dark);
    EXPECT_EQ(cell.read()->accent, std::nullopt);
    EXPECT_EQ(cell.read()->high_contrast, std::nullopt);
}

TEST(SystemLookWatch, TheWatchingThreadPublishesAChangeAndEndsWhenStopped) {
    StandIn stand_in;
    ASSERT_TRUE(stand_in.started());
    // The program's look watch, on a thread of the test's.
    lookwatch::LookWatches watches;
    const auto& cell = watches.look;
    std::thread watch([&watches] { watches.run(); });
    // The first publication has to be seen before the flip. Were the look flipped earlier, the
    // thread could read the dark look first and generation 2 would never come.
    EXPECT_EQ(cell->wait_past(0, stand_in_limit), 1u);
    stand_in.flip_look();
    EXPECT_EQ(cell->wait_past(1, stand_in_limit), 2u);
    EXPECT_TRUE(cell->read()->apps_dark);
    // Stopped before the second flip, so that change must not be published. The join comes before
    // the last check: from then on the thread can't raise the generation any more, and 2 is final.
    watches.stop();
    stand_in.flip_look();
    watch.join();
    EXPECT_EQ(cell->generation(), 2u);
}

// The expected look of a desktop that gives an accent and nothing else. `fill` puts the same
// colour in every element of the accent, since the portal names just one.
platform::SystemLook with_accent(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    platform::SystemLook look;
    look.accent.emplace();
    look.accent->fill({.red = red, .green = green, .blue = blue});
    return look;
}

// Sets `contrast` and leaves `high_contrast` at its default, whichever of the two portal keys the
// contrast came from.
platform::SystemLook with_contrast() {
    platform::SystemLook look;
    look.contrast = true;
    return look;
}

TEST(PortalLook, ReadsTheAccentAndTheContrastKeysAndTheirAbsence) {
    struct Case {
        const char* look;
        platform::SystemLook expected;
    };
    // The portal gives channels from 0 to 1, which are scaled to 255 and rounded: 0.1647 * 255 =
    // 41.9985 becomes 42, where cutting off would give 41. One channel out of range, such as 1.5,
    // drops the whole accent. A contrast of 0 equals the default look, the same as no key at all.
    const Case cases[] = {
        {"{}", {}},
        {R"({"accent": [0.1647, 0.4784, 0.6902]})", with_accent(42, 122, 176)},
        {R"({"accent": [0, 0, 1]})", with_accent(0, 0, 255)},
        // Out of range: the desktop has no accent.
        {R"({"accent": [-1, -1, -1]})", {}},
        {R"({"accent": [0.5, 1.5, 0.5]})", {}},
        {R"({"contrast": 1})", with_contrast()},
        {R"({"contrast": 0})", {}},
        {R"({"high-contrast": true})", with_contrast()},
        {R"({"high-contrast": false})", {}},
        // The portal's own key decides where it is present.
        {R"({"contrast": 0, "high-contrast": true})", {}},
    };
    for (const auto& [look, expected] : cases) {
        StandIn stand_in("calls", look);
        ASSERT_TRUE(stand_in.started());
        platform::PortalLook portal;
        EXPECT_EQ(portal.read(), expected) << look;
    }
}

TEST(PortalLook, AChangeOfTheAccentOrTheContrastEndsTheWait) {
    StandIn stand_in;
    ASSERT_TRUE(stand_in.started());
    platform::PortalLook portal;
    EXPECT_EQ(portal.read(), platform::SystemLook{});
    // Each step replaces the whole look, so the last one also takes the accent away: its expected
    // look has contrast and no accent. The second step keeps the blue and adds contrast, so there
    // the contrast alone has to end the wait.
    const std::pair<const char*, platform::SystemLook> steps[] = {
        {R"({"accent": [0, 0, 1]})", with_accent(0, 0, 255)},
        {R"({"accent": [0, 0, 1], "contrast": 1})",
         [] {
             auto look = with_accent(0, 0, 255);
             look.contrast = true;
             return look;
         }()},
        {R"({"high-contrast": true})", with_contrast()},
    };
    for (const auto& [look, expected] : steps) {
        stand_in.change_look(look);
        EXPECT_TRUE(portal.wait_for_change(stand_in_limit)) << look;
        EXPECT_EQ(portal.read(), expected) << look;
    }
}

TEST(DesktopIconTheme, ThePortalsIconThemeIsWhereTheLookupStarts) {
    StandIn stand_in;
    ASSERT_TRUE(stand_in.started());
    EXPECT_EQ(platform::PortalLook().icon_theme(), "breeze");
    const std::string theme = platform::desktop_icon_theme();
    // An assertion, not an expectation: the lookup below starts from this theme, and its path
    // means nothing under another one.
    ASSERT_EQ(theme, "breeze");
    // The key comes from the name alone, as no x.zip is created here. The check needs the breeze
    // icons installed under /usr/share/icons.
    const auto zip = platform::system_icon_file(platform::file_icon_key("x.zip"), 32, theme);
    ASSERT_TRUE(zip);
    EXPECT_TRUE(zip->path.string().starts_with("/usr/share/icons/breeze/")) << zip->path;
}

TEST(ShowInFolder, TheFileManagerGetsTheFileAsAnEncodedAddress) {
    StandIn stand_in;
    ASSERT_TRUE(stand_in.started());
    // A name with characters that mean something in an address: the space becomes %20, "#" becomes
    // %23 and "%" itself %25, so "a b#%.zip" is sent as "a%20b%23%25.zip". The folder's path is
    // put into the expected line as it is, so it must hold no such characters.
    const fs::path file = stand_in.folder() / "a b#%.zip";
    testing::write_file(file, "x");
    launch::show_in_folder(file);
    const std::string expected = "ShowItems file://" + stand_in.folder().string() + "/a%20b%23%25.zip []";
    EXPECT_NE(stand_in.report_with(expected).find(expected), std::string::npos) << stand_in.report();

    // The notice list is shared by the whole process, so what earlier work left there is taken out
    // first.
    model::take_notices();
    // The flag says the file was dragged away. Then the file manager isn't asked: the notice is
    // raised before the call returns, and the report never names the file.
    launch::show_in_folder_job_work(stand_in.folder() / "dragged.zip", true);
    EXPECT_EQ(model::take_notices(),
              (std::vector<model::Notice>{
                  {"Open folder", "dragged.zip was moved elsewhere by dragging it out of Download complete, and Harvel "
                                  "couldn't learn where. Look for it where you dropped it."}}));
    EXPECT_EQ(stand_in.report().find("dragged.zip"), std::string::npos);
}

TEST(TurnOff, EachActionAsksTheLoginManagerWithoutInteraction) {
    StandIn stand_in;
    ASSERT_TRUE(stand_in.started());
    model::take_notices();
    for (const auto action : {platform::TurnOff::power_off, platform::TurnOff::hibernate, platform::TurnOff::suspend})
        launch::turn_off_work(action);
    // Read without a wait: `turn_off_work` returns only after the login manager has the call. The
    // three lines stand in the order asked, and interactive=False means logind may not put up a
    // password question.
    EXPECT_EQ(stand_in.report(),
              "PowerOff interactive=False\nHibernate interactive=False\nSuspend interactive=False\n");
    EXPECT_TRUE(model::take_notices().empty());
}

TEST(TurnOff, ARefusalIsTheNoticeInTheLoginManagersWords) {
    StandIn stand_in("refuse");
    ASSERT_TRUE(stand_in.started());
    model::take_notices();
    launch::turn_off_work(platform::TurnOff::power_off);
    EXPECT_EQ(model::take_notices(),
              (std::vector<model::Notice>{{"Turn off computer", "The computer could not be turned off: Access denied"}}));
}

// The countdown's answers: only its end turns the computer off, once;
// calling it off asks nothing; a refusal is the notice.
TEST(TurnOff, TheCountdownTurnsOffOnceAtItsEndAndNeverWhenCalledOff) {
    StandIn stand_in;
    ASSERT_TRUE(stand_in.started());
    const TurnOffCountdown counting{std::chrono::steady_clock::now() + 30s, false, model::TurnOff::ShutDown};
    // Each answer works on a fresh copy of `counting`. An open dialog leaves the countdown
    // running, and closing it empties the optional without asking the login manager.
    for (const auto answer : {DialogAnswer::open, DialogAnswer::closed}) {
        std::optional<TurnOffCountdown> countdown = counting;
        apply_turn_off_answer(countdown, answer);
        EXPECT_EQ(countdown.has_value(), answer == DialogAnswer::open);
    }
    std::optional<TurnOffCountdown> ending = counting;
    apply_turn_off_answer(ending, DialogAnswer::chosen);
    EXPECT_FALSE(ending);
    apply_turn_off_answer(ending, DialogAnswer::chosen);  // nothing left to end
    // One PowerOff line stands for four answers: open, closed and the second `chosen` on an
    // emptied countdown added none.
    EXPECT_EQ(stand_in.report_with("PowerOff interactive=False"), "PowerOff interactive=False\n");
}

TEST(TurnOff, ACountdownsRefusalBecomesTheNotice) {
    StandIn stand_in("refuse");
    ASSERT_TRUE(stand_in.started());
    model::take_notices();
    std::optional<TurnOffCountdown> ending{{std::chrono::steady_clock::now(), true, model::TurnOff::Sleep}};
    apply_turn_off_answer(ending, DialogAnswer::chosen);
    std::vector<model::Notice> notices;
    const auto give_up = std::chrono::steady_clock::now() + stand_in_limit;
    // The refusal arrives from background work, so it is polled for. `take_notices` empties the
    // list as it reads, so the loop has to keep the first batch that isn't empty.
    while (notices.empty() && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(10ms);
        notices = model::take_notices();
    }
    // The countdown was for sleep, yet the words are those of a refused power-off: the notice
    // doesn't depend on the action.
    EXPECT_EQ(notices, (std::vector<model::Notice>{{"Turn off computer", "The computer could not be turned off: Access denied"}}));
}

TEST(KeepAwake, OneInhibitorAtATimeEachWithItsReason) {
    StandIn stand_in;
    ASSERT_TRUE(stand_in.started());
    // The inhibitor the program's controller asks, on a worker of its own.
    const wake::WakeController controller = wake::logind_controller();
    auto line = wake::start_request_worker(*controller.power_fn, launch::start_detached_thread);
    ASSERT_TRUE(line);
    // Sends one request and blocks until its answer, so requests never overlap here. The number
    // comes back in the answer, which ties the two together.
    const auto ask = [&](std::optional<std::string> reason, std::uint64_t number) {
        EXPECT_TRUE(line->requests.send(wake::PowerRequest{.reason = std::move(reason), .number = number}));
        return line->answers.receive();
    };
    EXPECT_EQ(ask("Harvel is downloading", 1), (wake::PowerAnswer{.number = 1, .yes = true}));
    EXPECT_EQ(ask("Harvel is downloading", 2), (wake::PowerAnswer{.number = 2, .yes = true}));
    // The fields are those of logind's Inhibit: what is held, who holds it, the reason and the
    // mode. Request 2 repeats the reason of request 1, so it is answered yes from the inhibitor
    // already held and adds no second line.
    const std::string first = "Inhibit sleep:idle Harvel [Harvel is downloading] block\n";
    EXPECT_EQ(stand_in.report(), first);
    // A new reason: the old descriptor is closed before the new Inhibit.
    EXPECT_EQ(ask("Harvel is running the queue \"Night\"", 3), (wake::PowerAnswer{.number = 3, .yes = true}));
    const std::string second = first + "released Harvel is downloading\n" +
                               "Inhibit sleep:idle Harvel [Harvel is running the queue \"Night\"] block\n";
    EXPECT_EQ(stand_in.report_with("Inhibit sleep:idle Harvel [Harvel is running the queue \"Night\"] block"),
              second);
    EXPECT_EQ(ask(std::nullopt, 4), (wake::PowerAnswer{.number = 4, .yes = true}));
    EXPECT_EQ(stand_in.report_with("released Harvel is running the queue \"Night\""),
              second + "released Harvel is running the queue \"Night\"\n");
}

// The queue runner's wishes, asked every frame, reach the login manager as
// one inhibitor while downloads run, the queue's when a waking queue runs,
// and none after.
TEST(KeepAwake, TheRunnersWishesHoldOneInhibitorWhileDownloadsRun) {
    StandIn stand_in;
    ASSERT_TRUE(stand_in.started());
    OffWindowWork work;
    // Repeats the wish every 20 ms, as the window's frames would, until the report shows its
    // effect.
    const auto frames_until = [&](const KeepAwake& wish, const std::string& line) {
        StandIn::until([&] {
            work.keep_awake(wish);
            return stand_in.report().find(line + "\n") != std::string::npos;
        });
    };
    const std::string held = "Inhibit sleep:idle Harvel [Harvel is downloading] block";
    frames_until({KeepAwake::Reason::Downloading, ""}, held);
    // More frames with an unchanged wish must add nothing: a second Inhibit line would break the
    // exact comparison at the end.
    for (int frame = 0; frame < 5; ++frame) work.keep_awake({KeepAwake::Reason::Downloading, ""});
    const std::string queue = "Inhibit sleep:idle Harvel [Harvel is running the queue \"Night\"] block";
    frames_until({KeepAwake::Reason::Queue, "Night"}, queue);
    frames_until(KeepAwake{}, "released Harvel is running the queue \"Night\"");
    for (int frame = 0; frame < 5; ++frame) work.keep_awake(KeepAwake{});
    // Time for a stray late line to arrive, since no expected line is left to wait for.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(stand_in.report(), held + "\nreleased Harvel is downloading\n" + queue +
                                     "\nreleased Harvel is running the queue \"Night\"\n");
}

// Without logind's consent every attempt fails alike: logged once.
TEST(KeepAwake, ARefusedInhibitorIsLoggedOnce) {
    StandIn stand_in("refuse-inhibit");
    ASSERT_TRUE(stand_in.started());
    ::testing::internal::CaptureStderr();
    platform::KeepAwake job;
    // Asked directly, without a worker. A refusal isn't remembered as the answer: the three
    // attempts make three Inhibit calls, and only the log line is held back after the first.
    for (int attempt = 0; attempt < 3; ++attempt) EXPECT_FALSE(job.answer("Harvel is downloading"));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(stand_in.report(), std::string("Inhibit sleep:idle Harvel [Harvel is downloading] block\n"
                                     "Inhibit sleep:idle Harvel [Harvel is downloading] block\n"
                                     "Inhibit sleep:idle Harvel [Harvel is downloading] block\n"));
    std::size_t lines = 0;
    // Counts the message by searching on from one past the last match, and `npos` ends the loop.
    for (auto at = err.find("wake: logind Inhibit failed: Access denied"); at != std::string::npos;
         at = err.find("wake: logind Inhibit failed: Access denied", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << err;
}

// Closing while logind has not answered the hold waits one second, no more.
TEST(KeepAwake, ClosingWaitsOneSecondForASilentLoginManager) {
    StandIn stand_in("silent-inhibit");
    ASSERT_TRUE(stand_in.started());
    auto work = std::make_unique<OffWindowWork>();
    work->keep_awake({KeepAwake::Reason::Downloading, ""});
    // The call has to be with the login manager before the release, or there would be no
    // unanswered request to wait for.
    stand_in.report_with("Inhibit sleep:idle Harvel [Harvel is downloading] block");
    const auto before = std::chrono::steady_clock::now();
    work->release_hold();
    const auto waited = std::chrono::steady_clock::now() - before;
    // The lower bound shows that the release did wait for an answer; the upper one leaves two
    // seconds for a slow machine.
    EXPECT_GE(waited, 1s);
    EXPECT_LT(waited, 3s);
}

// The shutdown is held back while the list is saved, and only until then;
// a shutdown called off holds the next one back again.
TEST(SessionEnd, AShutdownWaitsForTheSaveAndNoLonger) {
    StandIn stand_in;
    ASSERT_TRUE(stand_in.started());
    // In delay mode logind holds the shutdown back until the descriptor is closed or its own time
    // limit passes; a block would refuse it instead.
    const std::string delay = "Inhibit shutdown Harvel [saving the download list] delay";
    std::atomic<int> saves{0};
    {
        auto watch = platform::ShutdownWatch::start([&] {
            stand_in.note("saved");
            ++saves;
        });
        ASSERT_TRUE(watch) << watch.error();
        // Read at once, so the hold must be in place when `start` returns. A shutdown announced
        // right afterwards is then held back already.
        EXPECT_EQ(stand_in.report(), delay + "\n");
        stand_in.announce_shutdown(true);
        EXPECT_EQ(stand_in.report_with("released saving the download list"),
                  delay + "\nPrepareForShutdown 1\nsaved\nreleased saving the download list\n");
        stand_in.announce_shutdown(false);
        // Waits until the new hold is taken, so the end of the scope has something to release.
        stand_in.report_with("PrepareForShutdown 0\n" + delay);
    }
    EXPECT_EQ(stand_in.report_with("released saving the download list\nPrepareForShutdown 0\n" + delay +
                                   "\nreleased saving the download list"),
              delay + "\nPrepareForShutdown 1\nsaved\nreleased saving the download list\nPrepareForShutdown 0\n" +
                  delay + "\nreleased saving the download list\n");
    // Ending the watch released the second hold without a save: the callback belongs to an
    // announced shutdown, not to the watch's end.
    EXPECT_EQ(saves.load(), 1);
}

}  // namespace
}  // namespace harvel::app

int main(int argc, char** argv) {
    // The private bus of dbus-run-session stands in for the system bus too;
    // without one, nothing here may run.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // An empty address counts as none. The check comes before any test starts, and the status 1
    // makes such a run fail rather than pass with nothing tested.
    if (bus == nullptr || *bus == '\0') {
        std::fprintf(stderr, "run under dbus-run-session: no private bus\n");
        return 1;
    }
    ::setenv("QRV_SYSTEM_BUS", bus, 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
