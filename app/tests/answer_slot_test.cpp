// Asking on "asked" threads: when a thread starts, what the asker gets on
// this frame and later ones, and that a slot stays usable after a thread
// could not start or its work failed. Works are held at a gate so that
// each case decides when its answer arrives.

#include "app/launch/answer_slot.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <future>
#include <regex>
#include <stdexcept>
#include <string>

#include "app/launch/folder_questions.h"
#include "app/launch/own_folders.h"
#include "app/launch/request_worker.h"
#include "testing/temp_folder.h"

namespace harvel::app::launch {
namespace {

using namespace std::chrono_literals;
using Slot = AnswerSlot<std::string, std::string>;
namespace fs = std::filesystem;

// Long enough for any delivery on a loaded machine; reached only on a fault.
constexpr auto delivery_wait = std::chrono::seconds(30);

// The count is atomic because request_frame can run on an answering thread while the test thread
// reads it.
struct CountingRequester : FrameRequester {
    std::atomic<int> frames{0};
    void request_frame() override {
        ++frames;
        frames.notify_all();
    }
    // The answering thread wakes the window after it has let go of the slot.
    void wait_for_frames(int count) const {
        // wait(seen) blocks only while the count still equals the value just loaded, so a frame
        // that arrives between the load and the wait is not missed. For count 1 with no frame yet,
        // it sleeps on 0, wakes at 1 and the loop ends. There is no timeout here.
        for (int seen = frames.load(); seen < count; seen = frames.load()) frames.wait(seen);
    }
};

// Member order matters: the initializer of wake runs at once and puts window in its handle, and
// opened takes its future from gate, so window and gate must be declared first. The lambdas that
// capture this tie the rig to its address.
struct Rig {
    std::shared_ptr<Slot> slot = Slot::make_empty();
    std::shared_ptr<CountingRequester> window = std::make_shared<CountingRequester>();
    WakeFunction wake{[this] {
        auto handle = WakeHandle::make_empty();
        handle->fill(window);
        return handle;
    }()};
    std::atomic<int> started{0};
    // Counts each attempt to start a thread before making it, so a test can tell an ask that was
    // served from the slot from one that started work.
    ThreadStart counting = [this](const std::string& name, Job job) {
        ++started;
        return start_detached_thread(name, std::move(job));
    };
    // Can be opened once per rig, since a second set_value throws. Every copy of opened sees the
    // same opening.
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();

