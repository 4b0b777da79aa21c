// The least text size of Chinese, Japanese and Korean interfaces.

#include <gtest/gtest.h>

#include <cmath>

#include "ui/theme/text_size.h"

namespace harvel::ui::theme {
namespace {

TEST(TextSizeForLanguage, RaisesToTheLeastSizeInCjkInterfacesOnly) {
    struct Case {
        float size;
        const char* language;
        float font_cjk;
        float expected;
    };
    // The result is the larger of the two sizes: 11 in "ko" with 12 gives 12, while 14 in
    // "zh-hans" with 13 stays 14. NAN sets no least size, and a bare "zh" without a script is not
    // raised, even with 20.
    const Case cases[] = {
        {12, "ja", 13, 13},        {12, "en", 13, 12},   {12, "ja", NAN, 12},    {14, "zh-hans", 13, 14},
        {11, "ko", 12, 12},        {11, "zh-hant", 12, 12}, {11, "fa", 20, 11}, {11, "zh", 20, 11},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text_size_for_language(c.size, c.language, c.font_cjk), c.expected)
            << c.size << " in " << c.language << " with " << c.font_cjk;
    }
}

}  // namespace
}  // namespace harvel::ui::theme
