// A download the server sends in one stream (no ranges) keeps no sidecar,
// so it cannot resume: with a window, Resume asks the Redownload question
// first, and Yes downloads it again under its own name over the old part
// file; without a window it starts again from byte 0 the same way. A row
// whose server was found to send no parts kept a sidecar it cannot resume
// from: its Pause warns, and its Resume starts over in the same way; a
// sidecar of nothing saved and no verdict starts over when the server
// answers a part with the whole file.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string_view>
#include <thread>

#include "app/core/app.h"
#include "app/core/start_over.h"
#include "app/dialogs/add_url_outcomes.h"
#include "app/tests/app_rig.h"
#include "app/tests/deletion_watch.h"
#include "engine/state/resume_state.h"
#include "engine/state/sidecar_paths.h"

namespace harvel::app {
namespace {

class OneStreamRows : public test::AppRig {
protected:
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            const std::string name = entry.path().filename().string();
            // The list and its save in progress (".downloads.json.*.weft_tmp") share the folder.
            if (!name.starts_with("downloads.json") && !name.starts_with(".downloads.json.")) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::uint64_t stopped_without_sidecar(App& app) {
        const std::uint64_t id = add_row(app, "/file.bin?ranges=0&framing=close&rate=300000", "mid30.bin").id;
        stop_a_quarter_in(app, id);
        const model::Item& row = *app.find_item(id);
        EXPECT_GT(row.downloaded, 0U);
        EXPECT_TRUE(std::filesystem::exists(engine::part_path(row.dest)));
        EXPECT_FALSE(std::filesystem::exists(engine::state_path(row.dest)));
        return id;
    }
    // Sent whole for every range: Content-Length known, so the download
    // keeps a sidecar until a second connection learns there are no parts.
    std::uint64_t stopped_with_unusable_sidecar(App& app) {
        const std::uint64_t id = add_row(app, "/file.bin?ranges=0&rate=300000", "mid30.bin").id;
        app.start_download(id, false);
        while (app.is_running(id) && app.find_item(id)->downloaded < engine::test::file_size / 4) {
            app.run_command();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        pause_by_hand(app, id);
        tick_until_idle(app, id);
        const model::Item& row = *app.find_item(id);
        EXPECT_GT(row.downloaded, 0U);
        EXPECT_EQ(row.resumable, std::optional(false)) << "the server's answer to a part is known";
        EXPECT_TRUE(std::filesystem::exists(engine::state_path(row.dest)));
        return id;
    }
    // Resume with a window: nothing starts before the question, whose text
    // holds `asked`; Yes starts it over under its own name.
    void asked_then_whole(App& app, std::uint64_t id, std::string_view asked) {
        app.start_download(id, true);
        EXPECT_FALSE(app.is_running(id)) << "nothing starts before the answer";
        ASSERT_TRUE(app.redownload_question);
        EXPECT_EQ(app.redownload_question->subject, id);
        EXPECT_NE(app.redownload_question->text.find(asked), std::string::npos) << app.redownload_question->text;
        test::DeletionWatch deletions(app);
        apply_redownload_answer(app, DialogAnswer::chosen);
        ASSERT_TRUE(deletions.ended(1));
        // The job's end, noted just after the watch counts it, starts the row.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!app.is_running(id) && std::chrono::steady_clock::now() < until) {
            app.run_command();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(app.is_running(id));
        expect_whole_under_its_name(app, id);
    }
    // Resume without a window: started over at once, nothing asked.
    void unasked_then_whole(App& app, std::uint64_t id) {
        app.start_download(id, false);
        EXPECT_FALSE(app.redownload_question);
        ASSERT_TRUE(app.is_running(id));
        expect_whole_under_its_name(app, id);
    }
    void expect_whole_under_its_name(App& app, std::uint64_t id) {
        tick_until_idle(app, id);
        const model::Item& row = *app.find_item(id);
        ASSERT_EQ(row.status, model::Status::Complete) << row.error.value_or("");
        EXPECT_EQ(row.dest.filename(), "mid30.bin");
        EXPECT_EQ(test::file_sha256(row.dest), engine::test::source_sha256());
        EXPECT_EQ(files(), std::vector<std::string>{"mid30.bin"}) << "no numbered copy, no part file left";
    }
};

TEST_F(OneStreamRows, ResumeWithAWindowAsksFirstThenKeepsTheName) {
    auto app = make_app({}, system_clock(), true);
    asked_then_whole(*app, stopped_without_sidecar(*app), "cannot resume a download. Start it over");
}

TEST_F(OneStreamRows, ResumeWithoutAWindowStartsAgainUnderItsName) {
    auto app = make_app();
    unasked_then_whole(*app, stopped_without_sidecar(*app));
}

TEST_F(OneStreamRows, PauseOfARowWithoutPartsWarnsAndResumeAsksBeforeStartingOver) {
    auto app = make_app({}, system_clock(), true);
    const std::uint64_t id = stopped_with_unusable_sidecar(*app);
    ASSERT_TRUE(app->message);
    EXPECT_NE(app->message->text.value_or("").find("Resume starts it over from the start"), std::string::npos);
    asked_then_whole(*app, id, "cannot resume a download. Start it over");
}

TEST_F(OneStreamRows, ResumeOfARowWithoutPartsStartsOverWithoutAWindow) {
    auto app = make_app();
    unasked_then_whole(*app, stopped_with_unusable_sidecar(*app));
}

TEST_F(OneStreamRows, ASidecarOfNothingSavedStartsOverWhenTheServerSendsNoParts) {
    auto app = make_app({}, system_clock(), true);
    const std::uint64_t id = stopped_with_unusable_sidecar(*app);
    // As a run killed before its first bytes left it: a sidecar, a part
    // file at its full size, no bytes and no verdict on the row.
    model::Item& row = *app->find_item(id);
    auto state = engine::ResumeState::load(engine::state_path(row.dest));
    ASSERT_TRUE(state);
    for (auto& segment : state->segments) segment.cursor = segment.start;
    ASSERT_TRUE(state->save(engine::state_path(row.dest)));
    row.downloaded = 0;
    row.resumable.reset();
    app->message.reset();
    app->start_download(id, true);
    ASSERT_TRUE(app->is_running(id)) << "no bytes to lose: nothing to ask";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (app->find_item(id)->status != model::Status::Complete && std::chrono::steady_clock::now() < until) {
        app->run_command();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_FALSE(app->redownload_question);
    expect_whole_under_its_name(*app, id);
}

}  // namespace
}  // namespace harvel::app
