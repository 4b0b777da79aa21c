// Persian in one voice: every catalogue row and every line of the Persian
// guides uses the glossary's rendering of each term (i18n/glossary-fa.tsv),
// verbs included; writes numbers in Persian digits, the ezafe after a final
// ه as ـهٔ (and wherever a phrase takes it), a left-to-right mark before a
// file extension or path; and every bold label of a Persian guide that
// names a control quotes the window's own text, whole. Small fixtures show
// each check catching its fault; then the real files are held to them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "i18n/catalog_format.h"
#include "i18n/plural_rules.h"
#include "i18n/tests/persian_checks.h"
#include "testing/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using harvel::i18n::CatalogRow;
using namespace harvel::i18n::persian;

// Each malformed glossary line becomes a test failure of its own, yet the entries that did parse
// are returned, so the checks still run on them.
std::vector<GlossaryEntry> glossary() {
    std::vector<std::string> errors;
    auto entries = parse_glossary(harvel::testing::read_file(HARVEL_SOURCE_DIR "/i18n/glossary-fa.tsv"), errors);
    for (const std::string& error : errors) ADD_FAILURE() << error;
    return entries;
}

// Only the rows are kept; the parser's warnings are dropped here.
std::vector<CatalogRow> catalogue() {
    const auto forms = harvel::i18n::PluralRules::for_code("fa")->categories().size();
    return harvel::i18n::parse_catalog(harvel::testing::read_file(HARVEL_CATALOG_DIR "/fa.tsv"), forms).rows;
}

// A guide is a Persian file paired with the English file of the same name one folder up, so a file
// added to docs/fa needs its namesake in docs.
std::vector<Guide> guides() {
    std::vector<Guide> all;
    for (const auto& entry : fs::directory_iterator(HARVEL_SOURCE_DIR "/docs/fa")) {
        if (entry.path().extension() != ".md") continue;
        const std::string name = entry.path().filename().string();
        all.push_back({name, harvel::testing::read_file(entry.path()),
                       harvel::testing::read_file(fs::path(HARVEL_SOURCE_DIR "/docs") / name)});
    }
    // directory_iterator gives entries in no specified order; sorting keeps the list of faults the
    // same from run to run.
    std::ranges::sort(all, {}, &Guide::name);
    return all;
}

// The faults one a line, as gtest prints a message: raw UTF-8.
std::string listed(const std::vector<std::string>& faults) {
    std::string text;
    for (const std::string& fault : faults) text += fault + "\n";
    return text;
}

// Brings rows and guide lines into one list of placed texts, so that later checks can compare them
// with each other. A text without a single Persian letter is left out, as the rules on digits and
// marks are for Persian prose.
std::vector<PlacedText> persian_texts(const std::vector<CatalogRow>& rows, const std::vector<Guide>& all) {
    std::vector<PlacedText> texts;
    for (const CatalogRow& row : rows) {
        if (persian_text(decode(row.translation))) texts.push_back({"fa.tsv: " + row.source, row.translation});
    }
    for (const Guide& guide : all) {
        for (PlacedText& line : guide_prose(guide)) {
            // The line is moved only after persian_text has read it; guide_prose returned a fresh
            // vector, so nothing else sees the emptied string.
            if (persian_text(decode(line.text))) texts.push_back(std::move(line));
        }
    }
    return texts;
}

TEST(PersianGlossary, FormsAreMatchedAsWordsWordStartsAndVerbForms) {
    struct Case {
        std::string text;
        std::string form;
        bool used;
    };
    const Case cases[] = {
        {"پرونده جور است", "جور", true},
        {"جزایر جورجیای جنوبی", "جور", false},
        {"ترکرها", "ترکر*", true},
        {"ترکرها", "ترکر", false},
        {"پرونده‌ها", "پرونده", false},
        {"روی OK بزنید", "OK", true},
        {"TOKEN", "OK", false},
        // An infinitive stands for its past stem's forms, a "-" form for a present stem's.
        {"و Harvel در حال اجرا را می‌راند.", "راندن*", true},
        {"آن را نمی‌راندند", "راندن*", true},
        {"با harvel-cli رانده می‌شود", "راندن*", true},
        {"آن را می‌رانید", "ران-", true},
        {"Harvel را براند", "ران-", true},
        {"رانندگی", "ران-", false},
        {"ران", "ران-", false},
        {"فایل‌ها را بیفزایید", "افزا-", true},
        {"نیفزود", "افزودن", true},
        {"می‌افزاید", "افزا-", true},
        {"افزایش", "افزا-", false},
    };
    for (const Case& c : cases) EXPECT_EQ(uses_form(decode(c.text), c.form), c.used) << c.text << " / " << c.form;
}

