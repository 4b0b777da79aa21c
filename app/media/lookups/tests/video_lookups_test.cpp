// The browser look-ups' registry on a stepped clock: which look-ups are
// shared, how long tokens and look-ups live, the running limit, the
// checks of a pick, the answers' limits, and the thread's guard. The
// threads are held by the test and run on its own thread.

#include "app/media/lookups/video_lookups.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/media/lookups/lookup_answers.h"
#include "app/media/lookups/pick_download.h"
#include "app/tests/app_rig.h"
#include "engine/async/runtime.h"

namespace harvel::app::media {
namespace {

using namespace std::chrono_literals;

// One format with picture and sound (mp4, 360 lines) and one with sound alone (m4a, 128 kbps), so
// the choices made from it cover both a video and a sound-only pick.
const std::string talk_json = R"({"title":"Talk","duration":60,"formats":[)"
                              R"({"format_id":"18","ext":"mp4","vcodec":"avc1","acodec":"mp4a","height":360,)"
                              R"("filesize":1000},)"
                              R"({"format_id":"140","ext":"m4a","vcodec":"none","acodec":"mp4a","abr":128,)"
                              R"("filesize":500}]})";

// Throws where a test would use ASSERT_TRUE, because the ASSERT macros work only in functions that
// return void.
BrowserLookupOutcome talk() {
    auto video = tools::parse_video_info(talk_json);
    if (!video) throw std::logic_error("the sample video does not parse");
    return FoundVideoInfo{std::move(*video), talk_json};
}

ipc::IpcRequest lookup_of(std::string page) {
    ipc::IpcRequest request;
    request.video_lookup = ipc::VideoLookup{.address = std::move(page), .title = "Talk", .store_id = std::nullopt};
    return request;
}

// Drives the registry without real threads or a real yt-dlp: `start` parks each job in `held`, and
// finish() runs it on the test's thread. `lookups` is declared after the members its callbacks
// use, so they exist before it. Jobs still parked at the end are dropped unrun after `lookups` is
// gone, which works because each RunningHold shares ownership of the count it lowers.
class BrowserLookups : public ::testing::Test {
protected:
    std::shared_ptr<engine::Runtime> runtime = std::make_shared<engine::Runtime>(1);
    test::ManualClock clock;
    std::vector<launch::Job> held;  // started threads, not yet run
    BrowserLookupOutcome next = LookupFailed{"ERROR: Unsupported URL: x"};
    int ytdlp_runs = 0;
    bool refuse_threads = false;
    // The step ignores its job and returns whatever `next` holds, counting its calls; tests use
    // that count to tell a shared look-up from a repeated one.
    VideoLookups lookups{LookupWork{
        .runtime = runtime,
        .ytdlp = [this](const LookupJob&, engine::Runtime&) {
            ++ytdlp_runs;
            return next;
        },
        .start = [this](const std::string&, launch::Job job) -> std::expected<void, std::string> {
            if (refuse_threads) return std::unexpected(std::string("Resource temporarily unavailable"));
            held.push_back(std::move(job));
            return {};
        }}};
    LookupTools tools{"/fixture/yt-dlp", true};

