// Finding the data folder and the files the channel keeps in it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "ipc/data_dir.h"
#include "ipc/data_files.h"
#include "ipc/extension_seen.h"
#include "testing/temp_folder.h"

namespace harvel::ipc {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Checks, mostly on real temporary folders, where the program's data folder lies and with what
// permissions it is kept. The first tests work on paths alone; the next ones change the disk,
// moving an older folder or looking for a portable one beside the program. The file tests create
// entries with known modes, call the function and read the modes back through mode_of, which drops
// the file type and keeps the permission bits. The last test only parses text.
mode_t mode_of(const fs::path& path) {
    // Zeroed first because the result of stat is not checked: a path that is missing then reads as
    // mode 0, which matches none of the modes expected below.
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

TEST(DataFolder, MakesPathsAbsoluteLexically) {
    // An empty path stays empty and does not turn into the current folder.
    EXPECT_EQ(make_absolute(""), fs::path());
    // The ".." cancels "a" by text alone, so none of these folders has to exist.
    EXPECT_EQ(make_absolute("a/../b/./c"), fs::current_path() / "b" / "c");
    EXPECT_EQ(make_absolute("/x/y"), fs::path("/x/y"));
}

TEST(DataFolder, TakesTheUsersDataHomeOnlyFromAbsolutePaths) {
    EXPECT_EQ(user_data_home("/xdg", "/home/u"), fs::path("/xdg"));
    // A relative value is passed over just like an empty one, and the home folder decides.
    EXPECT_EQ(user_data_home("relative", "/home/u"), fs::path("/home/u/.local/share"));
    EXPECT_EQ(user_data_home("", "/home/u"), fs::path("/home/u/.local/share"));
    // Without a usable HOME the password database names the home folder.
    auto fallback = user_data_home(std::nullopt, "relative");
    ASSERT_TRUE(fallback);
    EXPECT_TRUE(fallback->is_absolute());
    EXPECT_EQ(fallback->filename(), "share");
}

TEST(DataFolder, MovesTheFormerFolderOnlyWhenItStandsAlone) {
    TempFolder alone;
    fs::create_directory(alone.path() / "tavren");
    alone.write("tavren/downloads.json", "{}");
    // The call itself renames the folder, so the list written under the old name must turn up
    // under the new one.
    EXPECT_EQ(user_folder_in(alone.path()), alone.path() / "harvel");
    EXPECT_TRUE(fs::exists(alone.path() / "harvel" / "downloads.json"));
    EXPECT_FALSE(fs::exists(alone.path() / "tavren"));

    TempFolder both;
    fs::create_directory(both.path() / "tavren");
    fs::create_directory(both.path() / "harvel");
    // With both folders present the new one wins and the old one stays where it is; nothing is
    // merged.
    EXPECT_EQ(user_folder_in(both.path()), both.path() / "harvel");
    EXPECT_TRUE(fs::exists(both.path() / "tavren"));

    TempFolder file;
    fs::create_directory(file.path() / "tavren");
    // Even a plain file under the new name stops the move. The path is still returned, so a caller
    // can't take it for an existing folder.
    file.write("harvel", "not a folder");
    EXPECT_EQ(user_folder_in(file.path()), file.path() / "harvel");
    EXPECT_TRUE(fs::is_regular_file(file.path() / "harvel"));
    EXPECT_TRUE(fs::exists(file.path() / "tavren"));
}

TEST(DataFolder, IsPortableOnlyWithAWritableDataFolderBesideTheProgram) {
    TempFolder copy;
    const fs::path program = copy.path() / "harvel";
    // The program file is never created here: the answer depends on what stands beside its path.
    EXPECT_EQ(portable_folder_beside(program), std::nullopt);
    copy.write("data", "a file, not a folder");
    EXPECT_EQ(portable_folder_beside(program), std::nullopt);
    fs::remove(copy.path() / "data");
    fs::create_directory(copy.path() / "data");
    EXPECT_EQ(portable_folder_beside(program), copy.path() / "data");
    EXPECT_TRUE(fs::is_empty(copy.path() / "data"));  // the probe is gone again
}

TEST(DataFolder, AProgramTheSystemInstalledIsNeverPortable) {
    // The path is resolved before its leading folder is judged: "/usr/../home/u/harvel" becomes
    // "/home/u/harvel" and is not installed. "/usrx" merely shares letters with "/usr", a relative
    // path doesn't count, and "/usr" alone has no program below it.
    const std::vector<std::pair<std::string, bool>> cases{
        {"/usr/bin/harvel", true},        {"/usr/local/bin/harvel", true}, {"/opt/harvel/harvel", true},
        {"/usr/../home/u/harvel", false}, {"/home/u/harvel/harvel", false}, {"/tmp/usr/bin/harvel", false},
        {"/usrx/harvel", false},          {"usr/bin/harvel", false},        {"/usr", false},
    };
    for (const auto& [program, installed] : cases) EXPECT_EQ(installed_by_the_system(program), installed) << program;
}

TEST(DataFiles, MakesEveryMissingFolderPrivate) {
    TempFolder root;
    ASSERT_TRUE(create_private_folders(root.path() / "a" / "b"));
    EXPECT_EQ(mode_of(root.path() / "a"), 0700u);
    EXPECT_EQ(mode_of(root.path() / "a" / "b"), 0700u);
    // Folders that already exist count as success, so the call can be repeated.
    EXPECT_TRUE(create_private_folders(root.path() / "a" / "b"));
    root.write("file", "");
    // A plain file in the middle of the path can't become a folder, so the call reports failure.
    EXPECT_FALSE(create_private_folders(root.path() / "file" / "c"));
}

TEST(DataFiles, AnOpenDataFolderIsMadePrivateWithEveryFileInIt) {
    // A list left 0644 (and the backups rotated from it) holds every address.
    TempFolder root;
    const fs::path data = root.path() / "data";
    ASSERT_EQ(::mkdir(data.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((data / "logs").c_str(), 0775), 0);
    const std::pair<std::string, mode_t> files[] = {
        {"downloads.json", 0644}, {"downloads.json.1.bak", 0644}, {"direct3d-failed.txt", 0666},
        {"ipc.json", 0600},       {"logs/qrv.log", 0640},
    };
    for (const auto& [name, mode] : files) {
        testing::write_file(data / name, "x");
        // Set by chmod after the file is written, because the umask would cut the mode given at
        // creation.
        ASSERT_EQ(::chmod((data / name).c_str(), mode), 0);
    }
    const fs::path outside = root.write("outside.txt", "x");
    ASSERT_EQ(::chmod(outside.c_str(), 0644), 0);
    fs::create_symlink(outside, data / "link.txt");

    const auto changed = tighten_private_folder(data);
    // Six entries change: the data folder, logs, and the four files that were not yet 0600. The
    // file ipc.json already has that mode and is not reported, and neither is the link.
    EXPECT_EQ(changed.size(), 6u);
    EXPECT_EQ(mode_of(data), 0700u);
    EXPECT_EQ(mode_of(data / "logs"), 0700u);
    for (const auto& [name, mode] : files) EXPECT_EQ(mode_of(data / name), 0600u) << name;
    EXPECT_EQ(mode_of(outside), 0644u) << "a link is never followed";
    // Giving a file to another user takes root. Root could also change that file's mode, so here
    // it is the owner check that has to hold it back.
    if (::geteuid() == 0) {
        // Another user's file is theirs to keep as it is.
        const fs::path theirs = data / "theirs.txt";
        testing::write_file(theirs, "x");
        ASSERT_EQ(::chmod(theirs.c_str(), 0644), 0);
        ASSERT_EQ(::chown(theirs.c_str(), 4321, 4321), 0);
        // The first call tightened everything else, so an empty result means that the foreign file
        // was skipped.
        EXPECT_TRUE(tighten_private_folder(data).empty());
        EXPECT_EQ(mode_of(theirs), 0644u);
    }
}

TEST(DataFiles, WritesPrivateFilesWhole) {
    TempFolder root;
    const fs::path target = root.path() / "ipc.json";
    ASSERT_TRUE(write_atomic(target, "{\"port\":1}"));
    // The second text is shorter than the first, so any rest of the old content would show up in
    // the comparison.
    ASSERT_TRUE(write_atomic(target, "{}"));
    EXPECT_EQ(testing::read_file(target), "{}");
    EXPECT_EQ(mode_of(target), 0600u);
}

TEST(ExtensionSeen, ReadsOneBrowserPerLine) {
    const std::vector<SeenExtension> expected = {
        {"Firefox", "1.2\t(beta)"}, {"", "3.0"}, {"Chromium", ""}, {"Edge", "4\r"}};
    // The first tab ends the name and later tabs belong to the version. A "\r" is dropped only
    // before a newline, so the unfinished last line keeps its own. Blank lines are skipped, while
    // a line lacking just the name or just the version still counts.
    EXPECT_EQ(parse_extension_seen("Firefox\t1.2\t(beta)\r\n\n  \t \r\n\t3.0\nChromium\nEdge\t4\r"),
              expected);
    EXPECT_TRUE(parse_extension_seen("").empty());
}

}  // namespace
}  // namespace harvel::ipc
