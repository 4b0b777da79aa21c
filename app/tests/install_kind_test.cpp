// How this copy was installed, told from its place, $APPIMAGE, dpkg's file
// lists and the build's release switch, in their order.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/crash/install_kind.h"
#include "testing/temp_folder.h"

namespace harvel::app {
namespace {

// The signs pile up in one temporary folder, so each later answer shows a newer sign winning over
// those already there.
TEST(InstallKind, EachSignTellsItsKindInOrder) {
    testing::TempFolder folder;
    const auto program = folder.path() / "bin" / "harvel";
    std::filesystem::create_directories(program.parent_path());
    testing::write_file(program, "");
    const auto lists = folder.path() / "dpkg";
    std::filesystem::create_directories(lists);

    // With no program path the answer is 9 even though the release switch is on.
    EXPECT_EQ(install_kind_of("", "", lists, true), 9);
    EXPECT_EQ(install_kind_of(program, "", lists, false), 9);
    EXPECT_EQ(install_kind_of(program, "", lists, true), 7);
    // The program stands on the list's second line, and the unchanged call below moves from 7 to
    // 5.
    testing::write_file(lists / "harvel.list", "/usr\n" + program.string() + "\n");
    EXPECT_EQ(install_kind_of(program, "", lists, true), 5);
    EXPECT_EQ(install_kind_of(program, program.string(), lists, true), 4);
    // An $APPIMAGE that names some other file does not count, so the answer falls back from 4 to
    // dpkg's 5.
    EXPECT_EQ(install_kind_of(program, (folder.path() / "other").string(), lists, true), 5);
    // The data folder beside the program outranks both $APPIMAGE and dpkg's list, which still
    // match here.
    std::filesystem::create_directories(program.parent_path() / "data");
    EXPECT_EQ(install_kind_of(program, program.string(), lists, true), 1);
}

TEST(InstallKind, LabelsAndAnUnknownValue) {
    EXPECT_EQ(install_label(1), "The portable zip");
    EXPECT_EQ(install_label(4), "The AppImage");
    EXPECT_EQ(install_label(5), "The .deb");
    EXPECT_EQ(install_label(9), "Built from source");
    // 200 is not among the kinds above and gets the same label as 9.
    EXPECT_EQ(install_label(200), "Built from source");
}

}  // namespace
}  // namespace harvel::app
