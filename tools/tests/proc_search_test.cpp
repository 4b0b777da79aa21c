// The program search and the JavaScript runtime choice over a made-up home
// and PATH: only absolute PATH folders, the per-user install folders, the
// node version folders' order, the names yt-dlp is told, and the version
// gate of "--js-runtimes", probed through the runner once per program.

#include <gtest/gtest.h>

#include "platform/tests/scoped_environment.h"
#include "tools/proc/js_runtime.h"
#include "tools/proc/tool_search.h"
#include "tools/tests/proc_test_support.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;
using test::script;

class tools_proc_search : public ::testing::Test {
  protected:
    fs::path root() const { return tree_.path(); }
    // A new tree for each test, removed from the others' view, so programs written by one test are
    // never found by another.
    harvel::testing::TempFolder tree_;
};

TEST_F(tools_proc_search, FindsToolsOnAbsolutePathFoldersThenInTheUsersFolders) {
    platform::test::ScopedEnvironment environment;
    environment.set("HOME", (root() / "home").string());
    fs::create_directories(root() / "bin" / "ffmpeg");  // a folder of that name is no program
    // A trap: this program would be found if the relative PATH entry were searched, since the
    // current folder is moved to the root below.
    script(root() / "relative" / "gallery-dl", "exit 0");
    const auto local = script(root() / "home" / ".local" / "bin" / "gallery-dl", "exit 0");
    const auto cargo = script(root() / "home" / ".cargo" / "bin" / "ffmpeg", "exit 0");
    const auto on_path = script(root() / "path" / "yt-dlp", "exit 0");
    // The current folder belongs to the whole process, so it is noted here and put back after the
    // searches.
    const auto before = fs::current_path();
    fs::current_path(root());
    environment.set("PATH", "relative:" + (root() / "bin").string() + ":" + (root() / "path").string());

    EXPECT_EQ(find_on_path("yt-dlp"), (Installed{"system", on_path}));
    // The relative folder is passed over although it holds the program, and the search goes on to
    // the user's folders. In the same way ffmpeg skips the folder of that name in "bin" and is
    // found under .cargo.
    EXPECT_EQ(find_on_path("gallery-dl"), (Installed{"system", local}));
    EXPECT_EQ(find_on_path("ffmpeg"), (Installed{"system", cargo}));
    fs::current_path(before);

    const auto dirs = extra_search_dirs();
    // Further folders may follow these, so only a lower bound is checked; it has to hold before
    // the indexes below are used.
    ASSERT_GE(dirs.size(), 6u);
    EXPECT_EQ(dirs[0], root() / "home" / ".local/bin");
    EXPECT_EQ(dirs[1], root() / "home" / ".deno/bin");
    EXPECT_EQ(dirs[2], root() / "home" / ".bun/bin");
    EXPECT_EQ(dirs[3], root() / "home" / ".cargo/bin");
    EXPECT_EQ(dirs[4], "/usr/local/bin");
    EXPECT_EQ(dirs[5], "/snap/bin");
    // An empty HOME counts as none: the per-user folders drop out and the list starts with the
    // system's.
    environment.set("HOME", "");
    EXPECT_EQ(extra_search_dirs().front(), "/usr/local/bin");
}

TEST_F(tools_proc_search, NodeVersionFoldersSortByTheirBytesNewestNameFirst) {
    const fs::path home = root() / "home";
    for (const char* version : {"v18.20.0", "v20.11.1", "v9.0.0", "v22.1.0"})
        fs::create_directories(home / ".nvm/versions/node" / version / "bin");
    const auto versions = home / ".nvm/versions/node";
    // The names are compared as text from the highest down, not as version numbers: "9" sorts
    // above "2", so v9.0.0 comes before v22.1.0.
    EXPECT_EQ(node_version_folders(home),
              (std::vector<fs::path>{versions / "v9.0.0/bin", versions / "v22.1.0/bin", versions / "v20.11.1/bin",
                                     versions / "v18.20.0/bin"}));
    EXPECT_TRUE(node_version_folders(std::nullopt).empty());
}

