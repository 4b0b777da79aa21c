// Whether a path fits Linux's limits, counted in bytes: a name of at most
// 255 with its suffix, a whole path of at most 4095, and the room a folder
// leaves for a name.

#include "engine/state/path_limits.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/tests/rig/basics.h"

namespace harvel::engine {
namespace {

using test::repeat;

TEST(PathLimits, FitsCountsBytesOfTheNameAndOfThePath) {
    struct Case {
        std::string path;
        std::size_t extra;
        bool fits;
    };
    const Case cases[] = {
        {"/t/" + std::string(246, 'f'), 9, true},                // 255 bytes with ".qrv.part"
        {"/t/" + std::string(247, 'f'), 9, false},               // 256
        {"/t/" + repeat("\u4E2D", 82), 9, true},                 // 82 characters, 246 bytes
        {"/t/" + repeat("\u4E2D", 83), 9, false},                // 249 bytes: over with the suffix
        {repeat("/" + std::string(200, 'd'), 20) + "/f", 0, true},   // 4022 bytes
        {repeat("/" + std::string(200, 'd'), 20) + "/f", 74, false}, // 4096
        {"/", 9, true},                                           // no last name
        {"/t/..", 250, true},                                     // ".." names no file
    };
    const PathLimits limits = PathLimits::current();
    for (const Case& c : cases) {
        EXPECT_EQ(limits.fits(c.path, c.extra), c.fits) << c.path.size() << " + " << c.extra;
    }
}

TEST(PathLimits, RoomLeftInAFolder) {
    struct Case {
        std::string folder;
        std::size_t reserve;
        std::optional<std::size_t> room;
    };
    const Case cases[] = {
        {"/t", 15, 240},                                   // the name limit less the reserve
        {"/" + std::string(3999, 'f'), 15, 79},            // 4095 - (4000 + 15 + 1)
        {"/" + std::string(4079, 'f'), 15, std::nullopt},  // no room left
        {"/t", 256, std::nullopt},                         // reserve beyond a name's length
        {"/" + repeat("\u4E2D", 80), 15, 240},             // 241 bytes leave the path room
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathLimits::current().room(c.folder, c.reserve), c.room)
            << c.folder.size() << " bytes, reserve " << c.reserve;
    }
}

}  // namespace
}  // namespace harvel::engine
