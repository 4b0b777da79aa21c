// The limits an archive's size gives: 200 times its bytes, never under
// 20 GiB, saturating instead of wrapping.

#include <gtest/gtest.h>

#include <limits>

#include "extract/lib/records.h"

namespace harvel::extract {
namespace {

TEST(Limits, FollowTheArchiveSize) {
    constexpr std::uint64_t gib = 1024ULL * 1024 * 1024;
    constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        std::uint64_t size;
        std::uint64_t max_bytes;
    };
    const Case cases[] = {
        {0, 20 * gib},
        {1, 20 * gib},
        {100 * gib, 200 * 100 * gib},
        {top / 200, (top / 200) * 200},
        {top / 200 + 1, top},
        {top, top},
    };
    for (const Case& c : cases) {
        const ExtractLimits limits = limits_for_archive(c.size);
        EXPECT_EQ(limits.max_bytes, c.max_bytes) << c.size;
        EXPECT_EQ(limits.max_entries, 100000u);
        EXPECT_EQ(limits.max_depth, 64u);
    }
}

}  // namespace
}  // namespace harvel::extract
