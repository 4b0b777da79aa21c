// A locale's scripts from its subtag, its region or its language, and the
// catalogue codes a system language is tried as, most specific first.

#include "i18n/scripts.h"

#include <gtest/gtest.h>

#include "i18n/locale_candidates.h"

using namespace harvel::i18n;

namespace {

// The rows fix an order of precedence: "sr" alone gives Cyrl, the region in "sr-me" turns that
// into Latn, and the subtag in "sr-latn-rs" decides without regard to the region.
TEST(LocaleScripts, ScriptSubtagThenRegionThenLanguageDecide) {
    struct Case {
        std::string_view tag;
        ScriptList scripts;
    };
    const Case cases[] = {
        {"fa", {Script::Arab}},
        {"ar-eg", {Script::Arab}},
        {"he", {Script::Hebr}},
        {"ur-pk", {Script::Arab}},
        {"dv", {Script::Thaa}},
        {"syr", {Script::Syrc}},
        {"sr", {Script::Cyrl}},
        {"sr-me", {Script::Latn}},
        {"sr-latn-rs", {Script::Latn}},
        {"sr_RS.UTF-8@latin", {Script::Latn}},
        {"sr-cyrl@latin", {Script::Latn}},  // the modifier wins over the subtag
        {"zh", {Script::Hani}},
        {"zh-tw", {Script::Hani}},
        {"zh-hant-cn", {Script::Hani}},
        {"az-ir", {Script::Arab}},
        {"az-az", {Script::Latn}},
        {"uz-af", {Script::Arab}},
        {"ja", {Script::Hani, Script::Hira, Script::Kana}},
        {"ko", {Script::Hang, Script::Hani}},
        {"en-zyyy", {Script::Latn}},
        {"es-419", {Script::Latn}},
        {"FA-IR", {Script::Arab}},
        {"", {Script::Latn}},
    };
    // The tag is streamed into the message because the rows share one EXPECT_EQ, which would not
    // otherwise tell which row failed.
    for (const Case& c : cases) EXPECT_EQ(locale_scripts(c.tag), c.scripts) << c.tag;
    // An area number decides no script for Chinese here, and "hira" alone names no list although
    // Hira is part of the list for "ja".
    EXPECT_FALSE(likely_script("zh", "419"));
    EXPECT_FALSE(script_list("hira"));
    EXPECT_FALSE(script_list("arabic"));
}

TEST(LocaleCandidates, MostSpecificFirstWithScriptsAndFallbacks) {
    using List = std::vector<std::string>;
    struct Case {
        std::string_view tag;
        List candidates;
    };
    // The bare language ends a list only where it implies the same script: "sr_RS@cyrillic" goes
    // on to "sr", while "sr_RS@latin" stops at "sr-latn", since plain "sr" is Cyrillic.
    const Case cases[] = {
        {"fa_IR.UTF-8", {"fa-ir", "fa"}},
        {"sr_RS@latin", {"sr-latn-rs", "sr-latn"}},
        {"sr_RS@cyrillic", {"sr-cyrl-rs", "sr-cyrl", "sr"}},
        {"zh-Hant-TW", {"zh-hant-tw", "zh-hant"}},
        {"zh-Hans-CN", {"zh-hans-cn", "zh-hans", "zh"}},
        {"ZH_tw", {"zh-tw", "zh-hant", "zh"}},
        {"zh", {"zh-hans", "zh"}},
        {"pt-pt", {"pt-pt", "pt", "pt-br"}},
        {"pt", {"pt", "pt-br"}},
        {"az-IR", {"az-ir", "az-arab-ir", "az-arab"}},
        {" C ", {"c"}},
        {"", {""}},
    };
    // Whole vectors are compared, so a changed order fails as well as a missing code.
    for (const Case& c : cases) EXPECT_EQ(locale_candidates(c.tag), c.candidates) << c.tag;
}

}  // namespace
