// The pure tables: CJK choice by language, the characters the classic
// glyphs cover, the font file behind a family and the glyph engine's key.

#include <gtest/gtest.h>

#include "ui/text/classic_text.h"
#include "ui/text/font_tables.h"
#include "ui/text/glyph_mode.h"

namespace harvel::ui::text {
namespace {

using Files = std::vector<std::string_view>;

TEST(FontTables, CjkFilesFollowTheInterfaceLanguage) {
    struct Case {
        char32_t c;
        std::string_view language;
        Files files;
    };
    const Case cases[] = {
        {0x6F22, "zh-hant", {"msjh.ttc", "msyh.ttc", "YuGothM.ttc", "msgothic.ttc"}},
        {0x6F22, "ja", {"YuGothM.ttc", "meiryo.ttc", "msgothic.ttc", "msyh.ttc", "msjh.ttc"}},
        {0x6F22, "en", {"msyh.ttc", "msjh.ttc", "YuGothM.ttc", "msgothic.ttc"}},
        {0x3042, "zh-hans", {"YuGothM.ttc", "meiryo.ttc", "msgothic.ttc"}},
        {0xD55C, "en", {"malgun.ttf"}},
        {0x302A, "ja", {}},  // a combining mark inside the CJK symbols block
        {0x0041, "ja", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cjk_families(c.c, c.language), c.files) << std::hex << unsigned(c.c);
    }
    EXPECT_EQ(cjk_fallback_families(0x3099), std::nullopt);
    EXPECT_EQ(cjk_fallback_families(0xFF70), "japanese");
    EXPECT_EQ(cjk_fallback_families(0x20001), "han");
}

TEST(FontTables, ClassicGlyphsCoverLatinGreekCyrillicAndCjk) {
    struct Case {
        char32_t c;
        bool rtl_run;
        bool covered;
    };
    const Case cases[] = {
        {'A', false, true},     {'(', false, true},     {'(', true, false},
        {0x00AB, true, false},  {0x203A, true, false},  {'a', true, true},
        {0x00AD, false, false}, {0x03A9, false, true},  {0x0416, false, true},
        {0x20AC, false, true},  {0x4E00, false, true},  {0x0915, false, false},
        {0x0627, false, false}, {0x302A, false, false}, {0x1E9E, false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(font_covers(c.c, c.rtl_run), c.covered) << std::hex << unsigned(c.c);
    }
}

TEST(FontTables, FamiliesNameTheirFontFiles) {
    EXPECT_EQ(font_file_for_family("proportional"), "segoeui.ttf");
    EXPECT_EQ(font_file_for_family("monospace"), "segoeui.ttf");
    EXPECT_EQ(font_file_for_family("tahoma"), "tahoma.ttf");
    EXPECT_EQ(font_file_for_family("tahoma-bold"), "tahomabd.ttf");
    EXPECT_EQ(font_file_for_family("arial-bold"), "arialbd.ttf");
    EXPECT_EQ(font_file_for_family("Tahoma"), std::nullopt);
}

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