    // Answers "answer to {question}" once the gate opens.
    auto gated_work() {
        // The work carries its own copy of the shared future instead of a pointer to the rig,
        // because the detached thread that runs it may outlast the test body.
        return [opened = opened](const std::string& question) {
            opened.wait();
            return "answer to " + question;
        };
    }
    // Gives the same text as gated_work, so the expected answer is the same whether await picks up
    // a gated thread's answer or starts its own.
    static auto quick_work() {
        return [](const std::string& question) { return "answer to " + question; };
    }
    // With a wait of 0ms this returns whatever the slot can give right away, or nullopt.
    std::optional<std::string> ask_now(const std::string& question, AnswerClock::duration max_age = forever) {
        return ask(slot, question, max_age, 0ms, wake, gated_work(), counting);
    }
    // Waits for this question's own answer.
    std::optional<std::string> await(const std::string& question) {
        // If this question is already being worked on or its answer is held, no new thread starts
        // and quick_work goes unused. Otherwise quick_work supplies the answer without needing the
        // gate.
        return ask(slot, question, forever, delivery_wait, wake, quick_work(), counting);
    }
};

TEST(AskingWithoutWaiting, AFreshSlotStartsOneThreadAndAnswersOnALaterFrame) {
    Rig rig;
    EXPECT_EQ(rig.ask_now("/downloads"), std::nullopt);
    EXPECT_EQ(rig.ask_now("/downloads"), std::nullopt);  // the same frame again
    EXPECT_EQ(rig.started, 1);
    EXPECT_TRUE(rig.slot->busy());
    rig.gate.set_value();
    EXPECT_EQ(rig.await("/downloads"), "answer to /downloads");
    EXPECT_EQ(rig.started, 1);
    EXPECT_EQ(rig.ask_now("/downloads"), "answer to /downloads");
    EXPECT_EQ(rig.slot->peek("/downloads"), "answer to /downloads");
    EXPECT_EQ(rig.slot->peek("/elsewhere"), std::nullopt);
    EXPECT_EQ(rig.started, 1);
}

TEST(AskingWithoutWaiting, AnotherQuestionWaitsUntilTheBusyThreadHasDelivered) {
    Rig rig;
    EXPECT_EQ(rig.ask_now("first"), std::nullopt);
    // Started stays at 1 after this ask: the second question is turned away, not queued, and has
    // to be asked again later.
    EXPECT_EQ(rig.ask_now("second"), std::nullopt);
    EXPECT_EQ(rig.started, 1);
    rig.gate.set_value();
    EXPECT_EQ(rig.await("first"), "answer to first");
    // The slot holds the first answer: the second question starts its own.
    EXPECT_EQ(rig.ask_now("second"), std::nullopt);
    EXPECT_EQ(rig.started, 2);
    EXPECT_EQ(rig.await("second"), "answer to second");
    EXPECT_EQ(rig.slot->peek("first"), std::nullopt);  // the latest delivery replaced it
}

TEST(AskingWithoutWaiting, AnAnswerOlderThanTheMaxAgeIsGivenAtOnceAndRefreshed) {
    Rig rig;
    // Opened in advance, so that the refresh started below through gated_work is not held up.
    rig.gate.set_value();
    EXPECT_EQ(rig.await("/folder"), "answer to /folder");
    const int before = rig.started;
    EXPECT_EQ(rig.ask_now("/folder", forever), "answer to /folder");
    EXPECT_EQ(rig.started, before);
    // With a max age of 0ms the held answer counts as too old, yet it is still returned while one
    // new thread goes to fetch a fresh one.
    EXPECT_EQ(rig.ask_now("/folder", 0ms), "answer to /folder");
    EXPECT_EQ(rig.started, before + 1);
}

TEST(AskingWithoutWaiting, ALateAnswerLandsInTheSlotAndWakesTheWindowOnlyWhenItChanged) {
    Rig rig;
    EXPECT_EQ(rig.ask_now("file.zip"), std::nullopt);
    rig.gate.set_value();
    EXPECT_EQ(rig.await("file.zip"), "answer to file.zip");
    // await can return before the thread has requested its frame, so reading the count without
    // this wait could still find 0.
    rig.window->wait_for_frames(1);
    EXPECT_EQ(rig.window->frames, 1);
    // Delivered straight from the test thread, so the counts below can be checked without waiting.
    rig.slot->deliver("file.zip", "answer to file.zip", rig.wake);  // the same pair again
    EXPECT_EQ(rig.window->frames, 1);
    rig.slot->deliver("file.zip", "a new answer", rig.wake);
    EXPECT_EQ(rig.window->frames, 2);
    // The answer text is unchanged but the question differs, and that alone counts as a change:
    // frames go from 2 to 3.
    rig.slot->deliver("other.zip", "a new answer", rig.wake);
    EXPECT_EQ(rig.window->frames, 3);
}

TEST(AskingWithAWait, TheAskGivesUpWhenItsWaitHasPassed) {
    Rig rig;
    // The gate is still shut, so the 20ms run out first. The thread carries on, and its answer can
    // be collected once the gate opens.
    EXPECT_EQ(ask(rig.slot, std::string("slow"), forever, 20ms, rig.wake, rig.gated_work(), rig.counting),
              std::nullopt);
    rig.gate.set_value();
    EXPECT_EQ(rig.await("slow"), "answer to slow");
}

TEST(AskingWithoutAThread, TheSlotIsNotLeftBusyAndKeepsItsHeldAnswer) {
    Rig rig;
    // Drops the job without running it and reports an error, as when the system has no thread to
    // give.
    const ThreadStart failing = [](const std::string&, Job) -> std::expected<void, std::string> {
        return std::unexpected(std::string("Resource temporarily unavailable"));
    };
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ask(rig.slot, std::string("q"), forever, delivery_wait, rig.wake, Rig::quick_work(), failing),
              std::nullopt);
    // A slot left busy here would turn away later questions, and the await at the end of this test
    // could not start its thread.
    EXPECT_FALSE(rig.slot->busy());
    rig.slot->deliver("q", "held", rig.wake);
    // The 0ms max age forces a refresh attempt even though an answer is held. The attempt fails
    // and the held answer is returned all the same.
    EXPECT_EQ(ask(rig.slot, std::string("q"), 0ms, delivery_wait, rig.wake, Rig::quick_work(), failing), "held");
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("asked: no thread to ask on: Resource temporarily unavailable"), std::string::npos) << log;
    EXPECT_EQ(rig.await("q2"), "answer to q2");
}

