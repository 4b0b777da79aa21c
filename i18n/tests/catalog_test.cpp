// The catalogue set: which codes it takes, region locales falling back to
// their language, contexts, pseudo brackets, plurals, units, locale choice.

#include "i18n/catalog.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "i18n/number_format.h"

using namespace harvel::i18n;

namespace {

// One row of each kind the lookups use: a plain text with an empty context, the same text in the
// menu context, a unit, and a plural. The two Persian plural forms differ in their ending, so a
// test can tell which one was chosen.
constexpr std::string_view persian_rows =
    "\tOpen\tباز کردن\n"
    "menu\tOpen\tباز کن\n"
    "unit\t{n} KB\t{n} کیلوبایت\n"
    "@plural\t{n} file|{n} files\t{n} فایل|{n} فایل‌ها\n";

// Owns the catalogue. The tests hold a reference into it, so the fixture has to stay alive as long
// as that reference is used.
struct Fixture {
    std::unique_ptr<Catalog> catalog;
    std::vector<std::string> warnings;
};

// The codes in auto_codes are those find_locale and choose_locale may give. A source left out of
// them is still embedded and can be reached by its index.
Fixture build(std::vector<CatalogSource> sources, std::vector<std::string> auto_codes) {
    auto built = Catalog::build(sources, auto_codes);
    return {std::move(built.catalog), std::move(built.warnings)};
}

Fixture persian() {
    auto fixture = build({{.code = "fa", .app = persian_rows}}, {"fa"});
    // The catalogue asks this maker for its number format, whatever the locale index of the call,
    // so a test that wants English digits has to set another maker first.
    fixture.catalog->set_number_format_maker(
        [] { return std::make_shared<const NumberFormat>(NumberFormat::for_tag("fa")); });
    return fixture;
}

TEST(CatalogSet, EnglishAndPseudoComeFirstAndCodesAreChecked) {
    // Codes are compared without regard to case: "EN" collides with the built-in English, and the
    // second "fa" with "FA" before it. The source that came first is kept.
    const Fixture fixture = build({{.code = "EN"},
                                   {.code = "pseudo"},
                                   {.code = "FA", .app = persian_rows},
                                   {.code = "fa"},
                                   {.code = "x-klingon"},
                                   {.code = "pt"},
                                   {.code = "pt-BR"}},
                                  {"fa", "PT-br"});
    const Catalog& catalog = *fixture.catalog;
    EXPECT_EQ(fixture.warnings, (std::vector<std::string>{
                                    "en: reserved or embedded twice; skipped",
                                    "pseudo: reserved or embedded twice; skipped",
                                    "fa: reserved or embedded twice; skipped",
                                }));
    // The two built-in locales plus fa, x-klingon, pt and pt-br, which is why the first embedded
    // locale has index 2 throughout these tests.
    ASSERT_EQ(catalog.locale_count(), 6u);
    const std::array codes{"en", "pseudo", "fa", "x-klingon", "pt", "pt-br"};
    for (std::size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(catalog.locale_code(i), codes[i]);
    // An index past the end reads as English instead of failing.
    EXPECT_EQ(catalog.locale_code(99), "en");

    EXPECT_EQ(catalog.find_locale("FA"), std::pair(true, std::size_t{2}));
    EXPECT_EQ(catalog.find_locale("en"), std::pair(true, std::size_t{0}));
    // The pseudo locale has its index but cannot be found by code, so it is not picked by
    // accident.
    EXPECT_FALSE(catalog.find_locale("pseudo").first);
    EXPECT_FALSE(catalog.find_locale("pt").first);  // not among the automatic codes
    EXPECT_TRUE(catalog.find_locale("pt-br").first);
    EXPECT_FALSE(catalog.find_locale("de").first);
}

TEST(CatalogSet, RegionLocalesSearchTheirLanguageToo) {
    const Fixture fixture = build({{.code = "pt", .app = "\tOpen\tAbrir\n\tSave\tGuardar\n"},
                                   {.code = "pt-br", .app = "\tSave\tSalvar\n"}},
                                  {"pt", "pt-br"});
    const Catalog& catalog = *fixture.catalog;
    // Index 3 is pt-br and 2 is pt. "Save" comes from the region's own rows, and "Open", which it
    // lacks, from plain Portuguese.
    EXPECT_EQ(catalog.translate(3, "Save"), "Salvar");
    EXPECT_EQ(catalog.translate(3, "Open"), "Abrir");
    // The fallback runs one way: the language does not see its region's "Salvar".
    EXPECT_EQ(catalog.translate(2, "Save"), "Guardar");
    // Portugal's plural rules for plain pt, Brazil's for pt-br: 0 is one only in Brazil.
    EXPECT_EQ(PluralRules::for_code("pt")->category(PluralOperands::of(0)), "other");
    EXPECT_EQ(PluralRules::for_code("pt-br")->category(PluralOperands::of(0)), "one");
}

TEST(CatalogLookup, ContextsFallBackToPlainTextsAndPseudoBrackets) {
    const Fixture fixture = persian();
    const Catalog& catalog = *fixture.catalog;
    EXPECT_EQ(catalog.translate(0, "Open"), "Open");
    EXPECT_EQ(catalog.translate(2, "Open"), "باز کردن");
    EXPECT_EQ(catalog.translate_ctx(2, "menu", "Open"), "باز کن");
    // No toolbar row exists, so the plain row answers. lookup_ctx below does not take that step
    // and reports nothing found.
    EXPECT_EQ(catalog.translate_ctx(2, "toolbar", "Open"), "باز کردن");
    EXPECT_EQ(catalog.lookup_ctx(2, "toolbar", "Open"), std::nullopt);
    EXPECT_EQ(catalog.translate(2, "Close"), "Close");
    // There are only three locales here, so index 7 is out of range and gives the English text.
    EXPECT_EQ(catalog.translate(7, "Open"), "Open");

    EXPECT_EQ(catalog.translate(1, "Open"), "⟦Open⟧");
    // Each line gets its own brackets, with the line feed left outside them.
    EXPECT_EQ(catalog.translate_ctx(1, "menu", "two\nlines"), "⟦two⟧\n⟦lines⟧");
    // Equal addresses mean the bracketed text is made once and kept, so a repeated lookup does not
    // build a new string.
    EXPECT_EQ(catalog.translate(1, "Open").data(), catalog.translate(1, "Open").data());
}

TEST(CatalogLookup, PluralFormsFollowTheLocaleRules) {
    const Fixture fixture = persian();
    const Catalog& catalog = *fixture.catalog;
    // The fixture is const, but the catalogue behind its pointer is not, so the maker can be
    // changed after the catalogue is built. Later calls use the new format.
    fixture.catalog->set_number_format_maker(
        [] { return std::make_shared<const NumberFormat>(NumberFormat::for_tag("en")); });
    EXPECT_EQ(catalog.translate_plural(0, 1, "{n} file", "{n} files"), "1 file");
    EXPECT_EQ(catalog.translate_plural(0, 0, "{n} file", "{n} files"), "0 files");
    EXPECT_EQ(catalog.translate_plural(0, 1234, "{n} file", "{n} files"), "1,234 files");
    // The English form is chosen and its number filled in before the brackets go round the whole.
    EXPECT_EQ(catalog.translate_plural(1, 2, "{n} file", "{n} files"), "⟦2 files⟧");

    fixture.catalog->set_number_format_maker(
        [] { return std::make_shared<const NumberFormat>(NumberFormat::for_tag("fa")); });
    // Persian counts both 0 and 1 as "one", so the next line expects the same form, while 5 takes
    // the other. The number is isolated because the sentence around it is right-to-left.
    EXPECT_EQ(catalog.translate_plural(2, 1, "{n} file", "{n} files"), "\u2066۱\u2069 فایل");
    EXPECT_EQ(catalog.translate_plural(2, 0, "{n} file", "{n} files"), "\u2066۰\u2069 فایل");
    EXPECT_EQ(catalog.translate_plural(2, 5, "{n} file", "{n} files"), "\u2066۵\u2069 فایل‌ها");
    // Without a row the English plural form is used, yet the digits still follow the number
    // format. No isolate is needed, as nothing in the text is right-to-left.
    EXPECT_EQ(catalog.translate_plural(2, 5, "{n} disk", "{n} disks"), "۵ disks");
    // Without operands the category is "other".
    EXPECT_EQ(catalog.plural_text(2, nullptr, true, "1", "{n} file", "{n} files"),
              "\u20661\u2069 فایل‌ها");
}

TEST(CatalogLookup, UnitsTakeTheirRowAndTheNumberFormat) {
    const Fixture fixture = persian();
    const Catalog& catalog = *fixture.catalog;
    // The argument after the value is the number of decimals, so 1.5 with 2 shows as 1.50 in
    // Persian digits. The pattern is looked up in the "unit" context.
    EXPECT_EQ(catalog.format_unit(2, 1.5, 2, "{n} KB"), "\u2066۱٫۵۰\u2069 کیلوبایت");
    EXPECT_EQ(catalog.format_unit(2, 1.5, 2, "{n} MB"), "۱٫۵۰ MB");
    fixture.catalog->set_number_format_maker(
        [] { return std::make_shared<const NumberFormat>(NumberFormat::for_tag("en")); });
    // 1536.25 is exact in binary and so a true tie at one decimal. It goes to the even digit,
    // 1,536.2, where rounding half up would give 1,536.3.
    EXPECT_EQ(catalog.format_unit(0, 1536.25, 1, "{n} KB"), "1,536.2 KB");
}

TEST(LocaleChoice, TagsAndPreferredLanguagesPickALocale) {
    const Fixture fixture = build({{.code = "fa", .app = persian_rows}, {.code = "de"}}, {"fa"});
    const Catalog& catalog = *fixture.catalog;
    // The underscore and the encoding suffix of a POSIX locale name are accepted, and the region
    // falls back to fa.
    EXPECT_EQ(catalog.choose_locale("fa_IR.UTF-8"), 2u);
    // "C" and "POSIX" name no language and mean English, which differs from the nullopt given for
    // a language that has no locale.
    EXPECT_EQ(catalog.choose_locale("C"), 0u);
    EXPECT_EQ(catalog.choose_locale("POSIX"), 0u);
    EXPECT_EQ(catalog.choose_locale("C.UTF-8"), 0u);
    EXPECT_EQ(catalog.choose_locale("en-GB"), 0u);
    EXPECT_EQ(catalog.choose_locale("pseudo"), std::nullopt);
    EXPECT_EQ(catalog.choose_locale("de-DE"), std::nullopt);  // embedded, not automatic
    EXPECT_EQ(catalog.choose_locale("ja"), std::nullopt);

    using Languages = std::vector<std::string>;
    // The user's order decides: the first language that has a locale wins, and those without one,
    // like "ja" below, are passed over. An empty list gives English.
    EXPECT_EQ(catalog.default_locale_for(Languages{"fa-IR", "en-US"}), 2u);
    EXPECT_EQ(catalog.default_locale_for(Languages{"en-US", "fa-IR"}), 0u);
    EXPECT_EQ(catalog.default_locale_for(Languages{"ja", "fa"}), 2u);
    EXPECT_EQ(catalog.default_locale_for(Languages{}), 0u);

    EXPECT_TRUE(catalog.is_rtl(2));
    EXPECT_FALSE(catalog.is_rtl(0));
    EXPECT_FALSE(catalog.is_rtl(1));
    // An index out of range counts as left-to-right, in line with its texts being English.
    EXPECT_FALSE(catalog.is_rtl(42));
}

}  // namespace
