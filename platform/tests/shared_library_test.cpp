// A library opened on first use: its table is filled when every call is
// there, and a missing library or call gives none.

#include <gtest/gtest.h>
#include <zlib.h>

#include "platform/lazy/shared_library.h"

namespace harvel::platform {
namespace {

#define ZLIB_CALLS(CALL) CALL(zlibVersion) CALL(crc32)

struct ZlibCalls {
    ZLIB_CALLS(HARVEL_CALL_SLOT)
};

struct AbsentCall {
    decltype(&::zlibVersion) zlibVersion = nullptr;
};

TEST(SharedLibrary, ATableOfCallsThatAreThereIsFilledAndCalls) {
    // Kept for the rest of the process, as every caller keeps its table.
    static const ZlibCalls* calls =
        load_library<ZlibCalls>("libz.so.1", [](Symbols& symbols, ZlibCalls& found) { ZLIB_CALLS(HARVEL_CALL_BIND) });
    ASSERT_NE(calls, nullptr);
    EXPECT_STREQ(calls->zlibVersion(), zlibVersion());
    const unsigned char bytes[] = {'a', 'b', 'c'};
    EXPECT_EQ(calls->crc32(0, bytes, 3), 0x352441c2u);
}

TEST(SharedLibrary, AMissingLibraryOrCallGivesNoTable) {
    EXPECT_EQ(load_library<AbsentCall>("libharvel-absent.so.0",
                                       [](Symbols& symbols, AbsentCall& found) {
                                           symbols.bind(found.zlibVersion, "zlibVersion");
                                       }),
              nullptr);
    EXPECT_EQ(load_library<AbsentCall>("libz.so.1",
                                       [](Symbols& symbols, AbsentCall& found) {
                                           symbols.bind(found.zlibVersion, "zlib_no_such_call");
                                       }),
              nullptr);
}

}  // namespace
}  // namespace harvel::platform
