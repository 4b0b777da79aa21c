// The tools' records on a real data folder: programs.json and current.json
// read strictly yet forgivingly, a new own copy keeps two version folders
// and never follows a link out, a placed program runs and carries its
// origin, and two processes installing at once never leave current.json
// naming a missing program.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/tests/scoped_environment.h"
#include "testing/program_output.h"
#include "testing/temp_folder.h"
#include "tools/find_tool.h"
#include "tools/own_copy.h"
#include "tools/program_file.h"
#include "tools/programs.h"
#include "tools/tests/proc_test_support.h"
#include "tools/tools_folder.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;
using harvel::testing::read_file;
using harvel::testing::TempFolder;
using harvel::testing::write_file;

// A gallery-dl file placed as an install places it: under the tool folder's lock.
std::expected<Installed, InstallError> place_gallery_dl(const fs::path& tools, std::string_view version,
                                                        std::string_view bytes, std::string_view address) {
    auto lock = ToolFolderLock::take(tools / "gallery-dl");
    if (!lock) return std::unexpected(lock.error());
    return install_program_file_locked(tools, "gallery-dl", version, "gallery-dl", bytes, address, *lock);
}

class ToolStateTest : public ::testing::Test {
protected:
    fs::path tools() const { return data.path() / "tools"; }
    fs::path program(const std::string& name) const {
        const auto file = data.path() / name;
        write_file(file, "#!/bin/sh\n");
        return file;
    }
    void write_programs(std::string_view text) const {
        fs::create_directories(tools());
        write_file(tools() / "programs.json", text);
    }
    TempFolder data;
};

TEST_F(ToolStateTest, ProgramsJsonReadsOnlyWhatItMeans) {
    const auto exe = program("my-yt-dlp");
    const std::string entry = R"({"yt-dlp": {"version": "1.0", "exe": ")" + exe.string() + R"(", "extra": 1}})";
    struct Case {
        std::string text;
        bool chosen;
    };
    const Case cases[] = {
        {entry, true},
        {"\xEF\xBB\xBF" + entry, true},                                     // byte-order mark skipped
        {R"({"ffmpeg": null, "other": [1, {"a": 2}]})", false},              // no choice, no error
        {R"({"yt-dlp": {"version": "1.0"}})", false},                        // an entry without its exe
        {R"({"yt-dlp": {"version": "1.0", "exe": "x"}, "yt-dlp": null})", false},  // a key twice
        {entry.substr(0, entry.size() - 3), false},                          // damaged
        {entry + " x", false},                                               // text after the object
    };
    for (const auto& row : cases) {
        write_programs(row.text);
        const auto chosen = installed_program(tools(), Tool::YtDlp);
        EXPECT_EQ(chosen.has_value(), row.chosen) << row.text;
        if (chosen) {
            EXPECT_EQ(chosen->exe, exe);
        }
        EXPECT_FALSE(installed_program(tools(), Tool::Ffmpeg)) << row.text;
    }
    // A choice whose exe is a folder is no choice.
    write_programs(R"({"yt-dlp": {"version": "1.0", "exe": ")" + data.path().string() + R"("}})");
    EXPECT_FALSE(installed_program(tools(), Tool::YtDlp));
}

TEST_F(ToolStateTest, SavingWritesPrettyEntriesInToolOrderAndForgetting) {
    ASSERT_TRUE(Programs{}.save(tools()));
    EXPECT_EQ(read_file(tools() / "programs.json"), "{}");
    Programs programs;
    programs.gallery_dl = Installed{"1.26.0", "/opt/g"};
    programs.ytdlp = Installed{"2025.01.05", "/opt/y"};
    ASSERT_TRUE(programs.save(tools()));
    EXPECT_EQ(read_file(tools() / "programs.json"),
              "{\n  \"yt-dlp\": {\n    \"version\": \"2025.01.05\",\n    \"exe\": \"/opt/y\"\n  },\n"
              "  \"gallery-dl\": {\n    \"version\": \"1.26.0\",\n    \"exe\": \"/opt/g\"\n  }\n}");
    EXPECT_EQ(Programs::load(tools()), programs);
    for (const auto& entry : fs::directory_iterator(tools())) EXPECT_FALSE(entry.path().filename().string().ends_with("_tmp")) << entry.path();
    ASSERT_TRUE(forget_program(tools(), Tool::YtDlp));
    EXPECT_FALSE(Programs::load(tools()).ytdlp);
    EXPECT_TRUE(Programs::load(tools()).gallery_dl);
    // Forgetting what was never chosen writes nothing.
    TempFolder other;
    ASSERT_TRUE(forget_program(other.path() / "tools", Tool::Ffmpeg));
    EXPECT_FALSE(fs::exists(other.path() / "tools"));
}

