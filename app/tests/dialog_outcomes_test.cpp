// The App's small dialogs without a window: notices that background work
// pushes between two frames (each shown in turn, none only logged), a
// list that can't be saved on a full disk becoming the notice "Harvel",
// the notice and the download-limit notice emptied when they close, and
// the result maps the properties and checksum windows fill.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <thread>
#include <vector>

#include "app/core/app.h"
#include "app/dialogs/batch_clipboard_answer.h"
#include "app/dialogs/dialog_outcomes.h"
#include "app/tests/app_rig.h"
#include "model/notices/notice_list.h"
#include "testing/tiny_disk.h"

namespace harvel::app {
namespace {

using test::AppRig;
using test::LogLines;

class DialogOutcomes : public AppRig {};

TEST_F(DialogOutcomes, NoticesPushedBetweenFramesAreShownOneAfterAnother) {
    auto app = make_app({}, system_clock(), true);
    app->windowless = false;
    std::vector<std::thread> pushers;
    for (int i = 0; i < 8; ++i) {
        pushers.emplace_back([i] { model::push_notice("Open", "file " + std::to_string(i) + " is missing"); });
    }
    // With the threads joined, the eight notices are waiting before the single frame below, which
    // has to collect them all.
    for (auto& pusher : pushers) pusher.join();
    app->run_command();
    // A set, because the threads push in no fixed order. The texts differ by their number, so
    // eight entries mean that none was lost.
    std::set<std::string> shown;
    while (app->message) {
        EXPECT_EQ(app->message->title, "Open");
        shown.insert(app->message->text.value_or(""));
        // Closing brings up the next waiting notice, so the loop ends when none is left.
        apply_notice_answer(*app, DialogAnswer::closed);
    }
    EXPECT_EQ(shown.size(), 8U) << "every notice is shown, none only logged";
}

TEST_F(DialogOutcomes, ClosingANoticeShowsTheNextInTheOrderRaised) {
    auto app = make_app();
    app->windowless = false;
    app->message = Notice{"Open", std::string("first")};
    app->limit_notice = "line one\nline two";
    // The answer `open` means the dialog is still on the screen, so both texts must survive it.
    apply_notice_answer(*app, DialogAnswer::open);
    apply_limit_notice_answer(*app, DialogAnswer::open);
    EXPECT_TRUE(app->message);
    EXPECT_TRUE(app->limit_notice);
    app->push_notice("Harvel", std::string("second"));
    app->push_notice("Harvel", std::string("third"));
    EXPECT_EQ(app->message->text, "first") << "a shown notice stays until it is closed";
    for (const char* next : {"second", "third"}) {
        apply_notice_answer(*app, DialogAnswer::closed);
        ASSERT_TRUE(app->message);
        EXPECT_EQ(app->message->text, next);
    }
    // The third close finds nothing waiting and empties the message. The limit notice is a field
    // of its own: closing the other notices left it alone, and it needs its own answer.
    apply_notice_answer(*app, DialogAnswer::closed);
    apply_limit_notice_answer(*app, DialogAnswer::closed);
    EXPECT_FALSE(app->message);
    EXPECT_FALSE(app->limit_notice);
}

// An archive whose extraction failed twice, then worked: the newer
// outcome takes the place of the one shown and of the one waiting, so
// no outdated failure comes after the success; other notices keep their turn.
TEST_F(DialogOutcomes, ANoticeAboutTheSameThingReplacesTheShownAndTheWaitingOne) {
    auto app = make_app();
    app->windowless = false;
    // The last argument is what the notice is about. It decides the replacement, not the title:
    // "extract:1" later changes from a failure to "Archive extracted" in the same place, while
    // "extract:2" has the same title and still queues as a notice of its own.
    app->push_notice("Extraction failed", std::string("a part is missing"), std::nullopt, "extract:1");
    app->push_notice("Open", std::string("file is missing"));
    app->push_notice("Extraction failed", std::string("a part is missing again"), std::nullopt, "extract:1");
    ASSERT_TRUE(app->message);
    EXPECT_EQ(app->message->text, "a part is missing again");
    app->push_notice("Extraction failed", std::string("another archive"), std::nullopt, "extract:2");
    app->push_notice("Archive extracted", std::string("1 file"), std::nullopt, "extract:1");
    std::vector<std::string> shown;
    while (app->message) {
        shown.push_back(app->message->text.value_or(""));
        apply_notice_answer(*app, DialogAnswer::closed);
    }
    // The success took the first place, where the failure of "extract:1" was shown. "file is
    // missing" came second and "another archive" third, so replacing a notice doesn't move the
    // others.
    EXPECT_EQ(shown, (std::vector<std::string>{"1 file", "file is missing", "another archive"}));
}

TEST(DialogResultMaps, ResultsPutFromManyThreadsAreTakenOnceAndTheNewestOfADownloadWins) {
    ChecksumResults results;
    std::vector<std::thread> windows;
    for (std::uint8_t i = 0; i < 8; ++i) {
        // `i` is copied, as the loop goes on while the thread runs. `results` is shared by the
        // eight threads without a lock here, so `put` has to do its own locking.
        windows.emplace_back([&results, i] {
            results.put(i % 4, engine::Hash{.algo = engine::HashAlgo::Md5, .value = {i}});
        });
    }
    for (auto& window : windows) window.join();
    const auto taken = results.take_all();
    EXPECT_EQ(taken.size(), 4U);
    // Two threads write to each id, for example 1 and 5 to id 1, and either may come last. So only
    // the remainder is checked: 5 % 4 = 1 fits id 1, while a value under the wrong id would not.
    for (const auto& [id, hash] : taken) EXPECT_EQ(hash.value.front() % 4, id);
    EXPECT_TRUE(results.take_all().empty()) << "each result is applied once";
}

TEST(DialogOutcomesOnAFullDisk, AListThatCannotBeSavedBecomesTheNoticeHarvel) {
    // Mounted before any thread starts: the mount namespace is this process's.
    auto disk = harvel::testing::TinyDisk::mount(64 * 1024);
    // Where such a disk can't be mounted the test is skipped with the reason, not failed.
    if (!disk) GTEST_SKIP() << disk.error();
    {
        std::ofstream filler(disk->path() / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        // Writes blocks of 4096 bytes until one fails: 64 KiB hold 16 of them at most, so the loop
        // is short. The file stays, which leaves the list no room.
        while (filler.write(block.data(), block.size())) {}
    }
    // Declared before the app, as the disk is, so both outlive it: the app runs its work on this
    // runtime and saves to that disk.
    engine::Runtime runtime(1);
    auto [sender, receiver] = ipc::make_request_channel();
    AppLinks links{runtime.executor(), std::make_shared<HeadlessContext>(), std::move(receiver)};
    links.has_window = true;
    links.list_path = disk->path() / "downloads.json";
    auto app = App::create(std::move(links), {});
    app->windowless = false;
    // Marks the list as needing a save. The frames below start it and bring its failure back,
    // which can take several, so they run until the notice is there or 30 s have passed.
    app->list_changed = true;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!app->message && std::chrono::steady_clock::now() < give_up) {
        app->run_command();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(app->message);
    EXPECT_EQ(app->message->title, "Harvel");
    // Only the start is compared, as what follows the colon is the reason for the failure.
    EXPECT_TRUE(app->message->text->starts_with("The download list could not be saved: ")) << *app->message->text;
    apply_notice_answer(*app, DialogAnswer::closed);
    EXPECT_FALSE(app->message);
}

}  // namespace
}  // namespace harvel::app

namespace harvel::app {
namespace {

class BatchClipboardAnswer : public test::AppRig {};

TEST_F(BatchClipboardAnswer, NothingToDownloadIsANoticeAndWhatWouldBeAddedIsLogged) {
    struct Case {
        // Empty when the clipboard has no text at all, which must read the same to the user as
        // text of blanks only.
        std::optional<std::string> text;
        std::optional<std::string> notice;  // its start
        std::string log;
        bool grabbed = false;  // the links go to the grabber, whose window is not in this build
    };
    // The cases go from nothing to several links. One link with digits becomes a pattern, a07.zip
    // giving a*.zip, and raises no notice. Two links of different kinds, http and ftp, count as 2
    // and go to the grabber.
    const Case cases[] = {
        {std::nullopt, "The clipboard holds no text.", "info add batch download from clipboard: nothing to download"},
        {"  \n ", "The clipboard holds no text.", "info add batch download from clipboard: nothing to download"},
        {"no links here", "No download links were found in the clipboard.",
         "info add batch download from clipboard: nothing to download"},
        {"http://h.example/a07.zip", std::nullopt,
         "info add batch download from clipboard: the pattern http://h.example/a*.zip"},
        {"http://h.example/a.zip ftp://h.example/b.zip", std::nullopt,
         "info add batch download from clipboard: 2 links", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.value_or("(no text)"));
        // A new app for each case, so a notice from the one before can't satisfy or spoil the
        // checks. The log is watched from before the call, since the line is written during it.
        auto app = make_app();
        test::LogLines lines;
        apply_batch_clipboard_text(*app, c.text);
        EXPECT_TRUE(lines.has(c.log));
        if (c.notice) {
            ASSERT_TRUE(app->message);
            EXPECT_EQ(app->message->title, "Add batch download from clipboard");
            // `rfind` with position 0 can match only at the very start, so this tests how the text
            // begins.
            EXPECT_EQ(app->message->text.value_or("").rfind(*c.notice, 0), 0u);
        } else if (c.grabbed) {
            ASSERT_TRUE(app->message);
            EXPECT_EQ(app->message->title, "Link grabber");
        } else {
            EXPECT_FALSE(app->message);
        }
    }
}

}  // namespace
}  // namespace harvel::app
