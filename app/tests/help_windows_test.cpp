// The Help windows' App side: what the update window offers for each
// answer, the slot's answer taking over, the App's own check at start
// (made only with checks on, its time stored) opening the window only for
// a newer release, and Tell a friend's copy
// and mail against a stand-in xdg-open and a busy clipboard.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "app/core/app.h"
#include "app/headless/build_info.h"
#include "app/help/help_windows.h"
#include "app/help/mail_link.h"
#include "app/help/update_opening.h"
#include "app/tests/stand_in_opener.h"
#include "engine/async/runtime.h"
#include "i18n/tr.h"
#include "ipc/request_channel.h"
#include "platform/clipboard/clipboard.h"
#include "testing/temp_folder.h"

namespace harvel::app::help {
namespace {

using namespace std::chrono_literals;

// Only the version varies, so two offers made with the same version compare equal. The asset list
// starts empty; a test that needs assets adds them.
UpdateOffer release(std::string version) {
    return {.version = std::move(version), .date = "2027-01-02", .notes = "# New", .page = "https://h.test/r"};
}

TEST(UpdateWindowOffer, EachAnswerHasItsButtons) {
    using enum TaskPhase;
    struct Case {
        UpdateCheck check;
        bool package_manager;
        bool asset;
        TaskPhase phase;
        UpdateButtons buttons;
    };
    // The release rows show which fact wins. With no asset the offer is a download; with one it is
    // an update in place; under a package manager there is no action even though an asset exists.
    // Once a task is downloading or installing, "&Later" turns into "&Cancel".
    const Case cases[] = {
        {Checking{}, false, false, none, {UpdateAction::none, "&OK", true, true, true}},
        {UpToDate{}, false, false, none, {UpdateAction::none, "&OK", true, true, true}},
        {CheckFailed{"no network"}, false, false, none, {UpdateAction::retry, "&OK", false, true, true}},
        {release("9.0.0"), false, false, none, {UpdateAction::download, "&Later", false, true, true}},
        {release("9.0.0"), true, true, none, {UpdateAction::none, "&OK", false, true, true}},
        {release("9.0.0"), false, true, none, {UpdateAction::update_now, "&Later", false, true, true}},
        {release("9.0.0"), false, true, downloading, {UpdateAction::update_now, "&Cancel", false, false, true}},
        {release("9.0.0"), false, true, installing, {UpdateAction::update_now, "&Cancel", false, false, false}},
    };
    // The index printed on failure names only the kind of answer, so all the release rows print
    // the same number.
    for (const Case& c : cases)
        EXPECT_EQ(update_buttons(c.check, c.package_manager, c.asset, c.phase), c.buttons) << c.check.index();
}

// The same call, chosen_asset with 7, is made before and after the failure. First it gives the
// archive, then nothing, and without an asset update_buttons offers the download, as the table
// above shows.
TEST(UpdateWindowOffer, AFailedUpdateOffersThePageInstead) {
    UpdateOffer offer = release("9.0.0");
    // The checksum list and its signature stand before the archive, so picking simply the first
    // asset would fail the test.
    for (std::string name : {"SHA256SUMS.txt", "SHA256SUMS.txt.sig", "Harvel-9.0.0-linux-x86_64.tar.gz"})
        offer.assets.push_back({name, "https://h.test/" + name});
    UpdateWindow window{.install_status = NoInstall{}, .check = offer, .pending = nullptr, .task = std::nullopt};
    EXPECT_EQ(chosen_asset(window, 7), "Harvel-9.0.0-linux-x86_64.tar.gz");
    EXPECT_EQ(chosen_asset(window, 8), std::nullopt);
    window.install_status = InstallFailed{"disk: full"};
    EXPECT_EQ(chosen_asset(window, 7), std::nullopt);
    EXPECT_FALSE(take_install_outcome(window)) << "no task, no outcome";
}

TEST(UpdateWindowOffer, TheSlotsAnswerReplacesTheShownOneOnce) {
    struct Case {
        UpdateCheckAnswer answer;
        UpdateCheck shown;
    };
    // An error keeps its text and becomes CheckFailed. A release with the running version becomes
    // UpToDate, while a newer one is shown unchanged.
    const Case cases[] = {
        {std::unexpected(std::string("managed elsewhere")), CheckFailed{"managed elsewhere"}},
        {release("9.0.0"), release("9.0.0")},
        {release(std::string(program_version)), UpToDate{}},
    };
    for (const Case& c : cases) {
        UpdateWindow window{.check = Checking{}, .pending = ResultSlot<UpdateCheckAnswer>::make_empty()};
        // Taking from a slot that is still empty must change nothing: the window keeps Checking
        // and also keeps the slot, which the fill below needs.
        take_check_answer(window, program_version);
        EXPECT_EQ(window.check, UpdateCheck(Checking{})) << "no answer yet";
        ASSERT_TRUE(window.pending);
        window.pending->fill(c.answer);
        take_check_answer(window, program_version);
        EXPECT_EQ(window.check, c.shown);
        // With the slot gone, a later call has no answer left to take a second time.
        EXPECT_FALSE(window.pending) << "the slot is let go";
    }
}

// Gives each test a window-less App of its own. Members are destroyed in reverse order, so the App
// goes first, while the runtime it runs on and the folder holding its list still exist.
class HelpAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto [sender, receiver] = ipc::make_request_channel();
        AppLinks links{runtime.executor(), std::make_shared<HeadlessContext>(), std::move(receiver)};
        links.has_window = false;
        // The list lives in the temporary folder, so a test run does not touch the user's own
        // downloads.
        links.list_path = folder.path() / "downloads.json";
        app = App::create(std::move(links), {});
    }
    harvel::testing::TempFolder folder;
    engine::Runtime runtime{1};
    std::unique_ptr<App> app;
};