    ipc::VideoLookupAnswer ask(const ipc::IpcRequest& request) {
        return lookups.look_up(*request.video_lookup, request, tools, clock.now());
    }
    ipc::VideoLookupAnswer poll(const ipc::VideoLookupAnswer& answer) {
        return lookups.poll(answer.token.value_or(""), clock.now());
    }
    // Runs the oldest held thread to its end with `outcome`.
    void finish(BrowserLookupOutcome outcome) {
        // `next` is set before the job runs because the step reads it from inside job(). The job
        // also leaves `held` first, so the list then shows only threads that have not run.
        next = std::move(outcome);
        launch::Job job = std::move(held.front());
        held.erase(held.begin());
        job();
    }
};

TEST_F(BrowserLookups, ALookUpIsSharedWhileItRunsOrHoldsAVideo) {
    struct Case {
        const char* name;
        std::optional<BrowserLookupOutcome> ended;  // none: still running
        std::chrono::seconds later;
        bool shared;
    };
    // A running look-up stops being shared somewhere between 100 s and 200 s. A video is still
    // shared at 599 s and no longer at 600 s, so that limit is exclusive. Failures and playlists
    // are not shared even after one second.
    const std::vector<Case> cases = {
        {"running, 100 s", std::nullopt, 100s, true},
        {"running, 200 s", std::nullopt, 200s, false},
        {"ready, 599 s", talk(), 599s, true},
        {"ready, 600 s", talk(), 600s, false},
        {"failed, 1 s", LookupFailed{"ERROR: x"}, 1s, false},
        {"playlist, 1 s", tools::PlaylistSummary{3, "list"}, 1s, false},
    };
    int page = 0;
    // Each case has a page of its own, so no look-up of an earlier case can be shared. The drain
    // at the end of the loop gives the running places back; otherwise the limit of two would soon
    // make a later case answer "busy".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto request = lookup_of("https://videos.example/" + std::to_string(++page));
        const auto first = ask(request);
        ASSERT_EQ(first.state, "pending");
        if (c.ended) finish(*c.ended);
        clock.advance(c.later);
        // Counted after the first look-up may have ended, so an unchanged size after the second
        // request means that no new thread was started.
        const std::size_t threads = held.size();
        const auto again = ask(request);
        EXPECT_EQ(held.size() == threads, c.shared);
        ASSERT_TRUE(again.token || again.state == "list" || again.state == "failed");
        // Sharing concerns the look-up and not the token: every request that gets a token gets a
        // new one, and both tokens then read the same state.
        EXPECT_NE(again.token, first.token);
        if (c.shared) {
            EXPECT_EQ(again.state, poll(first).state);
        }
        while (!held.empty()) finish(LookupFailed{"ERROR: x"});
    }
}

// The first request goes out unchanged, then one field is altered and the request is sent again. A
// look-up started with other cookies, another user agent or another store could see a different
// page, so only the title may differ.
TEST_F(BrowserLookups, TheBrowsersContextSeparatesLookUpsButTheTitleDoesNot) {
    struct Case {
        const char* name;
        void (*change)(ipc::IpcRequest&);
        bool shared;
    };
    // Lambdas without captures convert to the plain function pointer in Case.
    const std::vector<Case> cases = {
        {"title", [](ipc::IpcRequest& r) { r.video_lookup->title = "Another title"; }, true},
        {"user agent", [](ipc::IpcRequest& r) { r.user_agent = "Other/1.0"; }, false},
        {"store id", [](ipc::IpcRequest& r) { r.video_lookup->store_id = "7"; }, false},
        {"private window", [](ipc::IpcRequest& r) { r.private_window = true; }, false},
        {"cookies", [](ipc::IpcRequest& r) { r.cookies = "a=1"; }, false},
        {"referrer", [](ipc::IpcRequest& r) { r.referer = "https://videos.example/"; }, false},
        {"origin", [](ipc::IpcRequest& r) { r.origin = "https://videos.example"; }, false},
    };
    int page = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto request = lookup_of("https://videos.example/" + std::to_string(++page));
        ASSERT_EQ(ask(request).state, "pending");
        c.change(request);
        const std::size_t threads = held.size();
        ask(request);
        EXPECT_EQ(held.size() == threads, c.shared);
        while (!held.empty()) finish(talk());
    }
}

// Pages 1 and 2 take both places, so page 3 is told "busy" and gets no token. Asking for page 1
// again joins its look-up and needs no place, even at the limit.
TEST_F(BrowserLookups, TwoRunningLookUpsMakeANewPageWaitUntilOneEnds) {
    const auto first = ask(lookup_of("https://videos.example/1"));
    ask(lookup_of("https://videos.example/2"));
    EXPECT_EQ(lookups.running(), 2);
    EXPECT_EQ(ask(lookup_of("https://videos.example/3")), ipc::VideoLookupAnswer::with_state("busy"));
    // A page already running still gets a token for its look-up.
    clock.advance(100s);
    EXPECT_EQ(ask(lookup_of("https://videos.example/1")).state, "pending");
    // Runs the oldest held job, which is page 1's. Its RunningHold is dropped as the job ends, and
    // that makes room for page 3.
    finish(talk());
    EXPECT_EQ(lookups.running(), 1);
    EXPECT_EQ(poll(first).state, "ready");
    EXPECT_EQ(ask(lookup_of("https://videos.example/3")).state, "pending");
    // Three look-ups were started but only one job has run; the other two are still held.
    EXPECT_EQ(ytdlp_runs, 1);
}

