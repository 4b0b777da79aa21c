// The outside programs' work folder: a private folder of this process
// under a writable temporary folder, the data folder's "work" when that
// one can't be written, the programs' own surroundings when neither can;
// and what a command gets of it.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ipc/data_dir.h"
#include "testing/temp_folder.h"
#include "tools/work_folder.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;
using harvel::testing::TempFolder;

// Tests the choice of folder at three levels. choose_work_folder() is called with folders made for
// the test, set_temp_variables() is applied to commands built by hand, and work_folder() runs in
// forked children because it reads the process's environment and data folder. mode_of() serves the
// first and last of these: it returns the permission bits with the file type masked off, and 0
// along with a failed expectation when the folder can't be read.
unsigned mode_of(const fs::path& folder) {
    struct stat facts {};
    EXPECT_EQ(::stat(folder.c_str(), &facts), 0) << folder;
    return facts.st_mode & 07777;
}

TEST(WorkFolder, AWritableTemporaryFolderGivesAPrivateFolderOfItsOwn) {
    TempFolder temp;
    TempFolder data;
    const auto choice = choose_work_folder(temp.path().string(), data.path());
    ASSERT_TRUE(choice.folder);
    EXPECT_EQ(choice.folder->parent_path(), temp.path());
    EXPECT_TRUE(choice.folder->filename().string().starts_with("harvel-tools-"));
    EXPECT_EQ(mode_of(*choice.folder), 0700u);
    EXPECT_FALSE(choice.unwritable_temp);
    EXPECT_FALSE(work_folder_warning(choice, temp.path().string()));
    // The data folder is left untouched when the temporary one will do.
    EXPECT_FALSE(fs::exists(data.path() / "work"));
}

TEST(WorkFolder, AnUnwritableTemporaryFolderFallsBackToTheDataFolder) {
    TempFolder data;
    // A plain file can't hold a folder even for root, whereas permission bits alone wouldn't stop
    // root.
    const auto file = data.write("plain-file", "x");
    const auto choice = choose_work_folder(file.string(), data.path());
    // An empty choice compares unequal to a path, so this also checks that a folder was chosen.
    ASSERT_EQ(choice.folder, data.path() / "work");
    EXPECT_EQ(choice.unwritable_temp, file);
    EXPECT_EQ(mode_of(data.path() / "work"), 0700u);
    EXPECT_EQ(*work_folder_warning(choice, file.string()),
              "helpers: the temporary folder " + file.string() + " can't be written; yt-dlp, gallery-dl and ffmpeg use " +
                  (data.path() / "work").string() + " instead");

    const auto neither = choose_work_folder("/nonexistent", std::nullopt);
    EXPECT_FALSE(neither.folder);
    EXPECT_EQ(*work_folder_warning(neither, "/nonexistent"),
              "helpers: neither the temporary folder /nonexistent nor Harvel's data folder can be written; the helpers "
              "run where Harvel does");
    ToolCommand command{{"yt-dlp"}, std::nullopt, {}, {}};
    // With no folder chosen the command stays as it was, and the program inherits Harvel's own
    // folder and variables.
    set_temp_variables(command, neither.folder);
    EXPECT_FALSE(command.working_folder);
    EXPECT_TRUE(command.environment.empty());
}

TEST(WorkFolder, AStaleProbeOrALinkMakesAFolderUnwritable) {
    TempFolder folder;
    EXPECT_TRUE(folder_is_writable(folder.path()));
    EXPECT_FALSE(folder_is_writable(folder.path() / "missing"));
    EXPECT_FALSE(folder_is_writable(folder.write("file", "")));
}

TEST(WorkFolder, ACommandKeepsWhatItSetsItself) {
    // The command's lower-case "temp" counts as TEMP, so no TEMP is added. TMPDIR and TMP follow
    // it, and the comparison below depends on that order.
    ToolCommand command{{"yt-dlp"}, std::nullopt, {{"temp", "/mine"}}, {}};
    set_temp_variables(command, fs::path("/work"));
    EXPECT_EQ(command.working_folder, fs::path("/work"));
    const std::vector<std::pair<std::string, std::string>> expected{
        {"temp", "/mine"}, {"TMPDIR", "/work"}, {"TMP", "/work"}};
    EXPECT_EQ(command.environment, expected);
    // A working folder the command already has wins over the chosen one.
    ToolCommand placed{{"ffmpeg"}, fs::path("/out"), {}, {}};
    set_temp_variables(placed, fs::path("/work"));
    EXPECT_EQ(placed.working_folder, fs::path("/out"));
}

// The process's first look, in a child of its own: one warning on the
// standard error (no log is set up) and the data folder's "work" made 0700.
TEST(WorkFolder, TheFirstCallLogsTheFallBackOnce) {
    TempFolder data;
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    // The child changes its environment and data folder, which must not reach the other tests in
    // this process.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(pipe_ends[1], 2);
        ::setenv("TMPDIR", "/nonexistent", 1);
        // Has to come before the first work_folder() call, which makes the choice.
        ipc::set_data_dir(data.path());
        // The second call must give the same folder and add no second warning. The child reports
        // through its exit code, and _exit keeps it from running the test program's own shutdown.
        const auto first = work_folder();
        const auto second = work_folder();
        ::_exit(first == second && first == data.path() / "work" ? 0 : 1);
    }
    ::close(pipe_ends[1]);
    std::string said;
    char buffer[512];
    // read() returns 0 only when no write end is left open, so the parent closes its own first.
    // Emptying the pipe before waitpid() also keeps the child from blocking on a full one.
    for (ssize_t got; (got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) said.append(buffer, got);
    ::close(pipe_ends[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
    const std::string warning = "helpers: the temporary folder /nonexistent can't be written; yt-dlp, gallery-dl and "
                                "ffmpeg use " + (data.path() / "work").string() + " instead";
    ASSERT_NE(said.find(warning), std::string::npos) << said;
    // Searches again from one character past the first hit; finding nothing means the warning came
    // once.
    EXPECT_EQ(said.find(warning, said.find(warning) + 1), std::string::npos) << said;
    EXPECT_NE(said.find("qrv_tools::workdir"), std::string::npos) << said;
    EXPECT_EQ(mode_of(data.path() / "work"), 0700u);

    // A writable temporary folder: a private folder of the process in it.
    TempFolder temp;
    // A new child of the untouched parent, so the choice made in the first child plays no part.
    const pid_t second = ::fork();
    ASSERT_GE(second, 0);
    if (second == 0) {
        ::setenv("TMPDIR", temp.path().c_str(), 1);
        // Checked inside the child while it runs. A failed mode_of() gives 0, which shows up as
        // exit code 2; _exit also skips the destructors of the child's copies of the temporary
        // folders.
        const auto folder = work_folder();
        ::_exit(folder.parent_path() == temp.path() && mode_of(folder) == 0700u ? 0 : 2);
    }
    ASSERT_EQ(::waitpid(second, &status, 0), second);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace harvel::tools