TEST_F(HelpAppTest, TheChecksOwnAnswerAtStartOpensTheWindowOnlyForANewerRelease) {
    app->settings.update_check = true;
    StartCheck check;
    check.started_known = true;
    check.times.started = app->clock->local_now_secs() - 10;
    check.times.checked_this_run = true;  // the first check is made: only its answer is looked at
    check.times.last_checked = app->clock->local_now_secs();
    app->settings.update_checked = check.times.last_checked;
    // The newer release comes last, so the window examined after the loop must show that answer
    // and not one of the earlier two.
    for (const UpdateCheckAnswer& answer :
         {UpdateCheckAnswer(std::unexpected(std::string("managed elsewhere"))),
          UpdateCheckAnswer(release(std::string(program_version))), UpdateCheckAnswer(release("9.0.0"))}) {
        // Each pass needs a new slot, because the stage lets go of the one it has read. It is
        // filled before the call, so a single stage call takes the answer.
        check.slot = ResultSlot<UpdateCheckAnswer>::make_empty();
        check.slot->fill(answer);
        update_check_stage(*app, check);
        EXPECT_FALSE(check.slot);
    }
    ASSERT_TRUE(app->help_windows.updates);
    EXPECT_EQ(app->help_windows.updates->check, UpdateCheck(release("9.0.0")));
    // The window opens with the answer already in place, so it has no check of its own to wait
    // for.
    EXPECT_FALSE(app->help_windows.updates->pending);
}

