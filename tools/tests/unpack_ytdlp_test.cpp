// yt-dlp's one-folder build unpacked from zips that bsdtar makes: a whole
// build lands in a version folder of its own beside "_internal"; a name
// that leaves the folder, a link, a missing "_internal" or twenty taken
// folder names fail, leave no work folder and keep the previous copy.

#include <gtest/gtest.h>

#include "platform/programs/child_program.h"
#include "testing/temp_folder.h"
#include "tools/own_copy.h"
#include "tools/tools_folder.h"
#include "tools/unpack_ytdlp.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;

// GoogleTest makes a new fixture for each test, so each starts with its own temporary tree:
// "build" is what gets zipped and "tools" is where it is unpacked. A test passes the bytes from
// zip() to unpack() and then looks at the folder on disk.
class UnpackYtDlp : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(build() / "_internal");
        tree_.write("build/yt-dlp", "#!/bin/sh\necho 2025.01.15\n");
        tree_.write("build/_internal/library", "library");
        // The link is in the build folder for all tests but enters an archive only when a test
        // names it in `entries`.
        fs::create_symlink("/etc/passwd", build() / "link");
    }
    fs::path build() const { return tree_.path() / "build"; }
    fs::path tools() const { return tree_.path() / "tools"; }
    fs::path folder() const { return tool_folder(tools(), Tool::YtDlp); }

    // A zip of the build's `entries`; `rename` is bsdtar's -s pattern.
    std::string zip(std::vector<std::string> entries, const std::string& rename = "") {
        // The counter gives each archive its own file, since one test makes several and bsdtar
        // would otherwise write over the last.
        const fs::path out = tree_.path() / ("archive" + std::to_string(made_++) + ".zip");
        // -P keeps a leading slash in entry names; without it the absolute name tried below would
        // be stored as a relative one. -C makes the entries relative to the build folder.
        std::vector<std::string> command{"/usr/bin/bsdtar", "-P", "--format", "zip", "-cf", out.string(),
                                         "-C", build().string()};
        // Options have to come before the entry names, so the pattern goes in first.
        if (!rename.empty()) command.insert(command.end(), {"-s", rename});
        command.insert(command.end(), entries.begin(), entries.end());
        const auto ran = platform::run_program(command, platform::ProgramLookup::exact);
        // EXPECT, because ASSERT returns without a value and can't be used in a function that
        // returns a string.
        EXPECT_TRUE(ran && *ran == 0) << "bsdtar failed";
        return harvel::testing::read_file(out);
    }

    std::expected<Installed, InstallError> unpack(std::string_view version, const std::string& archive) {
        // The lock is taken anew for each call and handed to unpack_ytdlp, so a test may unpack
        // several times in a row. Failing to get it is reported as an InstallError like any other.
        auto lock = ToolFolderLock::take(folder());
        if (!lock) return std::unexpected(lock.error());
        return unpack_ytdlp(tools(), version, archive, "https://example.org/yt-dlp.zip", *lock);
    }

    bool work_folder_left() const {
        // directory_iterator throws when the folder doesn't exist, so call this only after an
        // unpack has made it.
        for (const auto& entry : fs::directory_iterator(folder())) {
            if (entry.path().filename().string().starts_with(".qrv-extract-")) return true;
        }
        return false;
    }

    harvel::testing::TempFolder tree_;
    int made_ = 0;
};

TEST_F(UnpackYtDlp, AWholeBuildLandsInAFreeVersionFolder) {
    if (!fs::exists("/usr/bin/bsdtar")) GTEST_SKIP() << "bsdtar is not installed";
    const std::string whole = zip({"yt-dlp", "_internal"});
    const auto first = unpack("2025.01.15", whole);
    ASSERT_TRUE(first) << first.error().text();
    EXPECT_EQ(first->exe, folder() / "2025.01.15" / "yt-dlp");
    EXPECT_EQ(harvel::testing::read_file(folder() / "2025.01.15" / "_internal" / "library"), "library");
    EXPECT_EQ(installed_ytdlp(tools()), first.value());
    // The same version again doesn't replace the first copy: it goes beside it with "-2" added.
    const auto again = unpack("2025.01.15", whole);
    ASSERT_TRUE(again) << again.error().text();
    EXPECT_EQ(again->exe, folder() / "2025.01.15-2" / "yt-dlp");
    EXPECT_FALSE(work_folder_left());
}

TEST_F(UnpackYtDlp, RefusedArchivesLeaveThePreviousCopyCurrent) {
    if (!fs::exists("/usr/bin/bsdtar")) GTEST_SKIP() << "bsdtar is not installed";
    const auto previous = unpack("2025.01.01", zip({"yt-dlp", "_internal"}));
    ASSERT_TRUE(previous) << previous.error().text();
    struct Case {
        std::string archive;
        std::string text;
    };
    // Lies in the temporary tree but outside the tools folder, as the target of the absolute name
    // below.
    const fs::path outside = tree_.path() / "outside";
    // The first character of a -s pattern is its delimiter; a comma lets the paths keep their
    // slashes. ",^yt-dlp$,../evil," renames just that entry and leaves "_internal" alone. An empty
    // `text` means that the wording isn't compared.
    const Case cases[] = {
        {zip({"yt-dlp", "_internal"}, ",^yt-dlp$,../evil,"), "its release information is not as expected: unsafe name in the archive"},
        {zip({"yt-dlp", "_internal"}, ",^yt-dlp$," + outside.string() + ","),
         "its release information is not as expected: unsafe name in the archive"},
        {zip({"yt-dlp", "_internal", "link"}), "its release information is not as expected: unsafe name in the archive"},
        {zip({"yt-dlp"}), "the release's archive holds no yt-dlp"},
        {"not a zip at all", ""},
    };
    for (const Case& c : cases) {
        const auto refused = unpack("2025.02.01", c.archive);
        ASSERT_FALSE(refused) << c.text;
        if (!c.text.empty()) {
            EXPECT_EQ(refused.error().text(), c.text);
        }
        // For the bytes that are no zip, this is the only check on which error comes back.
        EXPECT_TRUE(std::holds_alternative<InstallError::BadRelease>(refused.error().what) ||
                    std::holds_alternative<InstallError::Missing>(refused.error().what));
        EXPECT_FALSE(work_folder_left()) << c.text;
        // The refused version differs from the installed one, so a switch to it would show here.
        EXPECT_EQ(installed_ytdlp(tools()), previous.value()) << c.text;
    }
    EXPECT_FALSE(fs::exists(outside));
    // "../evil" would land here if resolved from a folder directly inside the tool's folder, and
    // in the tools folder if resolved from the tool's folder itself.
    EXPECT_FALSE(fs::exists(folder() / "evil"));
    EXPECT_FALSE(fs::exists(tools() / "evil"));

    fs::create_directories(folder() / "2025.03.01");
    // With the plain name made above, "-2" to "-20" take all twenty names. Empty folders count as
    // taken.
    for (int n = 2; n <= 20; ++n) fs::create_directories(folder() / ("2025.03.01-" + std::to_string(n)));
    const auto full = unpack("2025.03.01", zip({"yt-dlp", "_internal"}));
    ASSERT_FALSE(full);
    EXPECT_EQ(full.error().text(), "its release information is not as expected: no free folder for 2025.03.01");
    EXPECT_FALSE(work_folder_left());
    // The archive is a whole one here, so the version text alone causes the refusal.
    EXPECT_EQ(unpack("../up", zip({"yt-dlp", "_internal"})).error().text(), "its release information is not as expected: version ../up");
}

}  // namespace
}  // namespace harvel::tools
