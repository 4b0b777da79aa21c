// The extraction queue inside the App: a finished download named like an
// archive is extracted by itself once `extract_auto` is on, its lines on
// its row; the Extract command extracts a finished zip again, the row
// reading as extracting meanwhile; Stop on it cancels the job; a failed
// extraction's notice offers "Try again", which extracts the archive once
// the user mended it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "app/dialogs/dialog_outcomes.h"
#include "app/tests/app_rig.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;
using ExtractApp = test::AppRig;

std::string last_line(const model::Item& row) { return row.log.empty() ? std::string() : row.log.back().text; }

// Frames until the row's last line starts with `start`, or a minute passed.
bool frames_until_line(App& app, std::uint64_t id, std::string_view start) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < give_up) {
        app.run_command();
        if (last_line(*app.find_item(id)).starts_with(start)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void make_zip(const fs::path& path) {
    const std::string command = "python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1], 'w'); "
                                "z.writestr('a.txt', 'alpha'); z.writestr('b.txt', 'beta'); z.close()\" '" +
                                path.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
}

TEST_F(ExtractApp, AFinishedDownloadNamedLikeAnArchiveIsExtractedByItself) {
    auto app = make_app();
    app->settings.extract_auto = true;
    const std::uint64_t id = add_row(*app, "/file.bin", "data.zip").id;
    app->start_download(id, false);
    tick_until_idle(*app, id);
    ASSERT_EQ(app->find_item(id)->status, model::Status::Complete);
    ASSERT_TRUE(frames_until_line(*app, id, "Couldn't extract"));
    EXPECT_EQ(last_line(*app->find_item(id)),
              "Couldn't extract data.zip: it is not an archive Harvel extracts");
    // A failure is tried again on the next completion; an unwanted kind never.
    app->settings.extract_auto = false;
    extractq::on_complete(app->extract_queue, id, app->extract_sources());
    EXPECT_TRUE(app->extract_queue.queue.empty());
}

TEST_F(ExtractApp, ExtractCommandRunsOnAFinishedZipAndStopCancelsIt) {
    auto app = make_app();
    model::Item& row = add_row(*app, "/photos.zip", "photos.zip");
    row.status = model::Status::Complete;
    make_zip(row.dest);
    const std::uint64_t id = row.id;
    app->execute_command(command_of(CommandKind::Extract), command_targets({id}, false, 0));
    EXPECT_TRUE(extractq::is_extracting(app->extract_queue, id));
    ASSERT_TRUE(frames_until_line(*app, id, "Extracted"));
    EXPECT_EQ(last_line(*app->find_item(id)), "Extracted 2 files to " + (folder.path() / "photos").string());
    EXPECT_TRUE(fs::exists(folder.path() / "photos" / "b.txt"));
    EXPECT_FALSE(extractq::is_extracting(app->extract_queue, id));

    // Again, and stopped before its thread can report: cancelled or done, never left running.
    app->execute_command(command_of(CommandKind::Extract), command_targets({id}, false, 0));
    ASSERT_TRUE(app->extract_queue.running);
    const auto cancel = app->extract_queue.running->cancel;
    app->execute_command(command_of(CommandKind::Stop), command_targets({id}, false, 0));
    EXPECT_TRUE(cancel->load());
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (app->extract_queue.running && std::chrono::steady_clock::now() < give_up) {
        app->run_command();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(app->extract_queue.running);
    const std::string end = last_line(*app->find_item(id));
    EXPECT_TRUE(end.starts_with("Extracted") || end == "Couldn't extract photos.zip: it was stopped") << end;
}

TEST_F(ExtractApp, TryAgainExtractsTheArchiveOnceItsMissingVolumeIsThere) {
    // A 7z set of three volumes, the last one not there yet: the archive cannot be read.
    const std::string command = "cd '" + folder.path().string() +
                                "' && head -c 300000 /dev/urandom > big.bin && 7zz a -v100k -mx0 set.7z big.bin "
                                ">/dev/null && mv set.7z.003 held && rm big.bin";
    ASSERT_EQ(std::system(command.c_str()), 0);
    auto app = make_app({}, system_clock(), true);
    const auto add_volume = [&](int number) {
        model::Item& row = add_row(*app, "/set", "set.7z.00" + std::to_string(number));
        row.status = model::Status::Complete;
        row.size = fs::file_size(row.dest);
        return row.id;
    };
    const std::uint64_t first = add_volume(1);
    add_volume(2);
    app->execute_command(command_of(CommandKind::Extract), command_targets({first}, false, 0));
    ASSERT_TRUE(frames_until_line(*app, first, "Couldn't extract"));
    ASSERT_TRUE(app->message);
    EXPECT_EQ(app->message->title, "Extraction failed");
    ASSERT_TRUE(app->message->action);
    EXPECT_EQ(app->message->action->caption, "Try again");
    EXPECT_TRUE(extractq::extraction_failed(app->extract_queue, first));

    // OK only closes it: nothing is queued.
    const Notice failed = *app->message;
    apply_notice_answer(*app, DialogAnswer::closed);
    EXPECT_FALSE(app->extract_queue.running);
    EXPECT_TRUE(app->extract_queue.queue.empty());

    // The user adds the missing volume, then tries again from the same notice.
    fs::rename(folder.path() / "held", folder.path() / "set.7z.003");
    add_volume(3);
    app->message = failed;
    apply_notice_answer(*app, DialogAnswer::chosen);
    ASSERT_TRUE(frames_until_line(*app, first, "Extracted"));
    EXPECT_EQ(fs::file_size(folder.path() / "big.bin"), 300000U);
    EXPECT_FALSE(extractq::extraction_failed(app->extract_queue, first));
    ASSERT_TRUE(app->message);
    EXPECT_EQ(app->message->title, "Archive extracted");
    EXPECT_FALSE(app->message->action);
}

}  // namespace
}  // namespace harvel::app