// Token i is made at i seconds, from 0 to 20, and all of them read the one look-up that ended at 0
// s.
TEST_F(BrowserLookups, TokensAreForgottenAt600SecondsAndThe21stPushesOutTheOldest) {
    const auto first = ask(lookup_of("https://videos.example/talk"));
    finish(talk());
    std::vector<ipc::VideoLookupAnswer> answers{first};
    for (int i = 1; i < 20; ++i) {
        clock.advance(1s);
        answers.push_back(ask(lookup_of("https://videos.example/talk")));
    }
    // These 20 polls at 19 s also show that polling does not lengthen a token's life: token 1
    // still goes 600 s after it was made.
    for (const auto& answer : answers) EXPECT_EQ(poll(answer).state, "ready");
    clock.advance(1s);
    answers.push_back(ask(lookup_of("https://videos.example/talk")));
    // The 21st token, made at 20 s, pushed out the one from 0 s, which was only 20 s old and far
    // from its own limit.
    EXPECT_EQ(poll(answers[0]).state, "gone");
    EXPECT_EQ(poll(answers[1]).state, "ready");
    // 600 s after the second token was made it is gone, the last one not yet.
    clock.advance(600s - 19s);
    // The clock stands at 20 + 581 = 601 s. Token 1 is exactly 600 s old and gone, while token 20
    // is 581 s old. It still reads "ready" although the look-up itself began 601 s ago, so a live
    // token keeps its answer past the time for sharing.
    EXPECT_EQ(poll(answers[1]).state, "gone");
    EXPECT_EQ(poll(answers[20]).state, "ready");
    EXPECT_EQ(ytdlp_runs, 1);
}

TEST_F(BrowserLookups, AReadyAnswerOffersTheChoicesInOrder) {
    const auto first = ask(lookup_of("https://videos.example/talk"));
    finish(talk());
    const auto ready = poll(first);
    ASSERT_EQ(ready.state, "ready");
    EXPECT_EQ(ready.title, "Talk");
    ASSERT_FALSE(ready.choices.empty());
    // The format with picture comes before the sound-only one, and 360 is the height given in the
    // sample.
    EXPECT_EQ(ready.choices.front().ext, "mp4");
    EXPECT_EQ(ready.choices.front().height, 360u);
    const bool has_sound = std::any_of(ready.choices.begin(), ready.choices.end(),
                                       [](const ipc::VideoChoice& c) { return c.audio && c.original; });
    EXPECT_TRUE(has_sound);
    // A poll changes nothing.
    EXPECT_EQ(poll(first), ready);
}

TEST_F(BrowserLookups, FailuresAnswerWithTheirReasons) {
    const auto failed = ask(lookup_of("https://videos.example/failed"));
    finish(LookupFailed{"ERROR: [generic] Unsupported URL: https://videos.example/failed"});
    const auto answer = poll(failed);
    EXPECT_EQ(answer.state, "failed");
    EXPECT_EQ(answer.reason, "error");
    ASSERT_TRUE(answer.message);
    // A failure is final, so there is no token left to poll with.
    EXPECT_FALSE(answer.token);

    const auto list = ask(lookup_of("https://videos.example/list"));
    finish(tools::PlaylistSummary{120, "Feed"});
    EXPECT_EQ(poll(list), ipc::VideoLookupAnswer::with_state("list"));

    // A video that parses but has no formats is a found video with an empty choice list, not a
    // yt-dlp failure, and so it gets a reason of its own.
    auto empty = tools::parse_video_info(R"({"title":"x","formats":[]})");
    ASSERT_TRUE(empty);
    const auto none = ask(lookup_of("https://videos.example/none"));
    // The "{}" goes only to the shared information for a later download; the choices are made from
    // the parsed video.
    finish(FoundVideoInfo{std::move(*empty), "{}"});
    EXPECT_EQ(poll(none), ipc::VideoLookupAnswer::failed("no-choices"));

    // An unknown token gets the same "gone" as an expired one.
    EXPECT_EQ(lookups.poll("not a token", clock.now()), ipc::VideoLookupAnswer::with_state("gone"));
}

// The refusal must reach the first answer, since no thread will ever settle this look-up. The
// dropped job takes its RunningHold with it, so the count is back at 0, and the next request
// starts afresh instead of meeting the stored failure.
TEST_F(BrowserLookups, AThreadThatCannotStartAnswersWhyAndFreesItsPlace) {
    refuse_threads = true;
    const auto answer = ask(lookup_of("https://videos.example/talk"));
    EXPECT_EQ(answer.state, "failed");
    EXPECT_EQ(answer.reason, "error");
    EXPECT_NE(answer.message.value_or("").find("Resource temporarily unavailable"), std::string::npos);
    EXPECT_EQ(lookups.running(), 0);
    refuse_threads = false;
    EXPECT_EQ(ask(lookup_of("https://videos.example/talk")).state, "pending");
}

