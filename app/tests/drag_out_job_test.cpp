// Starting a drag out and its job, without a display: one drag at a time
// (a second start while one runs starts no thread and says nothing), no
// window is an error, a thread that can't start gives the flag back, and
// a file that is gone ends the job before any grab with the flag cleared
// and nothing to report.

#include "app/dialogs/drag_out_job.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/dragout/drag_flags.h"
#include "testing/temp_folder.h"

namespace harvel::app::dialogs {
namespace {

namespace fs = std::filesystem;

struct Starts {
    std::vector<std::string> names;
    std::vector<launch::Job> jobs;
    launch::ThreadStart recording() {
        return [this](const std::string& name, launch::Job job) -> std::expected<void, std::string> {
            names.push_back(name);
            jobs.push_back(std::move(job));
            return {};
        };
    }
};

TEST(drag_out_start, one_drag_at_a_time) {
    Starts starts;
    const auto results = std::make_shared<DragOutResults>();
    ASSERT_TRUE(start_drag_out(7, "/tmp/a.bin", {.key = 1, .results = results, .wake = WakeFunction{nullptr}},
                               starts.recording()));
    EXPECT_TRUE(start_drag_out(7, "/tmp/b.bin", {.key = 2, .results = results, .wake = WakeFunction{nullptr}},
                               starts.recording()))
        << "a second drag while one runs is no error";
    EXPECT_EQ(starts.names, std::vector<std::string>{"drag out"}) << "and starts nothing";
    // The first drag's job ends: a gone file, so no grab and no display.
    testing::TempFolder folder;
    drag_out_job(folder.path() / "gone.bin", {.key = 1, .results = results, .wake = WakeFunction{nullptr}}, 0);
    EXPECT_TRUE(results->take_all().empty()) << "a failed drag reports nothing";
    EXPECT_TRUE(platform::dragout::claim_drag()) << "the job gave the flag back";
    platform::dragout::release_claim();
}

TEST(drag_out_start, no_window_or_no_thread_is_an_error_and_leaves_no_drag) {
    Starts starts;
    const auto no_window = start_drag_out(0, "/tmp/a.bin", {}, starts.recording());
    ASSERT_FALSE(no_window);
    EXPECT_EQ(no_window.error(), "window not found");
    const launch::ThreadStart failing = [](const std::string&, launch::Job) -> std::expected<void, std::string> {
        return std::unexpected(std::string("Resource temporarily unavailable"));
    };
    const auto no_thread = start_drag_out(7, "/tmp/a.bin", {}, failing);
    ASSERT_FALSE(no_thread);
    EXPECT_EQ(no_thread.error(), "Resource temporarily unavailable");
    EXPECT_TRUE(starts.names.empty());
    EXPECT_TRUE(platform::dragout::claim_drag()) << "the flag was given back";
    platform::dragout::release_claim();
}

}  // namespace
}  // namespace harvel::app::dialogs