// Two processes (the console's) and a thread (the window's) each change
// their own tool's choice 200 times at once: under the tools folder's lock
// none of them drops another's, and every read in between is whole.
TEST_F(ToolStateTest, ChoicesSavedAtOnceByThreeWritersAreAllKept) {
    constexpr int rounds = 200;
    const auto choose = [this](Tool tool) {
        for (int round = 0; round < rounds; ++round) {
            const Installed choice{std::to_string(round), "/opt/" + std::string(tool_name(tool))};
            if (!change_programs(tools(), [&](Programs& programs) { programs.entry(tool) = choice; })) return false;
            // A choice once saved is never lost to another writer.
            if (Programs::load(tools()).entry(tool) != choice) return false;
        }
        return true;
    };
    std::vector<pid_t> children;
    for (const Tool tool : {Tool::YtDlp, Tool::Ffmpeg}) {
        const pid_t child = ::fork();
        if (child == 0) ::_exit(choose(tool) ? 0 : 1);
        children.push_back(child);
    }
    EXPECT_TRUE(choose(Tool::GalleryDl));
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer lost its choice";
    }
    const Programs saved = Programs::load(tools());
    for (const Tool tool : all_tools) {
        ASSERT_TRUE(saved.entry(tool)) << tool_name(tool);
        EXPECT_EQ(saved.entry(tool)->version, std::to_string(rounds - 1)) << tool_name(tool);
    }
    for (const auto& entry : fs::directory_iterator(tools()))
        EXPECT_FALSE(entry.path().filename().string().ends_with("_tmp")) << entry.path();
}

TEST_F(ToolStateTest, OwnCopyNeedsAStrictCurrentJsonAndAnExistingProgram) {
    const auto folder = tool_folder(tools(), Tool::YtDlp);
    fs::create_directories(folder / "1.0");
    const auto exe = folder / "1.0" / "yt-dlp";
    write_file(exe, "x");
    const std::string record = R"({"version": "1.0", "exe": ")" + exe.string() + R"("})";
    write_file(folder / "current.json", "\xEF\xBB\xBF" + record);
    EXPECT_FALSE(installed_ytdlp(tools()));
    write_file(folder / "current.json", record);
    ASSERT_TRUE(installed_ytdlp(tools()));
    EXPECT_EQ(find_ytdlp(tools())->version, "1.0");
    EXPECT_TRUE(has_non_system_ytdlp(tools()));
    // The user's choice wins over the own copy.
    const auto mine = program("mine");
    write_programs(R"({"yt-dlp": {"version": "9", "exe": ")" + mine.string() + R"("}})");
    EXPECT_EQ(find_ytdlp(tools())->exe, mine);
    EXPECT_TRUE(has_non_system_ytdlp(tools()));
    fs::remove(mine);
    fs::remove(exe);
    // Only the system's own copy, if it has one, is left: not the program's
    // to update.
    const auto left = find_ytdlp(tools());
    EXPECT_TRUE(!left || is_system_setting(*left));
    EXPECT_FALSE(has_non_system_ytdlp(tools()));
}

TEST_F(ToolStateTest, OnlyAYtDlpTheProgramKnowsByVersionIsItsToUpdate) {
    // A search that sees only this test's folders.
    platform::test::ScopedEnvironment environment;
    environment.set("HOME", (data.path() / "home").string());
    environment.set("PATH", (data.path() / "bin").string());
    EXPECT_FALSE(find_ytdlp(tools()));
    EXPECT_FALSE(has_non_system_ytdlp(tools()));
    test::script(data.path() / "bin" / "yt-dlp", "exit 0");
    ASSERT_TRUE(find_ytdlp(tools()));
    EXPECT_FALSE(has_non_system_ytdlp(tools()));
    const auto folder = tool_folder(tools(), Tool::YtDlp);
    fs::create_directories(folder / "2.0");
    write_file(folder / "2.0" / "yt-dlp", "x");
    write_file(folder / "current.json",
               R"({"version": "2.0", "exe": ")" + (folder / "2.0" / "yt-dlp").string() + R"("})");
    EXPECT_TRUE(has_non_system_ytdlp(tools()));
}

