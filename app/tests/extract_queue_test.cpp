// The extraction queue's decisions without a thread: which finished
// downloads become a job and when, one job at a time, the outcome's lines
// on volume 1's log, the password wait, the 7-Zip notice, cancels, and the
// sentences of each failure.

#include <gtest/gtest.h>

#include <unordered_map>

#include "app/extract/extract_queue.h"
#include "i18n/bidi.h"

namespace harvel::app::extractq {
namespace {

namespace fs = std::filesystem;
using extract::ExtractError;

// What the queue handed over when it started a job. With the slot and the cancel flag in hand, a
// test can play the thread's part: fill the slot with an outcome, or see whether the queue asked
// the job to stop.
struct Started {
    ExtractJob job;
    std::shared_ptr<ExtractJobSlot> slot;
    std::shared_ptr<const std::atomic<bool>> cancel;
};

// Strips the isolates the sentences put around names and folders.
std::string plain(std::string text) {
    for (std::string_view mark : {i18n::lri, i18n::fsi, i18n::pdi}) {
        for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark)) text.erase(at, mark.size());
    }
    return text;
}

// Drives the queue by hand. `complete` reports a finished download, `poll_now` lets the queue take
// an outcome and start a job, and `finish` or `fail` ends the running one. The start function is
// replaced, so no thread runs and no archive is opened; the paths need not exist.
class ExtractQueueTest : public ::testing::Test {
protected:
    ExtractQueue queue;
    std::vector<model::Item> items;
    model::Settings settings;
    std::unordered_map<std::uint64_t, std::string> passwords;
    std::vector<Started> started;
    // Set before a poll, it makes the start function answer with an error, as when the system
    // refuses a new thread.
    bool thread_fails = false;

    void SetUp() override {
        settings.extract_auto = true;
        queue.start = [this](ExtractJob job, std::shared_ptr<ExtractJobSlot> slot,
                             std::shared_ptr<const std::atomic<bool>> cancel) -> std::expected<void, std::string> {
            // Returns before anything is recorded, so `started` counts the jobs that really began.
            if (thread_fails) return std::unexpected(std::string("Resource temporarily unavailable"));
            started.push_back({std::move(job), std::move(slot), std::move(cancel)});
            return {};
        };
    }

    QueueSources sources() const { return {items, settings, passwords}; }

    // The reference points into the vector and is good only until the next `add`, which may move
    // the items. Set the extra fields at once and use the id later.
    model::Item& add(std::string name, model::Status status = model::Status::Complete, std::string folder = "/dl") {
        model::Item item;
        // Ids count from 1 in the order added, and `complete` and `log_of` find an item at index
        // id - 1. A test that removes items can't use those two afterwards.
        item.id = items.size() + 1;
        item.file_name = name;
        item.dest = fs::path(folder) / name;
        item.status = status;
        items.push_back(std::move(item));
        return items.back();
    }
    // The status is set first, because a set is judged from the states of the items in the list,
    // the one just finished among them.
    void complete(std::uint64_t id) {
        items[id - 1].status = model::Status::Complete;
        on_complete(queue, id, sources());
    }
    bool poll_now() { return poll(queue, items, wake_calling([] {})); }
    // Ends the job started last, which is the running one because the queue runs one at a time.
    // The poll that takes the outcome may start the next job at once, so `started` can grow by one
    // inside this call.
    void finish(ExtractJobOutcome outcome) {
        ASSERT_FALSE(started.empty());
        started.back().slot->fill(std::move(outcome));
        poll_now();
    }
    void fail(ExtractError error) { finish({std::unexpected(std::move(error)), TrashOutcome::NotAsked}); }
    std::vector<std::string> log_of(std::uint64_t id) const {
        std::vector<std::string> lines;
        for (const auto& entry : items[id - 1].log) lines.push_back(plain(entry.text));
        return lines;
    }
};