TEST_F(tools_proc_search, TheRuntimeYtDlpIsToldOf) {
    const fs::path home = root() / "home";
    fs::create_directories(home / ".deno/bin");
    const fs::path versions = home / ".nvm/versions/node";
    script(versions / "v18.20.0/bin/node", "exit 0");
    const auto newest = script(versions / "v20.11.1/bin/node", "exit 0");
    const auto qjs = script(root() / "quickjs/qjs", "exit 0");
    const auto deno = script(root() / "deno/deno", "exit 0");

    // In order: the PATH folders, the home and the well-known folders. The home's .deno/bin exists
    // but is empty, so a folder alone must not count as a runtime.
    RuntimePlaces places{{root() / "empty"}, home, {root() / "quickjs"}};
    // Node from the home is chosen before the quickjs folder, and v20.11.1 before v18.20.0.
    EXPECT_EQ(find_js_runtime(places), (std::vector<std::string>{"--js-runtimes", "node:" + newest.string()}));
    RuntimePlaces no_home = places;
    no_home.home.reset();
    // The program is called qjs, but yt-dlp knows this runtime as "quickjs", so that name goes
    // before the colon.
    EXPECT_EQ(find_js_runtime(no_home), (std::vector<std::string>{"--js-runtimes", "quickjs:" + qjs.string()}));
    RuntimePlaces deno_known = places;
    deno_known.well_known.insert(deno_known.well_known.begin(), root() / "deno");
    // Deno wins over the node in the home, which is still there.
    EXPECT_EQ(find_js_runtime(deno_known), (std::vector<std::string>{"--js-runtimes", "deno:" + deno.string()}));
    RuntimePlaces deno_on_path = places;
    deno_on_path.path_folders.push_back(root() / "deno");
    // An empty list is an answer, not a failure: yt-dlp finds a deno on PATH by itself, so there
    // is nothing to tell it. Having no runtime at all gives no value, as the next check shows.
    EXPECT_EQ(find_js_runtime(deno_on_path), std::vector<std::string>{});
    EXPECT_FALSE(find_js_runtime(RuntimePlaces{{root() / "empty"}, std::nullopt, {}}));
}

TEST_F(tools_proc_search, NoRuntimeMeansTheNextCallSearchesAgain) {
    int searches = 0;
    bool installed = false;
    const auto node = script(root() / "later/node", "exit 0");
    // The first function supplies the folders and the second the version, so no program is run
    // here. The first captures by reference and therefore sees each later change of "installed".
    JsRuntimeChoice choice(
        [&](const fs::path&) {
            ++searches;
            return RuntimePlaces{{installed ? root() / "later" : root() / "empty"}, std::nullopt, {}};
        },
        [](const fs::path&) { return std::optional<std::string>("2025.11.12"); });
    EXPECT_FALSE(choice.arguments("yt-dlp"));
    EXPECT_FALSE(choice.arguments("yt-dlp"));
    // Two failed calls made two searches: a missing runtime is not remembered, so one installed
    // later is found without a restart.
    EXPECT_EQ(searches, 2);
    installed = true;
    const std::vector<std::string> told{"--js-runtimes", "node:" + node.string()};
    EXPECT_EQ(choice.arguments("yt-dlp"), told);
    installed = false;
    EXPECT_EQ(choice.arguments("yt-dlp"), told) << "the first answer is kept";
    // The third search succeeded and its answer was kept; the fourth call made no search, though
    // the runtime is gone again.
    EXPECT_EQ(searches, 3);
}

TEST_F(tools_proc_search, OnlyAYtDlpThatKnowsTheOptionIsTold) {
    const auto node = script(root() / "runtimes/node", "exit 0");
    const auto old_one = script(root() / "old/yt-dlp", "echo 2023.03.04");
    // The version comes after an empty line, which the probe has to pass over.
    const auto new_one = script(root() / "new/yt-dlp", "printf '\\n2025.11.12\\n'");
    const auto nightly = script(root() / "nightly/yt-dlp", "echo 2025.12.01.232846");
    const auto broken = script(root() / "broken/yt-dlp", "exit 3");
    const auto counter = root() / "probes";
    // Adds a line to the file at each start, so the file counts how often the program was run.
    const auto counted = script(root() / "counted/yt-dlp", "echo x >> '" + counter.string() + "'; echo 2026.01.01");
    // Without a second function the versions come from running the programs themselves.
    JsRuntimeChoice choice([&](const fs::path&) { return RuntimePlaces{{root() / "runtimes"}, std::nullopt, {}}; });
    const std::vector<std::string> told{"--js-runtimes", "node:" + node.string()};
    EXPECT_FALSE(choice.arguments(old_one));
    EXPECT_EQ(choice.arguments(new_one), told);
    EXPECT_EQ(choice.arguments(nightly), told);
    // A program that fails gives no version, and is treated like one too old for the option.
    EXPECT_FALSE(choice.arguments(broken));
    EXPECT_EQ(choice.arguments(counted), told);
    EXPECT_EQ(choice.arguments(counted), told);
    EXPECT_EQ(harvel::testing::read_file(counter), "x\n") << "one probe per program";

    // A nightly's fourth part and months without a leading zero are accepted, while a text without
    // numbers counts as not knowing the option.
    EXPECT_TRUE(knows_js_runtimes("2025.11.12"));
    EXPECT_TRUE(knows_js_runtimes("2026.1.2"));
    EXPECT_FALSE(knows_js_runtimes("2025.10.22"));
    EXPECT_FALSE(knows_js_runtimes("nightly"));
}

}  // namespace
}  // namespace harvel::tools
