// The pure tables: the families a language chooses and the glyph engine's
// key.

#include <gtest/gtest.h>

#include "ui/text/font_build.h"
#include "ui/text/font_tables.h"
#include "ui/text/glyph_mode.h"

namespace harvel::ui::text {
namespace {

// The key packs the language and two flags into one number: the first flag adds 2, the second adds
// 1, and the language adds a multiple of 4, which is 0 for those without glyph rules of their own.
// So "zh-hant" with the first flag is 8 + 2 = 10, and "ja" with the second is 12 + 1 = 13.
TEST(FontTables, GlyphEngineKey) {
    EXPECT_EQ(text_path_key("en", false, false), 0u);
    EXPECT_EQ(text_path_key("de", false, false), 0u);
    EXPECT_EQ(text_path_key("fa", true, true), 3u);
    EXPECT_EQ(text_path_key("zh-hans", false, false), 4u);
    EXPECT_EQ(text_path_key("zh-hant", true, false), 10u);
    EXPECT_EQ(text_path_key("ja", false, true), 13u);
    EXPECT_EQ(text_path_key("ko", true, false), 18u);
}

TEST(FontTables, LanguagesChooseTheirFamilies) {
    using Names = std::vector<std::string>;
    const auto names = [](std::string_view language) { return chosen_language_families(language, false); };
    EXPECT_TRUE(names("en").empty());
    EXPECT_EQ(names("ja"), Names{"japanese"});
    EXPECT_EQ(names("or"), Names{"indic"});
    EXPECT_EQ(names("km"), Names{"southeast-asian"});
    // The flag overrides the language: English needs no family, yet gets the whole table.
    EXPECT_EQ(chosen_language_families("en", true).size(), language_families().size()) << "all of them, asked";
}

}  // namespace
}  // namespace harvel::ui::text
