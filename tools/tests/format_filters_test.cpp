// Keeping a group's formats of its largest size: absent sizes read as 0,
// ties all stay in their order, no largest size keeps nothing.

#include "tools/format_filters.h"

#include <gtest/gtest.h>

namespace harvel::tools {
namespace {

struct Sized {
    std::optional<std::uint64_t> size;
};

TEST(FormatFilters, KeepsTheFormatsOfTheLargestSize) {
    const Sized none{}, five{5}, other_five{5}, three{3};
    using List = std::vector<const Sized*>;
    struct Case {
        List given;
        std::optional<std::uint64_t> largest;
        List kept;
    };
    const Case cases[] = {
        {{&none, &none}, 0, {&none, &none}},
        {{&five, &none}, 5, {&five}},
        {{&three, &five, &other_five}, 5, {&five, &other_five}},
        {{&five}, std::nullopt, {}},
        {{}, std::nullopt, {}},
    };
    for (const auto& row : cases) EXPECT_EQ(keep_formats_of_size(row.given, row.largest), row.kept);
}

}  // namespace
}  // namespace harvel::tools
