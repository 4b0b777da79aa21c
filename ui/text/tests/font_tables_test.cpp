// The pure tables: the families a language chooses and the glyph engine's
// key.

#include <gtest/gtest.h>

#include "ui/text/font_tables.h"
#include "ui/text/glyph_mode.h"

namespace harvel::ui::text {
namespace {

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
    auto names = [](std::string_view language) {
        std::vector<std::string_view> out;
        for (const auto* f : families_for_language(language)) out.push_back(f->name);
        return out;
    };
    EXPECT_TRUE(names("en").empty());
    EXPECT_EQ(names("ja"), std::vector<std::string_view>{"japanese"});
    EXPECT_EQ(names("or"), std::vector<std::string_view>{"indic"});
    EXPECT_EQ(names("km"), std::vector<std::string_view>{"southeast-asian"});
}

}  // namespace
}  // namespace harvel::ui::text
