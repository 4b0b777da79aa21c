// The Trash through GIO in a private XDG_DATA_HOME: each file lands in
// Trash/files with its .trashinfo, trash-cli's `trash-list` (a reader of
// the Trash layout of its own) names it where it came from, and one
// path that does not go makes the answer false without holding back the
// rest. GLib reads XDG_DATA_HOME once, at its first use: these tests set it
// first. (`gio trash --list` would need gvfs's trash daemon on a session
// bus; trashing itself needs neither.)

#include "platform/desktop/trash.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/tests/scoped_environment.h"
#include "testing/program_output.h"
#include "testing/temp_folder.h"

namespace harvel::platform {
namespace {

namespace fs = std::filesystem;

class trash : public ::testing::Test {
protected:
    void SetUp() override {
        data_home = folder.path() / "data";
        fs::create_directories(data_home);
        environment.set("XDG_DATA_HOME", data_home.string());
        files = folder.path() / "downloads";
        fs::create_directories(files);
    }

    fs::path put(const std::string& name) {
        testing::write_file(files / name, "content of " + name);
        return files / name;
    }
    fs::path trash_folder() const { return data_home / "Trash"; }

    std::string trash_list() const {
        const auto run = testing::program_output({"trash-list"});
        EXPECT_TRUE(run) << (run ? "" : run.error());
        return run ? run->output : std::string();
    }

    testing::TempFolder folder;
    test::ScopedEnvironment environment;
    fs::path data_home;
    fs::path files;
};

TEST_F(trash, EveryFileGoesWithItsTrashInfo) {
    const fs::path first = put("video.mkv");
    const fs::path second = put("رسید.pdf");
    const std::vector<fs::path> paths{first, second};
    ASSERT_TRUE(move_to_trash(paths));

    for (const fs::path& path : paths) {
        SCOPED_TRACE(path.string());
        EXPECT_FALSE(fs::exists(path));
        const fs::path kept = trash_folder() / "files" / path.filename();
        ASSERT_TRUE(fs::exists(kept));
        EXPECT_EQ(testing::read_file(kept), "content of " + path.filename().string());
        const std::string info =
            testing::read_file(trash_folder() / "info" / (path.filename().string() + ".trashinfo"));
        EXPECT_EQ(info.rfind("[Trash Info]\n", 0), 0u) << info;
        EXPECT_NE(info.find("\nDeletionDate="), std::string::npos) << info;
        EXPECT_NE(info.find("\nPath="), std::string::npos) << info;
    }
    // The Path key is percent-encoded; its plain part names the folder.
    const std::string info = testing::read_file(trash_folder() / "info" / "video.mkv.trashinfo");
    EXPECT_NE(info.find("Path=" + first.string()), std::string::npos) << info;

    const std::string listed = trash_list();
    EXPECT_NE(listed.find(" " + first.string() + "\n"), std::string::npos) << listed;
    EXPECT_NE(listed.find(" " + second.string() + "\n"), std::string::npos) << listed;
}

TEST_F(trash, AMissingPathAmongGoodOnesGivesFalse) {
    const fs::path first = put("a.zip");
    const fs::path last = put("b.zip");
    const std::vector<fs::path> paths{first, files / "gone.zip", last};
    EXPECT_FALSE(move_to_trash(paths));
    EXPECT_TRUE(fs::exists(trash_folder() / "files" / "a.zip"));
    EXPECT_TRUE(fs::exists(trash_folder() / "files" / "b.zip"));
    EXPECT_FALSE(fs::exists(trash_folder() / "info" / "gone.zip.trashinfo"));
}

TEST_F(trash, ARelativePathIsCompletedAndAnEmptyListIsDone) {
    EXPECT_TRUE(move_to_trash({}));
    put("part.r00");
    const fs::path before = fs::current_path();
    fs::current_path(files);
    const std::vector<fs::path> paths{"part.r00"};
    const bool went = move_to_trash(paths);
    fs::current_path(before);
    EXPECT_TRUE(went);
    const std::string info = testing::read_file(trash_folder() / "info" / "part.r00.trashinfo");
    EXPECT_NE(info.find("Path=" + (files / "part.r00").string()), std::string::npos) << info;
}

}  // namespace
}  // namespace harvel::platform