TEST_F(ToolStateTest, RecordingKeepsTheNewAndThePreviousFolderOnly) {
    const auto folder = tool_folder(tools(), Tool::GalleryDl);
    for (const char* version : {"A", "B"}) {
        ASSERT_TRUE(place_gallery_dl(tools(), version, "#!/bin/sh\n", "https://h/x"));
    }
    write_file(folder / "notes.txt", "kept");
    TempFolder outside;
    write_file(outside.path() / "precious", "p");
    fs::create_directory_symlink(outside.path(), folder / "link-out");
    ASSERT_TRUE(place_gallery_dl(tools(), "C", "#!/bin/sh\n", "https://h/x"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    EXPECT_EQ(names, (std::vector<std::string>{".lock", "B", "C", "current.json", "notes.txt"}));
    EXPECT_TRUE(fs::exists(outside.path() / "precious"));

    // A previous record naming a program outside the tool folder keeps the
    // folder named by its version text.
    fs::create_directory(folder / "9.9");
    {
        auto lock = ToolFolderLock::take(folder);
        ASSERT_TRUE(lock);
        ASSERT_TRUE(write_current_json_locked(folder, Installed{"9.9", "/usr/bin/true"}, *lock));
        ASSERT_TRUE(write_current_json_locked(folder, Installed{"D", folder / "D" / "gallery-dl"}, *lock));
    }
    EXPECT_TRUE(fs::is_directory(folder / "9.9"));
    EXPECT_FALSE(fs::exists(folder / "C"));
}

TEST_F(ToolStateTest, APlacedProgramRunsAndCarriesItsOrigin) {
    auto placed = place_gallery_dl(tools(), "1.0", "#!/bin/sh\necho placed\n",
                                       "https://example.org/gallery-dl?x=1");
    ASSERT_TRUE(placed) << placed.error().text();
    struct stat facts {};
    ASSERT_EQ(::stat(placed->exe.c_str(), &facts), 0);
    EXPECT_EQ(facts.st_mode & 07777, 0755u);
    auto ran = harvel::testing::program_output({placed->exe.string()});
    ASSERT_TRUE(ran);
    EXPECT_EQ(ran->output, "placed\n");
    auto origin = harvel::testing::program_output(
        {"getfattr", "--absolute-names", "--only-values", "-n", "user.xdg.origin.url", placed->exe.string()});
    ASSERT_TRUE(origin);
    EXPECT_EQ(origin->output, "https://example.org/gallery-dl?x=1");
    EXPECT_EQ(installed_gallery_dl(tools()), placed.value());
}

TEST_F(ToolStateTest, TwoProcessesInstallingNeverLeaveAMissingProgramNamed) {
    const auto folder = tool_folder(tools(), Tool::GalleryDl);
    constexpr int rounds = 40;
    std::vector<pid_t> children;
    for (const char* who : {"p", "q"}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0; i < rounds; ++i) {
                const std::string version = std::string(who) + std::to_string(i);
                if (!place_gallery_dl(tools(), version, "#!/bin/sh\n", "https://h/"))
                    ::_exit(1);
            }
            ::_exit(0);
        }
        children.push_back(child);
    }
    int running = 2;
    int checks = 0;
    while (running > 0) {
        {
            // Between two installs, not during one: a later install may
            // rightly remove the folder that a record read before it named.
            auto between = ToolFolderLock::take(folder);
            ASSERT_TRUE(between);
            const fs::path record = folder / "current.json";
            if (auto own = read_installed(fs::exists(record) ? read_file(record) : "")) {
                ++checks;
                EXPECT_EQ(::access(own->exe.c_str(), X_OK), 0) << own->exe;
            }
        }
        for (auto& child : children) {
            int status = 0;
            if (child > 0 && ::waitpid(child, &status, WNOHANG) == child) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                child = -1;
                --running;
            }
        }
    }
    EXPECT_GT(checks, 0);
    std::size_t folders = 0;
    for (const auto& entry : fs::directory_iterator(folder)) folders += entry.is_directory();
    EXPECT_EQ(folders, 2u);
}

}  // namespace
}  // namespace harvel::tools