TEST(PersianGlossary, FormFaultsAreFoundWhereTheyAre) {
    struct Case {
        std::string text;
        std::size_t faults;
    };
    // A token of digits and signs is a fault unless it follows a Latin name (LGPL 2.1) or has
    // exactly three dots, like an IPv4 address. Brackets are trimmed from a token but a leading
    // dot is kept, so "(.part1.rar)" is judged as ".part1.rar" and needs the mark right before the
    // dot. An option counts only after Persian on its line: "  -d URL" opens its line, and in the
    // last case the Latin "harvel" stands in between.
    const Case cases[] = {
        {"حدود 80 مگابایت", 1},
        {"۱۲ ساعته (9:41 ب.ظ.)", 1},
        {"حدود ۸۰ مگابایت", 0},
        {"فقط همین رایانه (127.0.0.1)", 0},
        {"نصب 7-Zip و SHA-256", 0},
        {"(LGPL 2.1 یا بالاتر)", 0},
        {"بایگانی چندبخشی (.part1.rar)", 1},
        {"بایگانی چندبخشی (\u200E.part1.rar)", 0},
        {"مانند \u20661x2;1x5-8\u2069", 0},
        {"پنجره‌ی پیشرفت", 1},
        {"پنجرهٔ پیشرفت", 0},
        {"خانه‌ای", 0},
        {"بدون --headless شروع کنید", 1},
        {"بدون \u200E--headless شروع کنید", 0},
        {"پیش‌فرض: $QRV_DATA_DIR، وگرنه", 1},
        {"  -d URL           نشانی برای دانلود", 0},
        {"با \u200Eharvel -d URL\u200E بیفزایید", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(form_faults(decode(c.text)).size(), c.faults) << c.text;
}

TEST(PersianGlossary, AnEzafeWrittenOnceIsWrittenEverywhere) {
    const std::vector<PlacedText> texts = {
        {"a", "پنجرهٔ پیشرفت دانلود هنگام شروع نشان داده شود"},
        {"b", "پنجره پیشرفت دانلود"},
        {"c", "پنجرهٔ دانلود"},
        {"d", "بدون پنجره دانلود می‌کند"},
        {"f", "همان‌گونه که منطقه سیستم می‌نویسد"},
        {"g", "منطقهٔ سیستم"},
        {"e", "پنجره را ببندید"},
    };
    const auto faults = missing_ezafe(texts);
    // This must be an ASSERT, since the lines below index the vector. Faults come in the order of
    // the texts, so b is first.
    ASSERT_EQ(faults.size(), 2u) << listed(faults);
    EXPECT_TRUE(faults[0].starts_with("b: «پنجره پیشرفت»")) << faults[0];
    EXPECT_TRUE(faults[1].starts_with("f: «منطقه سیستم»")) << faults[1];
}

// Faults planted in small fixtures, judged by the real glossary.
TEST(PersianGlossary, PlantedFaultsFailTheChecks) {
    const auto entries = glossary();
    struct RowCase {
        CatalogRow row;
        bool fault;
    };
    // The rows come in pairs with the same English and differ only in the Persian, so the wording
    // alone decides. They depend on the glossary file: removing an avoided form used here from it
    // breaks this test.
    const RowCase rows[] = {
        {{"", "run the download manager, driven by harvel-cli", "اجرای مدیر دانلود، که harvel-cli آن را می‌راند"}, true},
        {{"", "run the download manager, driven by harvel-cli", "اجرای مدیر دانلود، با فرمان از harvel-cli"}, false},
        {{"", "{host} refused the connection: a firewall", "{host} اتصال را نپذیرفت: دیواره‌آتش"}, true},
        {{"", "{host} refused the connection: a firewall", "{host} اتصال را نپذیرفت: دیوار آتش"}, false},
    };
    for (const RowCase& c : rows)
        EXPECT_EQ(catalogue_avoided_forms(entries, {c.row}).empty(), !c.fault) << c.row.translation;

    struct GuideCase {
        std::string english;
        std::string persian;
        std::size_t faults;
    };
    // آغاز is wrong for "start", right for a beginning: the English paragraph
    // (or list item) beside the Persian line decides.
    const GuideCase guide_cases[] = {
        {"# Queues\n\nA queue starts at its time.\n", "# صف‌ها\n\nصف در زمان خود آغاز می‌شود.\n", 1},
        {"# Queues\n\nA queue starts at its time.\n", "# صف‌ها\n\nصف در زمان خود شروع می‌شود.\n", 0},
        {"# Lists\n\n- the list's beginning\n- start it\n", "# فهرست‌ها\n\n- آغاز فهرست\n- آن را شروع کنید\n", 0},
        {"# Lists\n\n- the list's beginning\n- start it\n", "# فهرست‌ها\n\n- آغاز فهرست\n- آن را آغاز کنید\n", 1},
        {"# A\n\none\n\ntwo\n", "# الف\n\nیک\n", 1},  // a paragraph missing
        {"# Command line\n\nIt drives the running Harvel.\n", "# خط فرمان\n\nHarvel در حال اجرا را می‌راند.\n", 1},
    };
    for (const GuideCase& c : guide_cases) {
        // Guide takes the Persian text before the English, the reverse of GuideCase. When the
        // paragraph counts differ, that is one fault by itself: the fifth case has two Persian
        // paragraphs against three English ones and no avoided form.
        const auto faults = guide_avoided_forms(entries, {"guide.md", c.persian, c.english});
        EXPECT_EQ(faults.size(), c.faults) << c.persian << listed(faults);
    }
}

TEST(PersianGlossary, ABoldLabelQuotesTheWholeControl) {
    // «نسبت اشتراک» is a label in its own right and also the tail of a longer one, so a guide can
    // quote a real control and still the wrong one. The last two rows are known by their lead too:
    // "Selected" before the value, "This computer only" before the aside.
    const std::vector<CatalogRow> rows = {
        {"", "Stop sharing at a share ratio of", "توقف اشتراک در نسبت اشتراک"},
        {"column", "Share ratio", "نسبت اشتراک"},
        {"", "Selected: {files}, {size}", "انتخاب‌شده: {files}، {size}"},
        {"", "This computer only (127.0.0.1)", "فقط همین رایانه (127.0.0.1)"},
    };
    struct Case {
        std::string english;
        std::string persian;
        std::size_t faults;
    };
    // The first case earns two faults: the English bolds part of a label, and the Persian lacks
    // the whole label's translation. In the second the English is whole, so only the Persian is at
    // fault. In the third the label wraps over two lines; the line break is read as a space, so it
    // still matches.
    const Case cases[] = {
        {"until **a share ratio of** the limit", "تا **نسبت اشتراک**", 2},
        {"**Stop sharing at a share ratio of** the limit", "**نسبت اشتراک**", 1},
        {"**Stop sharing at a share ratio of** the limit", "**توقف اشتراک در نسبت\nاشتراک**", 0},
        {"**Selected** shows how many", "**برگزیده** نشان می‌دهد", 1},
        {"**Selected** shows how many", "**انتخاب‌شده** نشان می‌دهد", 0},
        {"**This computer only** listens", "**فقط همین رایانه** گوش می‌دهد", 0},
        {"**Share ratio** column", "ستون **نسبت اشتراک**", 0},
    };
    for (const Case& c : cases) {
        const auto faults = bold_label_faults(rows, {"guide.md", c.persian, c.english});
        EXPECT_EQ(faults.size(), c.faults) << c.english << "\n" << listed(faults);
    }
}

TEST(PersianGlossary, TheCatalogueUsesNoAvoidedForm) {
    const auto faults = catalogue_avoided_forms(glossary(), catalogue());
    EXPECT_TRUE(faults.empty()) << listed(faults) << "rows of i18n/catalogs/fa.tsv against i18n/glossary-fa.tsv";
}

TEST(PersianGlossary, ThePersianGuidesUseNoAvoidedForm) {
    const auto entries = glossary();
    std::vector<std::string> faults;
    // Each guide is judged against its own English text, because an entry marked "term" applies
    // only where the English beside the line uses that term.
    for (const Guide& guide : guides()) std::ranges::move(guide_avoided_forms(entries, guide), std::back_inserter(faults));
    EXPECT_TRUE(faults.empty()) << listed(faults) << "lines of docs/fa against i18n/glossary-fa.tsv";
}

TEST(PersianGlossary, PersianTextsWriteDigitsMarksAndTheEzafeOneWay) {
    const auto texts = persian_texts(catalogue(), guides());
    std::vector<std::string> faults;
    for (const PlacedText& text : texts) {
        // Written form is judged one text at a time, and the place is put in front since
        // form_faults knows only the text.
        for (const std::string& fault : form_faults(decode(text.text))) faults.push_back(text.place + "\n    " + fault);
    }
    // The ezafe check needs rows and guides in a single call: an ezafe written in a guide can show
    // that a catalogue row lacks it, and the other way round.
    std::ranges::move(missing_ezafe(texts), std::back_inserter(faults));
    EXPECT_TRUE(faults.empty()) << listed(faults);
}

TEST(PersianGlossary, BoldLabelsOfTheGuidesQuoteTheWindowsText) {
    const auto rows = catalogue();
    std::vector<std::string> faults;
    // The browser extension's button over a video, not a window's text.
    const std::set<std::string> extension_labels = {"Download video"};
    // These labels excuse only a partial match. A bold label that equals a whole control label or
    // its lead is looked up first and must be quoted even if it is in the set.
    for (const Guide& guide : guides())
        std::ranges::move(bold_label_faults(rows, guide, extension_labels), std::back_inserter(faults));
    EXPECT_TRUE(faults.empty()) << listed(faults);
}

}  // namespace
