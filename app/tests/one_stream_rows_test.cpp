// A download the server sends in one stream (no ranges) keeps no sidecar,
// so it cannot resume: with a window, Resume asks the Redownload question
// first, and Yes downloads it again under its own name over the old part
// file; without a window it starts again from byte 0 the same way.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/core/app.h"
#include "app/dialogs/add_url_outcomes.h"
#include "app/tests/app_rig.h"
#include "app/tests/deletion_watch.h"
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
    const std::uint64_t id = stopped_without_sidecar(*app);
    app->start_download(id, true);
    EXPECT_FALSE(app->is_running(id)) << "nothing starts before the answer";
    ASSERT_TRUE(app->redownload_question);
    EXPECT_EQ(app->redownload_question->subject, id);
    test::DeletionWatch deletions(*app);
    apply_redownload_answer(*app, DialogAnswer::chosen);
    ASSERT_TRUE(deletions.ended(1));
    // The job's end, noted just after the watch counts it, starts the row.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!app->is_running(id) && std::chrono::steady_clock::now() < until) {
        app->run_command();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(app->is_running(id));
    expect_whole_under_its_name(*app, id);
}

TEST_F(OneStreamRows, ResumeWithoutAWindowStartsAgainUnderItsName) {
    auto app = make_app();
    const std::uint64_t id = stopped_without_sidecar(*app);
    app->start_download(id, false);
    EXPECT_FALSE(app->redownload_question);
    ASSERT_TRUE(app->is_running(id));
    expect_whole_under_its_name(*app, id);
}

}  // namespace
}  // namespace harvel::app
