// Whether a path fits: Windows' limits in UTF-16 units, with and without
// long paths, Linux's byte limits, and the room left in a folder.

#include "engine/state/path_limits.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/tests/rig/basics.h"

namespace harvel::engine {
namespace {

using test::LongPaths;
using test::repeat;

TEST(PathLimits, CountsUtf16UnitsFromUtf8) {
    const PathLimits limits = PathLimits::current();
    EXPECT_EQ(limits.length("/a/b.txt"), 8u);
    EXPECT_EQ(limits.length("/\u00E9\u4E2D"), 3u);          // 2- and 3-byte characters: 1 each
    EXPECT_EQ(limits.length("/x\U0001F600.txt"), 8u);       // outside the BMP: a surrogate pair
    EXPECT_EQ(PathLimits::measure("\U0001F600"), 4u);       // bytes are the stricter measure
    EXPECT_EQ(PathLimits::measure("\xF0"), 2u);             // a stray lead byte still counts 2
}

TEST(PathLimits, LongPathSwitchRaisesOnlyThePathLimit) {
    {
        const LongPaths off(false);
        EXPECT_EQ(PathLimits::current().max_path, 259u);
    }
    const LongPaths on(true);
    EXPECT_TRUE(long_paths_enabled());
    EXPECT_EQ(PathLimits::current().max_path, 32000u);
    EXPECT_EQ(PathLimits::current().max_component, 255u);
}

TEST(PathLimits, FitsTheSuffixesWithinWindowsLimits) {
    const LongPaths off(false);
    const PathLimits limits = PathLimits::current();
    const std::string folder = "/" + std::string(100, 'd') + "/";
    EXPECT_TRUE(limits.fits(folder + std::string(148, 'f'), 9));   // 250 units
    EXPECT_FALSE(limits.fits(folder + std::string(149, 'f'), 9));  // 251 units
    EXPECT_TRUE(limits.fits("/t/" + std::string(246, 'f'), 9));
    EXPECT_FALSE(limits.fits("/t/" + std::string(247, 'f'), 9));   // the name alone is too long
    EXPECT_TRUE(limits.fits("/", 9));                              // no last component
}

TEST(PathLimits, FitsChecksLinuxByteLimitsToo) {
    const LongPaths on(true);
    const PathLimits limits = PathLimits::current();
    // 100 units but 300 bytes: fine for Windows, over NAME_MAX.
    EXPECT_FALSE(limits.fits("/t/" + repeat("\u4E2D", 100), 0));
    EXPECT_TRUE(limits.fits("/t/" + repeat("\u4E2D", 82), 9));     // 246 bytes
    // 4162 units are nothing behind the long-path switch, but over PATH_MAX.
    EXPECT_FALSE(limits.fits(repeat("/" + std::string(207, 'd'), 20) + "/f", 0));
}

TEST(PathLimits, RoomLeftInAFolder) {
    struct Case {
        bool long_paths;
        std::string folder;
        std::size_t reserve;
        std::optional<std::size_t> room;
    };
    const Case cases[] = {
        {false, "/t", 15, 240},                              // the name limit less the reserve
        {false, "/" + std::string(239, 'f'), 15, 3},         // 259 - (240 + 15 + 1)
        {false, "/" + std::string(239, 'f'), 73, std::nullopt},
        {false, "/t", 256, std::nullopt},                    // reserve beyond a name's length
        {false, "/" + repeat("\u4E2D", 80), 15, 162},        // units bind: 259 - (81 + 16)
        {true, "/" + std::string(3999, 'f'), 15, 79},        // bytes bind: 4095 - (4000 + 16)
    };
    for (const Case& c : cases) {
        const LongPaths switch_(c.long_paths);
        EXPECT_EQ(PathLimits::current().room(c.folder, c.reserve), c.room)
            << c.folder.size() << " bytes, reserve " << c.reserve;
    }
}

}  // namespace

}  // namespace harvel::engine
