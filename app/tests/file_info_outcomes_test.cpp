// "Download File Info"'s answers applied to the App against the loopback
// server, without a window: the server asked once in the background (its
// name and size fill the window unless the user chose the name, and its
// answer is where the download goes on from) unless the request named the
// file, Start and Download Later,
// the early start with `start_immediately` and what Cancel leaves of it,
// and Cancel with more downloads waiting.

#include "app/dialogs/file_info_outcomes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/core/app.h"
#include "app/tests/app_rig.h"
#include "engine/state/sidecar_paths.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;
using test::AppRig;

// AppRig supplies the temporary folder, the loopback server and the helpers that draw frames and
// tick downloads; the two methods here fix the settings and the request that the tests start from.
class FileInfoOutcomes : public AppRig {
protected:
    // The downloads folder is the rig's temporary one, which is why the expected paths are built
    // on folder.path(). The settings that change what an answer does are set explicitly, so the
    // tests do not depend on their defaults.
    std::unique_ptr<App> ready_app(bool start_immediately) {
        auto app = make_app();
        app->downloads_folder = folder.path();
        app->settings.start_immediately = start_immediately;
        app->settings.queue_panel_later = false;
        return app;
    }
    // The request is left empty and so names no file; the test that needs a given name calls
    // open_file_info itself.
    void offer(App& app, const std::string& target) {
        app.open_file_info(engine::test::url_of(server->url(target)), std::nullopt, {});
    }
};

TEST_F(FileInfoOutcomes, StartTakesTheServersNameAndGoesOnFromItsAnswer) {
    auto app = ready_app(false);
    // Decoded, the query value is attachment; filename="report.zip", which the server is to send
    // back as its Content-Disposition. The name therefore differs from the file.bin in the
    // address.
    offer(*app, "/file.bin?content_disposition=attachment%3B%20filename%3D%22report.zip%22");
    FileInfoDialog& dialog = file_info_answered(*app);
    ASSERT_EQ(dialog.probe_result.state, ProbeResult::State::answered);
    EXPECT_EQ(dialog.probe_result.size, engine::test::file_size);
    EXPECT_EQ(dialog.save_as, (folder.path() / "Compressed" / "report.zip").string()) << "name, category, folder";
    fs::create_directories(folder.path() / "Compressed");
    // Start clears app->file_info, so everything the test wants from the dialog is read before
    // this call.
    apply_file_info_answer(*app, FileInfoAnswer::start);
    EXPECT_FALSE(app->file_info);
    ASSERT_EQ(app->items.size(), 1U);
    const std::uint64_t id = app->items[0].id;
    EXPECT_FALSE(app->items[0].name_from_url) << "the server named it";
    tick_until_idle(*app, id);
    EXPECT_EQ(test::file_sha256(folder.path() / "Compressed" / "report.zip"), engine::test::source_sha256());
    // The other connections ask for later ranges; only the window's probe
    // asked from the start, and the download went on from its answer.
    const auto heads = heads_for("/file.bin");
    // A request counts as from the start if it has no range or one beginning at byte 0. Leaving
    // off the first letter of "Range" matches either case of it. The text up to "=" is 12
    // characters, and "0-" makes the 14 compared.
    const auto from_start = std::count_if(heads.begin(), heads.end(), [](const std::string& head) {
        const auto range = head.find("ange: bytes=");
        return range == std::string::npos || head.compare(range, 14, "ange: bytes=0-") == 0;
    });
    EXPECT_EQ(from_start, 1) << "the window's answer was the download's first";
}

TEST_F(FileInfoOutcomes, ANameTheUserTypedStaysWhenTheServerAnswers) {
    auto app = ready_app(false);
    offer(*app, "/file.bin?content_disposition=attachment%3B%20filename%3D%22report.zip%22");
    FileInfoDialog* dialog = file_info_frame(*app);
    ASSERT_NE(dialog, nullptr);
    dialog->save_as = (folder.path() / "mine.bin").string();
    // The test sets both fields itself, between the first frame and the wait for the answer, in
    // place of typing into the window.
    dialog->name_edited = true;
    EXPECT_EQ(file_info_answered(*app).save_as, (folder.path() / "mine.bin").string());
}