// The set is judged from the list: parts 1 and 3 finish while part 2 is still downloading, so
// nothing starts. The capital letter in part 3's name does not keep it out of the set; another
// folder does. The job names the parts in order, whichever finished first.
TEST_F(ExtractQueueTest, SplitSetWaitsForEveryVolumeThenRunsOnceWithItsLinesOnVolumeOne) {
    add("movie.part1.rar");
    add("movie.part2.rar", model::Status::Downloading);
    add("Movie.part3.rar");
    add("movie.part2.rar", model::Status::Complete, "/elsewhere");  // another folder: not of the set
    complete(1);
    complete(3);
    EXPECT_FALSE(poll_now());
    EXPECT_TRUE(started.empty());
    complete(2);
    EXPECT_TRUE(poll_now());
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].job.archive, fs::path("/dl/movie.part1.rar"));
    EXPECT_EQ(started[0].job.volumes,
              (std::vector<fs::path>{"/dl/movie.part1.rar", "/dl/movie.part2.rar", "/dl/Movie.part3.rar"}));
    // Each row of the set reads as extracting, not just that of volume 1, although the lines go to
    // volume 1's log alone.
    EXPECT_TRUE(is_extracting(queue, 2));
    EXPECT_FALSE(is_extracting(queue, 4));
    extract::ExtractOutcome done;
    done.folder = "/dl/movie";
    done.files = 12;
    // Two entries left out and one numbered file try both wordings, "2 entries were" and "1 file
    // had".
    done.left_out = {{"../evil", "leads outside"}, {"link", "a link"}};
    done.numbered = 1;
    finish({done, TrashOutcome::Moved});
    EXPECT_FALSE(is_extracting(queue, 2));
    EXPECT_EQ(log_of(1), (std::vector<std::string>{
                             "Extracting the archive...", "Extracted 12 files to /dl/movie",
                             "2 entries were left out (links, or names leading outside the folder)",
                             "1 file had the name of a file there already and was numbered",
                             "The archive was moved to the Trash"}));
    EXPECT_TRUE(log_of(2).empty());
}

// The window is told of each ended extraction: where, how many, what was
// left out; or why it failed, which the row's status keeps until the
// archive goes again. A password or 7-Zip failure has its own window.
TEST_F(ExtractQueueTest, EachEndedExtractionIsToldAndAFailureStaysOnItsRow) {
    // One poll starts a.zip; each outcome then starts the next, so the three outcomes below belong
    // to a, b and c in that order.
    add("a.zip");
    add("b.zip");
    add("c.zip");
    complete(1);
    complete(2);
    complete(3);
    poll_now();
    extract::ExtractOutcome done;
    done.folder = "/dl/a";
    done.files = 6;
    done.left_out = {{"link", "a link"}};
    finish({done, TrashOutcome::NotAsked});
    fail(ExtractError{ExtractError::TooLarge{1'073'741'824, 161'000'000}});
    fail(ExtractError{ExtractError::PasswordNeeded{}});
    // Three extractions ended, but the one waiting for a password adds no notice, since the user
    // is asked in another way.
    ASSERT_EQ(queue.notices.size(), 2u);
    EXPECT_EQ(queue.notices[0].title, "Archive extracted");
    EXPECT_EQ(plain(queue.notices[0].text),
              "Extracted 6 files to /dl/a\n1 entry was left out (a link, or a name leading outside the folder)");
    EXPECT_EQ(queue.notices[1].title, "Extraction failed");
    EXPECT_TRUE(plain(queue.notices[1].text).starts_with("Couldn't extract b.zip: it would write ")) << plain(queue.notices[1].text);
    EXPECT_FALSE(extraction_failed(queue, 1));
    EXPECT_TRUE(extraction_failed(queue, 2));
    EXPECT_TRUE(extraction_failed(queue, 3)) << "waiting for its password";
    // Queueing the archive again clears its failure at once, before the new job has run; otherwise
    // the row would show the old failure while it waits.
    enqueue(queue, items[1], sources(), true);
    EXPECT_FALSE(extraction_failed(queue, 2)) << "queued again";
    forget_items(queue, std::vector<std::uint64_t>{3});
    EXPECT_FALSE(extraction_failed(queue, 3));
}

// Both files that are there have finished, yet the missing number 2 shows that the set is not
// whole. Neither completion may queue it.
TEST_F(ExtractQueueTest, SetWithAGapIsNeverQueued) {
    add("set.7z.001");
    add("set.7z.003");
    complete(1);
    complete(2);
    poll_now();
    EXPECT_TRUE(started.empty());
}

// Five rows, one job. A text file is no archive, and a video row is left alone in spite of its zip
// name. For a package's rows its own switches decide, not the settings: off.zip stays although
// extract_auto is on, and on.zip is deleted afterwards although the settings don't ask for that.
TEST_F(ExtractQueueTest, WhatQualifiesAndWhatTheChoiceIsTakenFrom) {
    add("notes.txt");
    add("clip.zip").video = model::VideoSpec{};
    add("off.zip").package = model::PackageTag{7, "pack", false, false};
    auto& packed = add("on.zip");
    packed.package = model::PackageTag{8, "pack", true, true};
    // Passwords are kept by package id, so this one reaches on.zip through its tag's 8.
    passwords[8] = "secret";
    for (std::uint64_t id : {1, 2, 3, 4}) complete(id);
    // Switched off after the first four were judged, so it bears on auto-off.zip alone. Polling is
    // not given the settings: whether to extract is settled when the download completes.
    settings.extract_auto = false;
    add("auto-off.zip");
    complete(5);
    poll_now();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].job.archive, fs::path("/dl/on.zip"));
    EXPECT_EQ(started[0].job.password, "secret");
    EXPECT_TRUE(started[0].job.delete_after);
}

TEST_F(ExtractQueueTest, OneJobAtATimeAndSettingsReachTheJob) {
    settings.extract_delete = true;
    // Not one of the choices the job knows. It must reach the job as 0 and not as it is.
    settings.extract_subfolder = 5;
    add("a.zip");
    add("b.7z");
    complete(1);
    complete(2);
    poll_now();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_TRUE(started[0].job.delete_after);
    EXPECT_EQ(started[0].job.subfolder, 0);
    // With a job running and no outcome in its slot, polling changes nothing and says so, and b.7z
    // stays queued.
    EXPECT_FALSE(poll_now());
    fail(ExtractError{ExtractError::NotAnArchive{}});
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[1].job.archive, fs::path("/dl/b.7z"));
}