TEST_F(BrowserLookups, APickMustMatchItsTokenWindowStoreAndChoices) {
    auto request = lookup_of("https://videos.example/talk");
    // The store is sent with spaces around it and picked as "7" below, so the spaces must not
    // count in the comparison.
    request.video_lookup->store_id = " 7 ";
    const auto first = ask(request);
    finish(talk());
    // Choices are numbered from 0, so this count is also the first number that was not offered.
    const std::size_t offered = poll(first).choices.size();
    struct Case {
        const char* name;
        ipc::VideoPick pick;
        bool private_window;
    };
    const std::string token = *first.token;
    // Each entry breaks one condition and keeps the rest valid, so a refusal can only come from
    // that condition. The refusals must also leave the token usable, because the good pick below
    // uses the same one.
    const std::vector<Case> refused = {
        {"choice 64", {token, 64, "7"}, false},
        {"a choice not offered", {token, offered, "7"}, false},
        {"another store", {token, 0, "8"}, false},
        {"no store", {token, 0, std::nullopt}, false},
        {"a private window", {token, 0, "7"}, true},
        {"an unknown token", {token + "0", 0, "7"}, false},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(lookups.pick(c.pick, c.private_window, clock.now()));
    }
    const auto picked = lookups.pick({token, 0, "7"}, false, clock.now());
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->page, "https://videos.example/talk");
    EXPECT_EQ(picked->choice.ext, "mp4");
    // A pick that succeeds uses up its token.
    EXPECT_EQ(poll(first).state, "gone");
    // The look-up stays: the page is picked again under a new token.
    EXPECT_EQ(ask(request).state, "ready");
}

TEST_F(BrowserLookups, TitlesAndMessagesAreCutInCharacters) {
    // 400 characters of Persian, two bytes each.
    std::string long_title;
    std::string cut_title;
    // The word has 4 characters, so 100 of them make 400 characters in 800 bytes, and 75 make the
    // 300 that are kept. A cut counted in bytes would stop at 150 characters.
    for (int i = 0; i < 100; ++i) long_title += "فیلم";
    for (int i = 0; i < 75; ++i) cut_title += "فیلم";
    auto request = lookup_of("https://videos.example/talk");
    // The outer spaces have to go before the cut; otherwise two of the 300 characters would be
    // spent on them.
    request.video_lookup->title = "  " + long_title + "  ";
    const auto own = lookup_request(*request.video_lookup, request);
    ASSERT_TRUE(own.video_title);
    EXPECT_EQ(*own.video_title, cut_title);

    tools::VideoDetails video;
    video.title = long_title;
    // The empty request brings no title, so the video's own is used, under the same limit.
    EXPECT_EQ(answer_title({}, video, "https://videos.example/talk"), cut_title);

    const std::string long_error = "ERROR: " + std::string(3000, 'x');
    const auto failed = state_answer(LookupError{long_error}, "t", {}, "https://videos.example/talk");
    ASSERT_TRUE(failed.message);
    // size() counts bytes, of which there are never fewer than characters, so this check is at
    // least as strict as the limit itself.
    EXPECT_LE(failed.message->size(), message_scalars);
}