TEST(AskingAWorkThatFails, TheSlotAnswersTheNextAsk) {
    Rig rig;
    ::testing::internal::CaptureStderr();
    const auto failing = [](const std::string&) -> std::string { throw std::runtime_error("disk gone"); };
    EXPECT_EQ(ask(rig.slot, std::string("q"), forever, delivery_wait, rig.wake, failing, rig.counting), std::nullopt);
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(rig.slot->busy());
    // Nothing was delivered, so there is nothing new to draw.
    EXPECT_EQ(rig.window->frames, 0);
    EXPECT_EQ(rig.await("q"), "answer to q");
}

TEST(FolderQuestions, ATrailingSeparatorAsksTheSameQuestionAndAnEmptyPathIsAFolder) {
    const testing::TempFolder folder;
    const fs::path downloads = folder.path() / "downloads";
    const WakeFunction no_window(nullptr);
    const CreateFolderSlot create = CreateFolderSlot::element_type::make_empty();
    // Created: the answer is "no error".
    const auto created =
        ask(create, FolderQuestion{downloads / "a" / "b"}, forever, delivery_wait, no_window, create_folder_work);
    // The result is an optional inside an optional: the outer one is empty if no answer came, the
    // inner one is empty if there was no error. The outer must be checked before it is
    // dereferenced.
    ASSERT_TRUE(created);
    EXPECT_EQ(*created, std::nullopt);
    const TargetFolderSlot slot = new_target_folder_slot();
    // Appending an empty path adds a trailing separator. The folder exists by now because creating
    // a/b made its parents too.
    EXPECT_EQ(ask(slot, FolderQuestion{downloads / ""}, forever, delivery_wait, no_window, target_folder_work),
              TargetFolder::ready);
    EXPECT_EQ(slot->peek(FolderQuestion{fs::path(downloads.string() + "//")}), TargetFolder::ready);
    EXPECT_EQ(slot->peek(FolderQuestion{folder.path()}), std::nullopt);

    struct Case {
        fs::path path;
        TargetFolder target_check;
        bool save_as_check;
    };
    // /proc takes no new file, whoever asks (root too).
    const Case cases[] = {{"", TargetFolder::ready, false},
                          {downloads, TargetFolder::ready, true},
                          {downloads / "file.zip", TargetFolder::missing, false},
                          {"/proc", TargetFolder::not_writable, true}};
    // The two checks differ on purpose in two rows: the empty path is ready as a target but
    // refused for save-as, while /proc passes save-as, yet is not writable as a target.
    for (const Case& c : cases) {
        EXPECT_EQ(target_folder_work(FolderQuestion{c.path}), c.target_check) << c.path;
        EXPECT_EQ(save_as_folder_work(FolderQuestion{c.path}), c.save_as_check) << c.path;
    }
    // The one entry is "a"; the iterator does not descend, so "b" is not counted. This has to run
    // before file.zip is written below.
    EXPECT_EQ(std::distance(fs::directory_iterator(downloads), fs::directory_iterator()), 1)
        << "the write check leaves nothing behind";
    testing::write_file(downloads / "file.zip", "x");
    const auto refused = create_folder_work(FolderQuestion{downloads / "file.zip" / "inner"});
    ASSERT_NE(refused, std::nullopt);
    // The message names the file that stands in the way, not the inner folder that was asked for.
    EXPECT_EQ(*refused, (downloads / "file.zip").string() + " is a file, not a folder");
}