// An archive extracted well is remembered, and completing it again does nothing; a failed one is
// not. After both complete a second time just b.zip runs, as the third job.
TEST_F(ExtractQueueTest, ExtractedOnceUntilTheExtractCommandAndAFailureIsTriedAgain) {
    add("a.zip");
    add("b.zip");
    complete(1);
    complete(2);
    poll_now();
    finish({extract::ExtractOutcome{}, TrashOutcome::NotAsked});
    fail(ExtractError{ExtractError::Damaged{"bad header"}});
    complete(1);
    complete(2);
    poll_now();
    ASSERT_EQ(started.size(), 3u);
    EXPECT_EQ(started[2].job.archive, fs::path("/dl/b.zip"));
    finish({extract::ExtractOutcome{}, TrashOutcome::NotAsked});
    // The command on a queued or running archive does nothing; on one done, it runs again.
    enqueue(queue, items[0], sources(), true);
    // a.zip is queued already, so this changes nothing. After the poll it is running, and the call
    // below leaves the queue empty for the same reason. One job comes of the three commands, the
    // fourth in all.
    enqueue(queue, items[0], sources(), true);
    poll_now();
    enqueue(queue, items[0], sources(), true);
    EXPECT_TRUE(queue.queue.empty());
    ASSERT_EQ(started.size(), 4u);
    EXPECT_TRUE(started[3].job.archive == fs::path("/dl/a.zip"));
}

// The order of starts is x, y, z and x again. Each failure lets the next job start, so the prompt
// for x.7z does not hold up the others, and its answer has to wait for z.zip, which is running by
// then.
TEST_F(ExtractQueueTest, PasswordWaitHoldsOnlyTheFirstAndTheAnswerGoesToTheFront) {
    add("x.7z");
    add("y.7z");
    add("z.zip");
    for (std::uint64_t id : {1, 2, 3}) complete(id);
    poll_now();
    fail(ExtractError{ExtractError::PasswordNeeded{}});
    ASSERT_TRUE(queue.password_wait);
    EXPECT_FALSE(queue.password_wait->wrong);
    EXPECT_EQ(queue.password_wait->text, "");
    fail(ExtractError{ExtractError::PasswordNeeded{}});  // y.7z: keeps its line, no second wait
    EXPECT_EQ(queue.password_wait->archive.job.archive, fs::path("/dl/x.7z"));
    EXPECT_EQ(log_of(2).back(), "Couldn't extract y.7z: it needs a password");
    answer_password(queue, "typo");
    EXPECT_FALSE(queue.password_wait);
    finish({extract::ExtractOutcome{}, TrashOutcome::NotAsked});  // z.zip was running
    ASSERT_EQ(started.size(), 4u);
    EXPECT_EQ(started[3].job.archive, fs::path("/dl/x.7z"));
    EXPECT_EQ(started[3].job.password, "typo");
    // A wrong password opens the wait again with the typed text kept, so that the user can correct
    // it. `focus_given` is back to false, so the window can put the cursor in the field once more.
    fail(ExtractError{ExtractError::WrongPassword{}});
    ASSERT_TRUE(queue.password_wait);
    EXPECT_TRUE(queue.password_wait->wrong);
    EXPECT_EQ(queue.password_wait->text, "typo");
    EXPECT_FALSE(queue.password_wait->focus_given);
    // No value stands for a dismissed prompt: the wait ends and nothing is queued. The row keeps
    // the line about the wrong password as its last.
    answer_password(queue, std::nullopt);
    EXPECT_FALSE(queue.password_wait);
    poll_now();
    EXPECT_EQ(started.size(), 4u);
    EXPECT_EQ(log_of(1).back(), "Couldn't extract x.7z: the password is wrong");
}