TEST_F(FileInfoOutcomes, ANameTheRequestGivesStandsAndTheServerIsNotAskedBeforeStart) {
    auto app = ready_app(false);
    ipc::IpcRequest request;
    request.name = "given.bin";
    // The address would still yield report.zip if the server were asked, so keeping given.bin and
    // an empty request list are two separate proofs.
    app->open_file_info(engine::test::url_of(server->url(
                            "/file.bin?content_disposition=attachment%3B%20filename%3D%22report.zip%22")),
                        std::nullopt, request);
    FileInfoDialog& dialog = file_info_answered(*app);
    EXPECT_EQ(dialog.probe_result.state, ProbeResult::State::answered);
    EXPECT_EQ(dialog.save_as, (folder.path() / "given.bin").string());
    // This has to come before Start, since the download then makes requests of its own for the
    // same path.
    EXPECT_TRUE(heads_for("/file.bin").empty()) << "the window asked the server";
    apply_file_info_answer(*app, FileInfoAnswer::start);
    ASSERT_EQ(app->items.size(), 1U);
    tick_until_idle(*app, app->items[0].id);
    EXPECT_EQ(test::file_sha256(folder.path() / "given.bin"), engine::test::source_sha256());
}

TEST_F(FileInfoOutcomes, DownloadLaterFilesTheStoppedRowIntoTheFirstQueue) {
    auto app = ready_app(false);
    // The queue must exist before the answer is applied, for the row is expected in queues[0].
    app->queues.push_back(model::Queue::create("Main download queue", false));
    offer(*app, "/file.bin");
    file_info_answered(*app);
    apply_file_info_answer(*app, FileInfoAnswer::later);
    ASSERT_EQ(app->items.size(), 1U);
    EXPECT_FALSE(app->is_running(app->items[0].id));
    EXPECT_EQ(app->queues[0].items, std::vector<std::uint64_t>{app->items[0].id});
}

TEST_F(FileInfoOutcomes, AnEarlyStartedDownloadIsRemovedWithItsFilesAfterCancel) {
    auto app = ready_app(true);
    offer(*app, "/file.bin?rate=200000");
    file_info_answered(*app);
    // One more frame after the answer gives the early start its chance; started_id is checked only
    // then.
    file_info_frame(*app);
    ASSERT_TRUE(app->file_info && app->file_info->started_id) << "started while the window is open";
    // The id and the destination are copied now, because Cancel clears file_info and the row is to
    // disappear.
    const std::uint64_t id = *app->file_info->started_id;
    EXPECT_TRUE(app->file_info_open_for(id));
    EXPECT_TRUE(app->is_running(id));
    const fs::path dest = app->find_item(id)->dest;
    // One deadline of 60 seconds covers both loops below, the wait for the partial file and the
    // wait for the removal.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Cancelling before the partial file exists would let the checks at the end pass with nothing
    // to remove.
    while (!fs::exists(engine::part_path(dest)) && std::chrono::steady_clock::now() < deadline) {
        app->run_command();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    apply_file_info_answer(*app, FileInfoAnswer::cancel);
    EXPECT_FALSE(app->file_info);
    // Removal is not expected at once: each pass runs pending commands and handles stopped
    // downloads until the row and both files are gone. On a timeout the loop just ends, and the
    // checks after it report what is left.
    while ((app->find_item(id) || fs::exists(engine::part_path(dest)) || fs::exists(engine::state_path(dest))) &&
           std::chrono::steady_clock::now() < deadline) {
        app->run_command();
        restart_stopped_downloads(*app);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(app->find_item(id), nullptr);
    EXPECT_FALSE(fs::exists(engine::part_path(dest)));
    EXPECT_FALSE(fs::exists(engine::state_path(dest)));
}

TEST_F(FileInfoOutcomes, CancelWithThreeWaitingDropsAllOrOpensTheNext) {
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes);
        auto app = ready_app(false);
        // The four addresses differ in their rate so that the windows can be told apart. The first
        // is shown and the other three wait.
        for (int i = 0; i < 4; ++i) offer(*app, "/file.bin?rate=" + std::to_string(1000000 + i));
        FileInfoDialog* dialog = file_info_frame(*app);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->waiting, 3U);
        dialog->cancel_waiting = yes;
        // With cancel_waiting set the three go too and no window follows. Without it the second
        // address, rate 1000001, opens on the next frame call and two are left waiting.
        apply_file_info_answer(*app, FileInfoAnswer::cancel);
        EXPECT_TRUE(app->items.empty());
        FileInfoDialog* next = file_info_frame(*app);
        EXPECT_EQ(next != nullptr, !yes);
        if (next) {
            EXPECT_EQ(next->url.text(), server->url("/file.bin?rate=1000001")) << "the next, in the same frame";
            EXPECT_EQ(next->waiting, 2U);
        }
    }
}

}  // namespace
}  // namespace harvel::app
