// A typed share ratio in hundredths: a comma is the decimal point, blanks
// around it are dropped, halves round away from zero, the result stays
// within 1..1,000,000, and what is not a positive finite number gives none.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "model/torrent_files/share_ratio.h"

namespace harvel::model {
namespace {

TEST(share_ratio, TypedTextsGiveHundredths) {
    struct Case {
        std::string text;
        std::optional<std::uint32_t> hundredths;
    };
    const Case cases[] = {
        {"1,5", 150},        {" 1.5 ", 150},     {"2", 200},          {"0.004", 1},
        {"0.005", 1},        {"0.015", 2},       {"0.125", 13},       {"50000", 1'000'000},
        {"10000", 1'000'000}, {"1e300", 1'000'000}, {"0", std::nullopt}, {"-1", std::nullopt},
        {"-0", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt}, {"", std::nullopt},
        {"   ", std::nullopt}, {"1.5x", std::nullopt}, {"1,5,0", std::nullopt}, {"abc", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_share_ratio(c.text), c.hundredths) << '"' << c.text << '"';
}

}  // namespace
}  // namespace harvel::model
