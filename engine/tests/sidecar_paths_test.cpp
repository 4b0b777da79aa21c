// The names of a download's state and part files, and older names moved to
// them only when nothing under the current names is there.

#include <gtest/gtest.h>

#include <set>

#include "engine/state/sidecar_paths.h"
#include "testing/temp_folder.h"

using namespace harvel::engine;
using harvel::testing::read_file;
using harvel::testing::TempFolder;
using harvel::testing::write_file;
namespace fs = std::filesystem;

// The suffix is added after the last extension, not put in its place, so `file.tar` and
// `file.tar.gz` in one folder get separate state files.
TEST(SidecarPaths, AppendTheSuffixToTheWholeName) {
    EXPECT_EQ(state_path("/d/file.tar.gz"), "/d/file.tar.gz.qrv.json");
    EXPECT_EQ(part_path("/d/file.tar.gz"), "/d/file.tar.gz.qrv.part");
    EXPECT_EQ(state_path("file"), "file.qrv.json");
}

TEST(SidecarPaths, LegacyNamesMoveOnlyWhenNothingCurrentIsThere) {
    struct Case {
        std::set<std::string> before;  // suffixes present beside "f"
        bool moved;
        std::set<std::string> after;
    };
    // A move needs the old state file: a lone `.tavren.part` stays, a lone `.tavren.json` moves.
    // One file under a current name, even just the part file, keeps both old ones in place.
    const std::vector<Case> cases = {
        {{".tavren.json", ".tavren.part"}, true, {".qrv.json", ".qrv.part"}},
        {{".tavren.json"}, true, {".qrv.json"}},
        {{".tavren.json", ".tavren.part", ".qrv.part"}, false,
         {".tavren.json", ".tavren.part", ".qrv.part"}},
        {{".tavren.json", ".qrv.json"}, false, {".tavren.json", ".qrv.json"}},
        {{".tavren.part"}, false, {".tavren.part"}},
        {{}, false, {}},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const fs::path destination = folder.path() / "f";
        // Each file holds its own suffix as text, so the read after a move proves that the old
        // state file was renamed with its content.
        for (const std::string& suffix : c.before) write_file(folder.path() / ("f" + suffix), suffix);
        EXPECT_EQ(migrate_legacy_sidecar(destination), c.moved);
        std::set<std::string> after;
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            // Dropping the leading "f" leaves the bare suffix, in the form the cases use.
            after.insert(entry.path().filename().string().substr(1));
        }
        EXPECT_EQ(after, c.after);
        if (c.moved) {
            EXPECT_EQ(read_file(state_path(destination)), ".tavren.json");
        }
    }
}
