// The atomic save's temporary files that a killed process left go; those of
// live processes and files of other names stay.

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "i18n/atomic_save.h"
#include "i18n/leftover_temps.h"
#include "testing/temp_folder.h"

namespace harvel::i18n {
namespace {

namespace fs = std::filesystem;

TEST(LeftoverTemps, ThoseOfGoneProcessesGoWhateverTheirTarget) {
    const testing::TempFolder folder;
    const pid_t child = ::fork();
    // _exit leaves without running the exit handlers or flushing the stdio buffers that the child
    // copied from the test process.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    // The child has been waited for by now. Until then it would remain a zombie that still holds
    // its process number.
    const std::string gone = std::to_string(child);
    const fs::path sidecar = folder.path() / (".film.mkv.qrv.json." + gone + "-3.weft_tmp");
    const fs::path other = folder.path() / (".notes.txt." + gone + "-12.weft_tmp");
    // This process's own number stands for a live owner.
    const fs::path alive = folder.path() / (".film.mkv.qrv.json." + std::to_string(::getpid()) + "-1.weft_tmp");
    const fs::path made_here = folder.path() / temp_file_name("film.mkv.qrv.json");
    // The number is that of the gone process, but the leading dot is missing, so the name does not
    // fit the pattern.
    const fs::path not_ours = folder.path() / ("film." + gone + "-3.weft_tmp");
    const fs::path no_pid = folder.path() / ".film.mkv.qrv.json.x-3.weft_tmp";
    for (const auto& path : {sidecar, other, alive, made_here, not_ours, no_pid}) std::ofstream(path) << "{";
    EXPECT_EQ(remove_leftover_temps(folder.path()), 2u);
    EXPECT_FALSE(fs::exists(sidecar));
    EXPECT_FALSE(fs::exists(other));
    for (const auto& path : {alive, made_here, not_ours, no_pid}) EXPECT_TRUE(fs::exists(path)) << path;
    // A folder that does not exist counts as nothing removed.
    EXPECT_EQ(remove_leftover_temps(folder.path() / "none"), 0u);
}

}  // namespace
}  // namespace harvel::i18n
