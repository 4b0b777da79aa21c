// Finishing a download: the part file moved into place or beside what is
// there, the server's time kept, and no move while a writer holds the file.

#include "engine/transfer/finish.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

#include "engine/state/kept_sidecars.h"
#include "engine/state/sidecar_paths.h"
#include "engine/tests/rig/basics.h"
#include "engine/tests/rig/disk.h"

using namespace harvel::engine;
using namespace harvel::engine::test;
using harvel::testing::TempFolder;

namespace {

enum class AtDestination { Nothing, File, Folder };

struct Finishing {
    TempFolder folder;
    std::filesystem::path destination = folder.path() / "report.pdf";
    std::shared_ptr<DownloadShared> shared =
        std::make_shared<DownloadShared>(*Url::parse("http://127.0.0.1/report.pdf"));
    std::shared_ptr<PartFile> file = open_part(part_path(destination));

    Finishing(AtDestination at, std::uint64_t written) {
        EXPECT_TRUE(file->write_all_at(0, pattern(0, written)));
        harvel::testing::write_file(state_path(destination), "{}");
        if (at == AtDestination::File) harvel::testing::write_file(destination, "older file");
        if (at == AtDestination::Folder) std::filesystem::create_directory(destination);
        shared->set_receiving(0);
    }
};

}  // namespace

TEST(FinishPartFile, MovesThePartFileIntoPlaceOrBesideIt) {
    struct Case {
        const char* name;
        AtDestination at;
        bool may_replace;
        const char* final_name;
        const char* log;  // the last log line, or empty
    };
    const Case cases[] = {
        {"free destination", AtDestination::Nothing, false, "report.pdf", ""},
        {"free destination, replacing allowed", AtDestination::Nothing, true, "report.pdf", ""},
        {"file there, no replacing", AtDestination::File, false, "report (1).pdf", ""},
        {"file there, replacing", AtDestination::File, true, "report.pdf",
         "Replaced the file that was at "},
        {"folder there", AtDestination::Folder, true, "report (1).pdf", ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Finishing finishing(test.at, 5000);
        Runtime runtime;
        auto finished = runtime.run(finish_part_file(finishing.shared, std::move(finishing.file),
                                                     finishing.destination, 6000, std::nullopt,
                                                     test.may_replace));
        ASSERT_TRUE(finished) << finished.error().text();
        const auto expected = finishing.folder.path() / test.final_name;
        EXPECT_EQ(finished->path, expected);
        EXPECT_EQ(finished->size, 6000u);
        // The final length is the size, whatever was written.
        EXPECT_EQ(std::filesystem::file_size(expected), 6000u);
        EXPECT_EQ(pattern_mismatch(expected, 0, 5000), std::nullopt);
        EXPECT_FALSE(std::filesystem::exists(part_path(finishing.destination)));
        EXPECT_FALSE(std::filesystem::exists(state_path(finishing.destination)));
        if (test.at == AtDestination::File && !test.may_replace) {
            EXPECT_EQ(harvel::testing::read_file(finishing.destination), "older file");
        }
        if (test.at == AtDestination::Folder) {
            EXPECT_TRUE(std::filesystem::is_directory(finishing.destination));
        }

        const auto& progress = finishing.shared->progress;
        EXPECT_EQ(progress.status, DownloadStatus::Finishing);
        EXPECT_TRUE(progress.connections.at(0).state.is<ConnectionState::Done>());
        const std::string last_line = progress.log.empty() ? "" : progress.log.back().text;
        EXPECT_TRUE(last_line.starts_with(test.log)) << last_line;
    }
}

TEST(FinishPartFile, TakesTheServerTime) {
    Finishing finishing(AtDestination::Nothing, 10);
    Runtime runtime;
    const auto when = std::chrono::system_clock::from_time_t(1'500'000'000);
    auto finished = runtime.run(finish_part_file(finishing.shared, std::move(finishing.file),
                                                 finishing.destination, 10, when, false));
    ASSERT_TRUE(finished);
    struct stat info {};
    ASSERT_EQ(::stat(finished->path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mtim.tv_sec, 1'500'000'000);
}

// A caller that records the end itself keeps the sidecar until it has:
// only while the file took the name the sidecar belongs to.
TEST(FinishPartFile, LeavesAKeptSidecarBesideTheFileItBelongsTo) {
    struct Case {
        const char* name;
        AtDestination at;
        bool kept;
        bool sidecar_stays;
    };
    const Case cases[] = {
        {"not kept", AtDestination::Nothing, false, false},
        {"kept", AtDestination::Nothing, true, true},
        {"kept, but the file took a free name", AtDestination::File, true, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Finishing finishing(test.at, 10);
        if (test.kept) keep_sidecar_at_finish(finishing.destination);
        Runtime runtime;
        auto finished = runtime.run(finish_part_file(finishing.shared, std::move(finishing.file),
                                                     finishing.destination, 10, std::nullopt, false));
        ASSERT_TRUE(finished) << finished.error().text();
        EXPECT_EQ(std::filesystem::exists(state_path(finishing.destination)), test.sidecar_stays);
        // Asked once: the finish took the entry.
        EXPECT_FALSE(take_kept_sidecar(finishing.destination));
    }
}

TEST(FinishPartFile, RefusesWhileAWriterHoldsThePartFile) {
    Finishing finishing(AtDestination::Nothing, 10);
    Runtime runtime;
    auto writer = finishing.file;  // a worker that has not let go
    auto finished = runtime.run(
        finish_part_file(finishing.shared, finishing.file, finishing.destination, 10, {}, false));
    ASSERT_FALSE(finished);
    EXPECT_EQ(finished.error().text(),
              "disk: " + part_path(finishing.destination).string() + ": part file still in use");
    EXPECT_TRUE(std::filesystem::exists(part_path(finishing.destination)));
}

TEST(FinishPartFile, WaitsForAWriterThatLetsGoAMomentLater) {
    Finishing finishing(AtDestination::Nothing, 10);
    Runtime runtime;
    std::thread writer([held = finishing.file]() mutable {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        held.reset();
    });
    auto finished = runtime.run(
        finish_part_file(finishing.shared, std::move(finishing.file), finishing.destination, 10, {}, false));
    writer.join();
    ASSERT_TRUE(finished) << finished.error().text();
    EXPECT_TRUE(std::filesystem::exists(finishing.destination));
}

TEST(FinishPartFile, ARenameThatMustNotReplaceLeavesTheTargetAlone) {
    TempFolder folder;
    const auto from = folder.write("from", "new");
    const auto to = folder.write("to", "old");
    auto renamed = rename_with_retry(from, to, RenameMode::NoReplace);
    ASSERT_FALSE(renamed);
    EXPECT_EQ(renamed.error().code, std::errc::file_exists);
    EXPECT_EQ(harvel::testing::read_file(to), "old");
    EXPECT_TRUE(rename_with_retry(from, to, RenameMode::Replace));
    EXPECT_EQ(harvel::testing::read_file(to), "new");
}

TEST(FinishPartFile, FreeNamesBesideTheDestination) {
    TempFolder folder;
    folder.write("a.txt", "");
    EXPECT_EQ(free_name_for(folder.path() / "a.txt"), folder.path() / "a (1).txt");
    EXPECT_EQ(free_name_for(folder.path() / "b.txt"), folder.path() / "b.txt");
    EXPECT_EQ(free_name_for(folder.path() / std::string("\xff\xfe")), folder.path() / "download");
}