TEST(FolderQuestions, TheProgramsOwnFoldersAreMadeAndAFolderTheUserNamedIsAskedAbout) {
    testing::TempFolder folder;
    const fs::path downloads = folder.path() / "Downloads";
    // This setting outlives the test, so it is cleared at the end to keep it from affecting later
    // tests.
    set_own_downloads_folder(downloads);
    struct Case {
        fs::path path;
        TargetFolder answer;
    };
    // Being inside the downloads folder is not enough to be created: "Torrents" and "Video" are
    // made, "Holiday pictures" is only reported missing.
    const Case cases[] = {{downloads, TargetFolder::ready},
                          {downloads / "Torrents", TargetFolder::ready},
                          {fs::path(downloads.string() + "/Video/"), TargetFolder::ready},
                          {downloads / "Holiday pictures", TargetFolder::missing},
                          {folder.path() / "elsewhere", TargetFolder::missing}};
    for (const Case& c : cases) {
        EXPECT_EQ(target_folder_work(FolderQuestion{c.path}), c.answer) << c.path;
        // Checks the disk as well as the answer: ready must mean the folder now exists, and
        // missing must mean that asking did not create it.
        EXPECT_EQ(fs::is_directory(c.path), c.answer == TargetFolder::ready) << c.path;
    }
    set_own_downloads_folder({});
}

TEST(NamedThreads, AJobRunsOnAThreadOfItsNameOrIsDroppedWithAWarning) {
    std::promise<std::string> ran_on;
    spawn_named("show in folder", [&ran_on] {
        // Linux limits a thread name to 16 bytes with its terminator; "show in folder" takes 15.
        char name[16] = {};
        ::pthread_getname_np(::pthread_self(), name, sizeof name);
        ran_on.set_value(name);
    });
    // get blocks until the job has stored the name, which keeps ran_on alive while the detached
    // thread needs it.
    EXPECT_EQ(ran_on.get_future().get(), "show in folder");

    bool ran = false;
    ::testing::internal::CaptureStderr();
    spawn_named("open file", [&ran] { ran = true; },
                [](const std::string&, Job) -> std::expected<void, std::string> {
                    return std::unexpected(std::string("Resource temporarily unavailable"));
                });
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ran);
    EXPECT_NE(log.find("open file: no thread to run it on: Resource temporarily unavailable"), std::string::npos)
        << log;
}

TEST(KeepAwakeWorker, ServesRequestsInTurnAndAnswersEachByItsNumber) {
    std::vector<std::optional<std::string>> reasons;
    auto line = wake::start_request_worker(
        [&reasons](const std::optional<std::string>& reason) {
            // Runs on the worker thread. The test reads reasons only after receiving both answers,
            // and each answer follows its push.
            reasons.push_back(reason);
            // Makes the two answers differ: request 7 has a reason and gets yes, request 8 has
            // none and gets no.
            return reason.has_value();
        },
        start_detached_thread);
    ASSERT_TRUE(line);
    ASSERT_TRUE(line->requests.send(wake::PowerRequest{.reason = "downloading", .number = 7}));
    ASSERT_TRUE(line->requests.send(wake::PowerRequest{.reason = std::nullopt, .number = 8}));
    EXPECT_EQ(line->answers.receive(), (wake::PowerAnswer{.number = 7, .yes = true}));
    EXPECT_EQ(line->answers.receive(), (wake::PowerAnswer{.number = 8, .yes = false}));
    EXPECT_EQ(reasons, (std::vector<std::optional<std::string>>{"downloading", std::nullopt}));
    // Without senders the worker ends, and with it the answers.
    auto answers = std::move(line->answers);
    // Destroys the sending end. The answers were moved out first so that they can still be read
    // afterwards, and an empty receive then shows that the worker has ended.
    line.reset();
    EXPECT_EQ(answers.receive(), std::nullopt);
}

}  // namespace
}  // namespace harvel::app::launch
