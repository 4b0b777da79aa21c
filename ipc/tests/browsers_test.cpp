// The browser tables, the registered manifests' checks with the repair
// verdict, and the temporary-folder test against real folders and links.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ipc/browsers/browser_programs.h"
#include "ipc/browsers/host_manifest.h"
#include "ipc/browsers/temp_folder.h"
#include "testing/temp_folder.h"

namespace harvel::ipc {
namespace {

namespace fs = std::filesystem;

// The file name alone does not settle it: chrome.exe is Google Chrome, Helium or Chromium by the
// folders above it, and under D:\Portable it has no name. Upper case does not matter in
// CHROME.EXE, and both kinds of path are read on whatever system runs the test.
TEST(BrowserPrograms, ProgramPathsNameTheirBrowser) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {R"(C:\Program Files\Google\Chrome\Application\CHROME.EXE)", "Google Chrome"},
        {R"(C:\Users\u\AppData\Local\imput\Helium\Application\chrome.exe)", "Helium"},
        {R"(C:\Users\u\AppData\Local\Chromium\Application\chrome.exe)", "Chromium"},
        {R"(D:\Portable\chrome.exe)", std::nullopt},
        {R"(C:\Program Files\Mozilla Firefox\firefox.exe)", "Mozilla Firefox"},
        {"/usr/bin/chromium", "Chromium"},
        {"/usr/lib/firefox-esr/firefox-esr", "Mozilla Firefox"},
        {"/opt/google/chrome/chrome", "Google Chrome"},
        {"/usr/bin/microsoft-edge-stable", "Microsoft Edge"},
        {"/usr/bin/brave-browser", "Brave"},
        {"/usr/bin/chromium.sh", std::nullopt},
        {"firefox", "Mozilla Firefox"},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(browser_name_for_program(path), name) << path;
}

TEST(BrowserPrograms, FamiliesByName) {
    EXPECT_EQ(browser_by_name("Zen Browser")->family, BrowserFamily::Firefox);
    EXPECT_EQ(browser_by_name("Arc")->family, BrowserFamily::Chromium);
    // The table is searched with the case kept, so the lower-case name finds nothing.
    EXPECT_FALSE(browser_by_name("chromium"));
}

TEST(HostManifests, StatusFollowsTheNamedProgram) {
    const testing::TempFolder folder;
    // An empty file will do as the program: the status depends on a file being there, not on
    // whether it could run.
    const fs::path program = folder.write("host", "");
    fs::create_directory(folder.path() / "a-folder");
    struct Case {
        std::string manifest;
        HostHealth health;
        fs::path path;  // empty: the manifest's own
    };
    // The first path has blanks around it, which are trimmed. The second is relative and is taken
    // from the manifest's own folder, not from the working directory. A folder in the program's
    // place counts as a missing program; a path that is blank or no text, or JSON cut short, makes
    // the manifest itself bad.
    const Case cases[] = {
        {R"({"path":" )" + program.string() + R"( "})", HostHealth::Ok, program},
        {R"({"path":"host"})", HostHealth::Ok, folder.path() / "host"},
        {R"({"path":"gone"})", HostHealth::MissingProgram, folder.path() / "gone"},
        {R"({"path":"a-folder"})", HostHealth::MissingProgram, folder.path() / "a-folder"},
        {R"({"path":"  "})", HostHealth::BadManifest, {}},
        {R"({"path":7})", HostHealth::BadManifest, {}},
        {R"({"path":"host")", HostHealth::BadManifest, {}},
    };
    for (const Case& c : cases) {
        const fs::path manifest = folder.write("manifest.json", c.manifest);
        // A bad manifest has no program to name, so the status then carries the path of the
        // manifest instead.
        EXPECT_EQ(host_manifest_status(manifest), (HostStatus{c.health, c.path.empty() ? manifest : c.path}))
            << c.manifest;
    }
    EXPECT_EQ(host_manifest_status(folder.path() / "none.json").health, HostHealth::BadManifest);
}

// The user's registration is looked at first: if it works, a broken one for the machine does not
// matter. If it is broken, a working machine one gives MachineWorks, anything else Repair. With no
// user registration, a repair is due just when the machine's is there and broken.
TEST(HostManifests, RepairVerdicts) {
    const std::optional<HostStatus> none;
    const HostStatus ok{HostHealth::Ok, "/h"};
    const HostStatus bad{HostHealth::BadManifest, "/m"};
    const HostStatus missing{HostHealth::MissingProgram, "/h"};
    struct Case {
        std::optional<HostStatus> user;
        std::optional<HostStatus> machine;
        RepairVerdict verdict;
    };
    const Case cases[] = {
        {ok, none, RepairVerdict::Nothing},          {ok, bad, RepairVerdict::Nothing},
        {bad, none, RepairVerdict::Repair},          {missing, missing, RepairVerdict::Repair},
        {missing, ok, RepairVerdict::MachineWorks},  {bad, ok, RepairVerdict::MachineWorks},
        {none, none, RepairVerdict::Nothing},        {none, ok, RepairVerdict::Nothing},
        {none, missing, RepairVerdict::Repair},
    };
    for (const Case& c : cases) EXPECT_EQ(repair_verdict(c.user, c.machine), c.verdict);
}

// After "7zO", "7zE" or "7zS" come hex digits: the four of "7zE0a1b" are enough, the three of
// "7zO123" are not, and the "g" of "7zO12g4" spoils the name. "Temp12_site.zip" needs its number,
// its underscore and its ending, though the case of the letters is free.
TEST(TemporaryFolders, UnpackFolderNames) {
    const std::pair<std::string, bool> cases[] = {
        {"7zO1234ABCD", true}, {"7zE0a1b", true},  {"7zS12345678", true}, {"7zX1234ABCD", false},
        {"7zO123", false},     {"7zO12g4", false}, {"Temp12_site.zip", true}, {"temp1_a_b.ZIP", true},
        {"Temp_site.zip", false}, {"Temp12site.zip", false}, {"Temp12_site", false}, {"RAR$EXa1.234", true},
        {".mount_HarvelAbc", true}, {"Temp", false},
    };
    for (const auto& [name, unpack] : cases) EXPECT_EQ(is_unpack_folder_name(name), unpack) << name;
}

TEST(TemporaryFolders, ProgramsAreComparedWhereTheyReallyLie) {
    const testing::TempFolder folder;
    const fs::path root = folder.path() / "scratch";
    fs::create_directories(root / "copy");
    // Begins with the same letters as "scratch" but lies beside it: a comparison of plain text
    // would take it for a path inside.
    fs::create_directory(folder.path() / "scratchy");
    fs::create_directory_symlink(root, folder.path() / "link");
    // The root is given through the link while most programs are given by their real path, so both
    // sides have to be resolved before they can match.
    const std::vector<fs::path> roots = {folder.path() / "link"};
    // Folders not made yet still count as inside, but the root itself does not. "rar$x" counts by
    // its name alone, outside the root, and only as a folder: the same beginning on the program's
    // own file name means nothing.
    const std::pair<fs::path, bool> cases[] = {
        {root / "copy" / "harvel-nmhost", true},
        {root / "not" / "yet" / "made" / "harvel-nmhost", true},
        {folder.path() / "link" / "copy" / ".." / "harvel-nmhost", true},
        {folder.path() / "scratchy" / "harvel-nmhost", false},
        {root, false},
        {folder.path() / "Scratch" / "harvel-nmhost", false},
        {folder.path() / "rar$x" / "harvel-nmhost", true},
        {folder.path() / "rar$harvel-nmhost", false},
    };
    for (const auto& [program, temporary] : cases)
        EXPECT_EQ(runs_from_temp_folder(program, roots), temporary) << program;
    // The part that exists is resolved through the link, and "x", which does not exist, is put
    // back behind it.
    EXPECT_EQ(normalize_path(folder.path() / "link" / "copy" / "x"), fs::canonical(root) / "copy" / "x");
}

}  // namespace
}  // namespace harvel::ipc
