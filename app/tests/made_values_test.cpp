// Process-wide values: a recipe runs once however many threads race for
// it, a set-once cell keeps its first value, and the recipes read their
// sources as they should.

#include <gtest/gtest.h>
#include <re2/re2.h>

#include <atomic>
#include <barrier>
#include <thread>

#include "app/made/made_value.h"
#include "app/made/process_values.h"
#include "app/made/temp_folder_copy.h"
#include "platform/keychain/keychain_names.h"

namespace harvel::app {
namespace {

// Races threads for values that are made or set once, then checks the functions that turn setting
// text, titles and paths into answers. The two race tests hold their threads at a barrier, release
// them together and judge the outcome after the joins. The other tests take their sources as plain
// arguments, mostly from small tables of input and expected result, so none has to change the
// process's environment.
constexpr int racers = 8;

TEST(MadeValue, EightRacingReadersRunTheRecipeOnceAndShareItsValue) {
    for (int round = 0; round < 20; ++round) {
        // Made anew each round, because a value that has run its recipe can't be raced for again.
        MadeValue<std::vector<int>> value;
        std::atomic<int> recipes{0};
        std::barrier line_up(racers);
        std::vector<const std::vector<int>*> seen(racers);
        std::vector<std::thread> threads;
        for (int n = 0; n < racers; ++n) {
            // The index is captured by copy, as the loop moves on while threads start. Each thread
            // writes its own element of seen, so the vector needs no lock.
            threads.emplace_back([&, n] {
                line_up.arrive_and_wait();
                seen[n] = &value.get([&] {
                    ++recipes;
                    // Giving up the processor in mid-recipe widens the window in which a second
                    // reader could start the recipe too.
                    std::this_thread::yield();
                    return std::vector<int>{round, 1, 2};
                });
            });
        }
        for (auto& thread : threads) thread.join();
        EXPECT_EQ(recipes, 1);
        for (const auto* reader : seen) {
            // Comparing addresses shows that the readers share one stored object; equal copies
            // would pass the next check but not this one.
            EXPECT_EQ(reader, seen.front());
            EXPECT_EQ(*reader, (std::vector<int>{round, 1, 2}));
        }
    }
}

TEST(SetOnceCell, TheFirstOfRacingSettersWinsForEveryReader) {
    SetOnceCell<std::string> cell;
    EXPECT_EQ(cell.get(), nullptr);
    std::barrier line_up(racers);
    std::atomic<int> winners{0};
    std::vector<std::thread> threads;
    for (int n = 0; n < racers; ++n) {
        threads.emplace_back([&, n] {
            line_up.arrive_and_wait();
            // Which setter wins is left to the scheduler, so the test counts winners and later
            // compares against whatever text was kept.
            if (cell.set("setter " + std::to_string(n))) ++winners;
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(winners, 1);
    const auto kept = cell.get();
    ASSERT_NE(kept, nullptr);
    EXPECT_FALSE(cell.set("late"));
    EXPECT_EQ(*cell.get(), *kept);
}

TEST(ProcessValues, SwitchesAndRecipesReadTheirSources) {
    struct Offscreen {
        const char* value;
        bool on;
    };
    // The text must be exactly "1": a trailing space already turns the switch off.
    for (const Offscreen c : {Offscreen{"1", true}, {"1 ", false}, {"true", false}, {"yes", false},
                              {"", false}, {nullptr, false}}) {
        EXPECT_EQ(offscreen_from(c.value), c.on) << (c.value ? c.value : "(unset)");
    }
    struct Zoom {
        const char* value;
        std::optional<double> zoom;
    };
    // Both ends of the range 0.5 to 4 are accepted, and text with a space on either side is
    // refused, not trimmed.
    for (const Zoom c : {Zoom{"0.5", 0.5}, {"4", 4.0}, {"1.25", 1.25}, {"0.49", std::nullopt},
                         {"4.01", std::nullopt}, {" 1.5", std::nullopt}, {"1.5 ", std::nullopt},
                         {"large", std::nullopt}, {"", std::nullopt}, {nullptr, std::nullopt}}) {
        EXPECT_EQ(zoom_override_from(c.value), c.zoom) << (c.value ? c.value : "(unset)");
    }
    // A portable copy keeps its secrets to itself unless QRV_DATA_DIR names
    // the folder.
    EXPECT_TRUE(uses_system_store("/data", true));
    EXPECT_TRUE(uses_system_store(nullptr, false));
    EXPECT_FALSE(uses_system_store(nullptr, true));
    EXPECT_EQ(platform::secrets::folder_id(""), "4fd0bfc1");
}

TEST(ProcessValues, TheEpisodePatternFindsSeasonAndEpisode) {
    struct Case {
        std::string title;
        std::string season;
        std::string episode;
    };
    const Case cases[] = {
        {"Show.S01E02.720p", "1", "2"},     {"show s12 e345", "12", "345"},
        {"Show - 3x07 - Name", "3", "07"},  {"Show_S2_E3", "", ""},  // "_" is a word character: no boundary
        {"NoS01E02", "", ""},               {"1080x720", "", ""},
        {"Show 12x123", "12", "123"},
    };
    for (const Case& c : cases) {
        std::string s1, e1, s2, e2;
        // The pattern has two alternatives with two groups each, and RE2 leaves the groups of the
        // unused one empty. "Show - 3x07 - Name" fills s2 and e2, "Show.S01E02.720p" fills s1 and
        // e1.
        const bool found = RE2::PartialMatch(c.title, episode_pattern(), &s1, &e1, &s2, &e2);
        EXPECT_EQ(found, !c.season.empty()) << c.title;
        // Without a match the strings are empty, and std::stoi would throw on them.
        if (!found) continue;
        const std::string season = s1.empty() ? s2 : s1;
        const std::string episode = e1.empty() ? e2 : e1;
        // Compared as numbers, so that "01" from the title equals the expected "1".
        EXPECT_EQ(std::stoi(season), std::stoi(c.season)) << c.title;
        EXPECT_EQ(std::stoi(episode), std::stoi(c.episode)) << c.title;
    }
}

TEST(ProcessValues, ACopyInsideATemporaryFolderIsTold) {
    const std::vector<std::filesystem::path> temp = {"/tmp", "/home/u/scratch/"};
    struct Case {
        std::filesystem::path program;
        bool temporary;
    };
    // Folders match by whole path components: "/tmpfiles" is not inside "/tmp", nor is "/tmp"
    // inside itself. Case counts, and ".." is resolved first, so "/opt/../tmp/harvel" counts as
    // "/tmp/harvel".
    const Case cases[] = {
        {"/tmp/harvel-1/harvel", true},        {"/tmp/harvel", true},
        {"/home/u/scratch/x/harvel", true},    {"/tmpfiles/harvel", false},
        {"/usr/bin/harvel", false},            {"/tmp", false},
        {"/TMP/harvel", false},                {"", false},
        {"/opt/../tmp/harvel", true},
    };
    for (const Case& c : cases) EXPECT_EQ(runs_from_temp_folder(c.program, temp), c.temporary) << c.program;
}

}  // namespace
}  // namespace harvel::app