TEST_F(ExtractQueueTest, AnswerForAnArchiveQueuedAgainMeanwhileIsDropped) {
    add("x.7z");
    complete(1);
    poll_now();
    fail(ExtractError{ExtractError::PasswordNeeded{}});
    // The Extract command queues x.7z while its prompt is still open. The late answer must neither
    // add a second job for the same archive nor change the one queued, which stays without a
    // password.
    enqueue(queue, items[0], sources(), true);
    answer_password(queue, "pw");
    EXPECT_EQ(queue.queue.size(), 1u);
    EXPECT_FALSE(queue.queue.front().job.password);
}

// A password given with the Extract command (the channel's "extract"):
// it answers the prompt waiting for that archive, reaches a job already
// queued, and the row says what the archive is going through meanwhile.
TEST_F(ExtractQueueTest, APasswordGivenWithExtractAnswersTheWaitAndTheRowSaysWhereItIs) {
    add("x.7z");
    add("y.7z");
    add("notes.txt");
    complete(1);
    complete(2);
    poll_now();
    // The row's state goes from the running text to the reason for the failure, then to none while
    // the archive is queued again and after it succeeds. A row that is no archive has none.
    EXPECT_EQ(extraction_state(queue, 1), "Extracting...");
    fail(ExtractError{ExtractError::PasswordNeeded{}});
    ASSERT_TRUE(queue.password_wait);
    ASSERT_TRUE(extraction_state(queue, 1));
    EXPECT_EQ(plain(*extraction_state(queue, 1)), "Couldn't extract x.7z: it needs a password");
    EXPECT_EQ(extraction_state(queue, 3), std::nullopt);

    // Returns true because the file is an archive, not because a job was queued. y.7z has been
    // handed to its thread, and the password given now no longer reaches it.
    EXPECT_TRUE(enqueue(queue, items[1], sources(), true, "later"));  // y.7z runs: no job to change
    EXPECT_TRUE(enqueue(queue, items[0], sources(), true, "open"));
    EXPECT_FALSE(queue.password_wait) << "the prompt is answered";
    EXPECT_EQ(extraction_state(queue, 1), std::nullopt) << "queued again";
    EXPECT_TRUE(enqueue(queue, items[0], sources(), true, "sesame"));
    // The second command for x.7z did not add a job; it replaced the password in the one waiting.
    ASSERT_EQ(queue.queue.size(), 1u);
    EXPECT_EQ(queue.queue.front().job.password, "sesame") << "the queued job takes the newer password";
    EXPECT_FALSE(enqueue(queue, items[2], sources(), true, "x")) << "no archive";

    finish({extract::ExtractOutcome{}, TrashOutcome::NotAsked});  // y.7z
    ASSERT_EQ(started.size(), 3u);
    EXPECT_EQ(started[2].job.password, "sesame");
    finish({extract::ExtractOutcome{}, TrashOutcome::NotAsked});
    EXPECT_EQ(extraction_state(queue, 1), std::nullopt);
}

// After the first automatic failure the notice is raised and, once cleared, not raised again by
// the next one, so a long list of downloads does not bring it up each time. The row still gets its
// line. An extraction the user asked for raises it again, because a command has to be answered.
TEST_F(ExtractQueueTest, SevenZipNoticeOncePerRunForAutomaticExtractionsAndEveryManualOne) {
    add("a.7z");
    add("b.7z");
    complete(1);
    complete(2);
    poll_now();
    fail(ExtractError{ExtractError::NeedsSevenZip{}});
    EXPECT_EQ(queue.seven_zip_notice, "a.7z");
    queue.seven_zip_notice.reset();
    fail(ExtractError{ExtractError::NeedsSevenZip{}});
    EXPECT_FALSE(queue.seven_zip_notice);
    EXPECT_EQ(log_of(2).back(), "Couldn't extract b.7z: 7z and RAR archives need 7-Zip, which isn't installed");
    enqueue(queue, items[1], sources(), true);
    poll_now();
    fail(ExtractError{ExtractError::NeedsSevenZip{}});
    EXPECT_EQ(queue.seven_zip_notice, "b.7z");
}