TEST_F(BrowserLookups, TheGuardEndsALookUpWhoseBodyThrew) {
    // A registry of its own with real detached threads, so the exception is thrown and caught away
    // from the test's thread.
    VideoLookups throwing{LookupWork{
        .runtime = runtime,
        .ytdlp = [](const LookupJob&, engine::Runtime&) -> BrowserLookupOutcome {
            throw std::runtime_error("the body broke");
        },
        .start = launch::start_detached_thread}};
    auto request = lookup_of("https://videos.example/talk");
    const auto first = throwing.look_up(*request.video_lookup, request, tools, clock.now());
    ASSERT_EQ(first.state, "pending");
    ipc::VideoLookupAnswer answer = first;
    // Waits at most 500 x 20 ms = 10 s. The stepped clock stands still meanwhile, so the token
    // cannot expire during the wait.
    for (int i = 0; i < 500 && answer.state == "pending"; ++i) {
        std::this_thread::sleep_for(20ms);
        answer = throwing.poll(*first.token, clock.now());
    }
    EXPECT_EQ(answer.state, "failed");
    // The exception's own text goes only to the log; the guard stores the general message instead.
    EXPECT_EQ(answer.message, "yt-dlp failed: it stopped without saying why");
    // In run_lookup_job the guard is declared after the hold and so is destroyed first: the
    // failure can be read a moment before the place is given back, and the count needs a wait of
    // its own.
    for (int i = 0; i < 500 && throwing.running() > 0; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(throwing.running(), 0);
    // The failure is not kept: the page is looked up again.
    EXPECT_EQ(throwing.look_up(*request.video_lookup, request, tools, clock.now()).state, "pending");
    // Lets the second look-up's thread give its place back before the test ends.
    for (int i = 0; i < 500 && throwing.running() > 0; ++i) std::this_thread::sleep_for(10ms);
}

// Runs the job's body directly, once with a step that throws and once with one that answers. The
// guard runs in both cases: it must fill in what was left open and must not touch what is already
// stored.
TEST(BrowserLookupGuard, WaitersOnTheInformationWakeAndAStoredAnswerStays) {
    engine::Runtime runtime{1};
    for (const bool throws : {true, false}) {
        SCOPED_TRACE(throws ? "thrown" : "answered");
        auto state = std::make_shared<SharedLookupState>();
        auto info = tools::SharedLookup::create(std::chrono::steady_clock::now());
        auto count = std::make_shared<std::atomic<int>>(0);
        std::thread waiter([&] {
            // Blocks a second thread as a waiting download would. Pending after 60 s would mean
            // that nobody finished or abandoned the information.
            const auto answer = info->wait(std::chrono::steady_clock::now() + 60s, [] { return false; });
            EXPECT_NE(answer.state, tools::LookupState::Pending);
        });
        LookupJob job{"/fixture/yt-dlp", "https://videos.example/talk", {}, state, info, false, RunningHold(count)};
        EXPECT_EQ(*count, 1);
        run_lookup_job(std::move(job), runtime, [throws](const LookupJob&, engine::Runtime&) -> BrowserLookupOutcome {
            if (throws) throw std::runtime_error("the body broke");
            return talk();
        });
        // Joining here proves that the waiter was let go, and it keeps `info`, which the waiter
        // holds by reference, alive until then.
        waiter.join();
        EXPECT_EQ(*count, 0);
        const bool ready = state->read([](const LookupValue& v) { return std::holds_alternative<LookupReady>(v); });
        EXPECT_EQ(ready, !throws);
        // After a thrown step only the guard's abandon() reaches the information, so it reads
        // Dropped. After an answer, finish() came first and the guard's later abandon() leaves it
        // Done.
        EXPECT_EQ(info->answer().state, throws ? tools::LookupState::Dropped : tools::LookupState::Done);
    }
}

TEST(BrowserPickDownload, SoundAloneGoesToMusicUnlessMusicIsGone) {
    auto video = tools::parse_video_info(talk_json);
    ASSERT_TRUE(video);
    const auto choices = tools::video_choices(*video, true);
    const auto sound = std::find_if(choices.begin(), choices.end(), [](const auto& c) { return c.is_audio(); });
    ASSERT_NE(sound, choices.end());
    const auto info = tools::SharedLookup::create(std::chrono::steady_clock::now());
    PickedVideo picked{{}, "https://videos.example/talk", true, *video, *sound, info};
    const auto to_music = video_download_from_pick(picked, "/d/Video", std::filesystem::path("/d/Music"), true, {});
    ASSERT_TRUE(to_music);
    EXPECT_EQ(to_music->target.parent_path(), "/d/Music");
    EXPECT_EQ(to_music->category.kind, model::CategoryKind::Music);
    EXPECT_EQ(to_music->selector, sound->selector);
    ASSERT_TRUE(to_music->info);
    // The request carries the same look-up object, not a copy, so the download can wait on it or
    // reuse it.
    EXPECT_EQ(to_music->info->lookup.lookup, info);
    // The same sound-only choice without a music folder: folder and category both fall back to
    // Video.
    const auto no_music = video_download_from_pick(picked, "/d/Video", std::nullopt, false, {});
    ASSERT_TRUE(no_music);
    EXPECT_EQ(no_music->target.parent_path(), "/d/Video");
    EXPECT_EQ(no_music->category.kind, model::CategoryKind::Video);
    EXPECT_FALSE(no_music->start_now);
    // Only the page changes, so the refusal comes from its scheme.
    picked.page = "ftp://videos.example/talk";
    EXPECT_FALSE(video_download_from_pick(picked, "/d/Video", std::nullopt, true, {}));
}

}  // namespace
}  // namespace harvel::app::media