TEST_F(HelpAppTest, TheFirstCheckAfterStartStoresItsTime) {
    app->settings.update_check = false;
    app->settings.update_checked = 0;
    // Cleared first, so that finding it set later can only come from the stage storing the check's
    // time.
    app->list_changed = false;
    StartCheck check;
    check.started_known = true;
    check.times.started = app->clock->local_now_secs() - 10;
    update_check_stage(*app, check);
    EXPECT_FALSE(check.times.checked_this_run) << "checks are off";
    EXPECT_FALSE(app->list_changed);

    app->settings.update_check = true;
    // Whether a build checks at start is fixed when it is made, so the test covers both kinds and
    // ends here for one that does not.
    if (!checks_own_updates()) {
        // A build without the makers' release key checks nothing at start.
        update_check_stage(*app, check);
        EXPECT_FALSE(check.times.checked_this_run);
        EXPECT_FALSE(check.slot);
        EXPECT_FALSE(app->list_changed);
        return;
    }
    update_check_stage(*app, check);
    EXPECT_TRUE(check.times.checked_this_run);
    // The time is compared as a lower bound because the clock may move on between `started` and
    // the check.
    EXPECT_GE(app->settings.update_checked, check.times.started);
    EXPECT_TRUE(app->list_changed);
    // This build's answer (a failure, which opens no window) may already
    // have been taken by that same frame.
    for (auto until = std::chrono::steady_clock::now() + 30s; check.slot && std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(10ms);
        update_check_stage(*app, check);
    }
    EXPECT_FALSE(check.slot);
    EXPECT_FALSE(app->help_windows.updates);
}

// Holds the clipboard's guard on a thread of its own until released.
class HeldClipboard {
public:
    // The promise moves into the thread, which fulfils it only once it has the guard. The lambda
    // is mutable because set_value changes the promise it captured.
    HeldClipboard()
        : holder_([this, taken = std::move(taken_)]() mutable {
              const auto guard = platform::clipboard::lock();
              taken.set_value();
              release_.get_future().wait();
          }) {
        // Without this wait the constructor could return before the guard is taken, and a test
        // would find the clipboard free.
        taken_future_.wait();
    }
    ~HeldClipboard() {
        // The release must come before the join: the thread waits for it, so joining first would
        // never return.
        release_.set_value();
        holder_.join();
    }

private:
    // The order of these members matters. The future has to be taken from `taken_` before the
    // promise is moved away, and `holder_` comes last because its thread uses `release_` as soon
    // as it starts.
    std::promise<void> taken_;
    std::future<void> taken_future_ = taken_.get_future();
    std::promise<void> release_;
    std::thread holder_;
};

// Polls as the window's frames would until the answer is taken or 30 seconds pass, then returns
// the status as it stands. Call send_by_mail first: with no mail asked for, the loop does not run
// and the old status comes back.
TellFriendStatus mail_answer(HelpWindows& windows, std::string_view message) {
    for (auto until = std::chrono::steady_clock::now() + 30s;
         windows.mail_asked && std::chrono::steady_clock::now() < until;) {
        take_mail_answer(windows, message);
        std::this_thread::sleep_for(10ms);
    }
    return windows.tell_friend_status;
}

TEST(TellFriend, EmailHandsTheEncodedLinkToTheOpener) {
    launch::StandInOpener opener;
    HelpWindows windows;
    const std::string message = tell_friend_message();
    // No frame needs waking here, since mail_answer polls for the result, so the wake function is
    // empty.
    send_by_mail(windows, message, WakeFunction(nullptr));
    const auto calls = opener.calls(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::vector<std::string>{"mailto:?subject=Harvel&body=" + mail_link_encode(message)});
    EXPECT_EQ(mail_answer(windows, message), TellFriendStatus{}) << "the mail program opened: no status";
}

TEST(TellFriend, ABusyClipboardSaysSoForCopyAndForAMissingMailProgram) {
    launch::StandInOpener opener;
    testing::write_file(opener.folder() / "xdg-open", "#!/bin/sh\nexit 4\n");
    HelpWindows windows;
    const std::string message = tell_friend_message();
    // Stays in scope to the end of the test, so the clipboard is busy for the copy and still busy
    // when the mail's failure is taken.
    HeldClipboard held;
    copy_message(windows, message);
    EXPECT_EQ(windows.tell_friend_status,
              (TellFriendStatus{TellFriendStatus::Kind::failure, std::string(clipboard_busy_text)}));
    send_by_mail(windows, message, WakeFunction(nullptr));
    // The mail's failure must replace the busy text left by the copy above.
    EXPECT_EQ(mail_answer(windows, message),
              (TellFriendStatus{TellFriendStatus::Kind::failure, std::string(no_mail_text)}));
}

}  // namespace
}  // namespace harvel::app::help