// The two are dropped in different ways. b.zip is simply taken off the queue; a.zip belongs to a
// thread, so its flag is raised and it counts as running until its outcome comes in. Its line is
// written then, and no further job starts.
TEST_F(ExtractQueueTest, StoppingCancelsTheRunningJobAndDropsQueuedOnes) {
    add("a.zip");
    add("b.zip");
    complete(1);
    complete(2);
    poll_now();
    const std::vector<std::uint64_t> both{1, 2};
    forget_items(queue, both);
    EXPECT_TRUE(started[0].cancel->load());
    EXPECT_TRUE(queue.queue.empty());
    fail(ExtractError{ExtractError::Cancelled{}});
    EXPECT_EQ(log_of(1).back(), "Couldn't extract a.zip: it was stopped");
    EXPECT_EQ(started.size(), 1u);
}

// The first poll tries to start the thread and the next one reports the failure, as with a job
// that ran and failed. `running` must be empty afterwards, or the queue would wait for a job that
// does not exist.
TEST_F(ExtractQueueTest, ThreadThatCannotStartIsReportedAsADiskError) {
    thread_fails = true;
    add("a.zip");
    complete(1);
    poll_now();
    EXPECT_TRUE(poll_now());
    EXPECT_FALSE(queue.running);
    // Looks for the text at position 0 only, so it must begin the line. What follows is the
    // system's own message and is left open.
    EXPECT_EQ(log_of(1).back().rfind("Couldn't extract a.zip: disk error: ", 0), 0u) << log_of(1).back();
}

// The row is removed while its job runs, so there is no log to write to and the outcome must be
// taken without one. The password wait lives in the queue, not on the row, and is still raised.
TEST_F(ExtractQueueTest, DownloadGoneBeforeItsJobEndsLosesOnlyItsLines) {
    add("x.7z");
    complete(1);
    poll_now();
    items.clear();
    fail(ExtractError{ExtractError::PasswordNeeded{}});
    EXPECT_TRUE(queue.password_wait);
}

// Compares whole sentences, since they are what the user reads. Volume 0 stands for an unknown
// number and gives "a volume" instead of "volume 0". The detail inside a Damaged error is left out
// of the sentence. Sizes are counted in steps of 1024, so 3 << 30 bytes reads as 3.00 GB.
TEST(ExtractFailureText, EachKindHasItsSentence) {
    struct Case {
        ExtractError error;
        std::string why;
    };
    const std::vector<Case> cases{
        {{ExtractError::MissingVolume{3}}, "volume 3 of it is missing"},
        {{ExtractError::MissingVolume{0}}, "a volume of it is missing"},
        {{ExtractError::Damaged{"crc"}}, "it is damaged, or not the archive its name says"},
        {{ExtractError::TooLarge{3ULL << 30, 1ULL << 30}},
         "it would write 3.00 GB, more than the 1.00 GB there is room or reason for"},
        {{ExtractError::TooManyEntries{}}, "it holds too many files or folders"},
        {{ExtractError::NoSpace{"full"}}, "there isn't enough free space for its files, Brennix says; nothing was changed"},
        {{ExtractError::StoppedPartway{"/dl/x.brennix-out"}},
         "it stopped partway. The files extracted so far are in /dl/x.brennix-out, the rest is still in the archive: "
         "Extract continues"},
        {{ExtractError::MoveStopped{"no room", "/dl/x", "/dl/.stage"}},
         "its files came out, but moving them stopped (no room). Those moved are in /dl/x, the others still in "
         "/dl/.stage; nothing was deleted"},
        {{ExtractError::NotAnArchive{}}, "it is not an archive Harvel extracts"},
    };
    for (const Case& c : cases) EXPECT_EQ(plain(failure_text("x.7z", c.error)), "Couldn't extract x.7z: " + c.why);
    // A name written right to left keeps to itself inside the sentence.
    const std::string isolated = failure_text("\u0622\u0631\u0634\u06cc\u0648.7z", {ExtractError::NotAnArchive{}});
    // Searches the raw text instead of using `plain`, which would strip the very marks this check
    // is about.
    EXPECT_NE(isolated.find(std::string(i18n::fsi) + "\u0622\u0631\u0634\u06cc\u0648.7z" + std::string(i18n::pdi)),
              std::string::npos)
        << isolated;
}

}  // namespace
}  // namespace harvel::app::extractq
