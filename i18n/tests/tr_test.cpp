// Translated texts: the English text stands until a catalogue holds a
// translation of it, and again once the catalogue is taken away.

#include "i18n/tr.h"

#include <gtest/gtest.h>

#include <map>

#include "i18n/tests/run_program.h"
#include "i18n/ui_locale.h"
#include "i18n/ui_numbers.h"

using namespace harvel::i18n;

namespace {

// Puts the interface back into English when a test ends.
struct EnglishAfterwards {
    // The current locale belongs to the whole process, so a test that left Persian set would
    // change what the next one reads. A destructor also runs when a test is left early.
    ~EnglishAfterwards() { set_ui_language("en"); }
};

// The installed catalogue outlives the test that set it, because set_catalogue stores it for the
// process; an empty function takes it out again.
struct CatalogueGuard {
    ~CatalogueGuard() { set_catalogue({}); }
};

// The probe's "key=value" lines.
std::map<std::string, std::string> probe(const std::vector<std::string>& environment) {
    // Each environment needs a process of its own, since the catalogue is built once per process
    // and the first lookup settles the default locale for the ones that follow.
    const auto run = test::run_program(environment, {HARVEL_LANGUAGE_PROBE});
    // EXPECT_EQ does not stop here, so a failed run still returns the lines it printed; the
    // callers' at() then throws for a key that is absent.
    EXPECT_EQ(run.exit_code, 0) << run.output;
    std::map<std::string, std::string> values;
    std::string_view rest = run.output;
    while (!rest.empty()) {
        // Without a line feed, end is npos and substr(0, npos) takes all that is left, so an
        // unfinished last line is read too.
        const auto end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        // Only the first "=" splits, so a value may hold more of them; a line without one is
        // passed over.
        if (const auto eq = line.find('='); eq != std::string_view::npos)
            values[std::string(line.substr(0, eq))] = line.substr(eq + 1);
        // This must come before the next step: npos + 1 wraps to 0, nothing would be removed and
        // the loop would never end.
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return values;
}

TEST(UiLanguage, TheEnvironmentPicksTheLanguageAsGettextDoes) {
    struct Case {
        std::vector<std::string> environment;
        std::string language;
    };
    // The rows show LC_ALL ahead of LC_MESSAGES, and LC_MESSAGES ahead of LANG. "LANGUAGE=de:fa"
    // gives "fa" because German is passed over for the next language in the list.
    const Case cases[] = {
        {{"LANGUAGE=fa:en", "LANG=fa_IR.UTF-8"}, "fa"},
        {{"LANGUAGE=en:fa", "LANG=fa_IR.UTF-8"}, "en"},
        {{"LANGUAGE=fa", "LANG=C.UTF-8"}, "en"},  // LANGUAGE counts only beside a real locale
        {{"LANG=C.UTF-8"}, "en"},
        {{"LC_MESSAGES=fa_IR.UTF-8", "LANG=en_US.UTF-8"}, "fa"},
        {{"LC_ALL=en_US.UTF-8", "LC_MESSAGES=fa_IR.UTF-8"}, "en"},
        {{"LANGUAGE=de:fa", "LANG=en_US.UTF-8"}, "fa"},
        {{}, "en"},
    };
    for (const Case& c : cases) {
        const auto values = probe(c.environment);
        EXPECT_EQ(values.at("language"), c.language) << testing::PrintToString(c.environment);
        if (c.language == "fa") {
            EXPECT_EQ(values.at("tr"), "دیسک پر است");
            // The number stands between U+2066 and U+2069, which isolate its direction from the
            // Persian text around it; English has no such marks.
            EXPECT_EQ(values.at("tr_n"), "\u2066۱\u2069 فایل");
        } else {
            EXPECT_EQ(values.at("tr"), "the disk is full");
            EXPECT_EQ(values.at("tr_n"), "1 file");
        }
    }
}

TEST(UiLanguage, UsersFormatsFollowLcNumericForTheirOwnLanguage) {
    // Only the number formats are German here: LC_NUMERIC names another language than LANG, and
    // "formats" is expected to follow LC_NUMERIC.
    const auto values = probe({"LC_NUMERIC=de_DE.UTF-8", "LANG=fa_IR.UTF-8"});
    EXPECT_EQ(values.at("formats"), "de-DE");
    EXPECT_EQ(values.at("german"), "1.234.567,5");
    EXPECT_EQ(probe({"LC_ALL=C"}).at("formats"), "en-US");
}

TEST(UiLanguage, TheSettingSelectsPersianOrTheSystemDefault) {
    const EnglishAfterwards restore;
    // The default depends on the machine that runs the test, so it is read from the catalogue and
    // not written down as a fixed language.
    const std::size_t system_default = application_catalog().default_locale();
    for (std::string_view code : {"FA", "fa-IR", "fa_IR"}) {
        set_ui_language(code);
        EXPECT_EQ(ui_language(), "fa") << code;
        EXPECT_TRUE(ui_is_rtl());
    }
    for (std::optional<std::string_view> code :
         {std::optional<std::string_view>("de"), std::optional<std::string_view>(""),
          std::optional<std::string_view>()}) {
        // Persian is set first so that a call that did nothing would be noticed wherever the
        // system's default is another language.
        set_ui_language("fa");
        set_ui_language(code);
        EXPECT_EQ(ui_locale_index(), system_default) << code.value_or("(none)");
    }
    EXPECT_EQ(supported_ui_language("EN_us"), "en");
    // The part before the first separator must match whole, so "fas" is not taken for "fa".
    EXPECT_EQ(supported_ui_language("fas"), std::nullopt);
}

TEST(UiLanguage, LookupsAndNumbersFollowTheInterface) {
    const EnglishAfterwards restore;
    set_ui_language("en");
    EXPECT_EQ(tr("the disk is full"), "the disk is full");
    EXPECT_EQ(tr_n(1, "{n} file", "{n} files"), "1 file");
    EXPECT_EQ(format_integer(1234567), "1234567");
    EXPECT_EQ(format_decimal(1234.5, 2), "1234.50");
    EXPECT_EQ(format_percent(0.256, 1), "25.6%");

    set_ui_language("fa");
    EXPECT_EQ(tr("the disk is full"), "دیسک پر است");
    // A text that the catalogue lacks comes back in English even with Persian set.
    EXPECT_EQ(tr("no such text"), "no such text");
    EXPECT_EQ(tr_ctx("unit", "{n} KB"), "{n} کیلوبایت");
    // No translation is tied to this text under "menu", so the one without a context answers.
    EXPECT_EQ(tr_ctx("menu", "the disk is full"), "دیسک پر است");
    EXPECT_EQ(tr_n(1, "{n} file", "{n} files"), "\u2066۱\u2069 فایل");
    EXPECT_EQ(format_integer(1234567), "۱٬۲۳۴٬۵۶۷");
    EXPECT_EQ(format_percent(0.256, 1), "۲۵٫۶\u066A");
}

TEST(UiLanguage, NumberFieldsShowTheLanguagesDigitsAndKeepAsciiOnes) {
    const EnglishAfterwards restore;
    set_ui_language("en");
    EXPECT_EQ(ui_digits("1200"), "1200");
    set_ui_language("fa");
    EXPECT_EQ(ui_digits("1200"), "۱۲۰۰") << "never grouped, unlike a formatted number";
    EXPECT_EQ(ui_digits(""), "");
    // Persian, Arabic-Indic and ASCII digits typed alike; anything else stays for the field to refuse.
    EXPECT_EQ(ascii_digits("۱۲۰۰"), "1200");
    EXPECT_EQ(ascii_digits("٣٤"), "34");
    EXPECT_EQ(ascii_digits("5۶x"), "56x");
    // The round trip covers all ten digits: what a field shows in Persian must read back as the
    // same ASCII text.
    EXPECT_EQ(ascii_digits(ui_digits("9876543210")), "9876543210");
}

TEST(UiLanguage, TextsForDrawingInEitherDirection) {
    const EnglishAfterwards restore;
    const std::string sentence = "saved \u2066a.txt\u2069 now";
    set_ui_language("en");
    EXPECT_EQ(drop_isolates_for_ltr(sentence), "saved a.txt now");
    set_ui_language("fa");
    // In Persian the isolates turn into an embedding, U+202A to U+202C, with a U+200E mark on
    // either side, and U+200F opens the line so that it runs right to left.
    EXPECT_EQ(drop_isolates_for_ltr(sentence), "\u200Fsaved \u200E\u202Aa.txt\u202C\u200E now");
    EXPECT_TRUE(is_cjk_language("zh-hant"));
    // The codes are compared whole, so "zh" without a script is refused although "zh-hant" is
    // accepted.
    EXPECT_FALSE(is_cjk_language("zh"));
    EXPECT_FALSE(is_cjk_language("zh-hk"));
}

TEST(UiLanguage, AnInstalledTestCatalogueAnswersFirst) {
    const EnglishAfterwards restore;
    const CatalogueGuard guard;
    set_ui_language("en");
    // Returning nullopt hands the text on to the built-in catalogues, which is how "plain DNS" is
    // answered below.
    set_catalogue([](std::string_view english) -> std::optional<std::string> {
        if (english == "Answered in {ms} ms: {ip}") return "{ip} a répondu en {ms} ms";
        return std::nullopt;
    });
    EXPECT_EQ(tr("Answered in {ms} ms: {ip}"), "{ip} a répondu en {ms} ms");
    EXPECT_EQ(tr("plain DNS"), "plain DNS");
    // Taken out inside the test to check that the English text returns; the guard's second removal
    // changes nothing.
    set_catalogue({});
    EXPECT_EQ(tr("Answered in {ms} ms: {ip}"), "Answered in {ms} ms: {ip}");
}

}  // namespace
