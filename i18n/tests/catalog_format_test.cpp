// Catalogue rows: every refusal with its own text, escapes read, a broken
// file's warnings logged once by locale, domain and line (a locale without
// plural rules by its code), app over common.

#include "i18n/catalog_format.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include "i18n/catalog.h"
#include "testing/temp_folder.h"

using namespace harvel::i18n;

namespace {

// Collects what the catalogue logs under its target while the test runs.
class CatalogLog {
public:
    // The ring keeps the last 64 messages, more than any test here expects, so no early one is
    // pushed out.
    CatalogLog() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64)) {
        // Only the level and the message, without time or logger name, so whole lines can be
        // compared with fixed texts.
        sink_->set_pattern("%l %v");
        // Uses the registered logger when there is one and registers it otherwise, as registering
        // the same name twice is an error in spdlog.
        logger_ = spdlog::get("weft_i18n");
        if (!logger_) {
            logger_ = std::make_shared<spdlog::logger>("weft_i18n");
            spdlog::register_logger(logger_);
        }
        logger_->sinks().push_back(sink_);
    }
    // Takes out only this object's sink. The logger stays registered with its other sinks, and the
    // next CatalogLog finds it by name.
    ~CatalogLog() { std::erase(logger_->sinks(), sink_); }
    std::vector<std::string> lines() const {
        // The formatter ends every message with a line end, which the expected texts do not have.
        std::vector<std::string> lines = sink_->last_formatted();
        for (std::string& line : lines) {
            if (line.ends_with('\n')) line.pop_back();
        }
        return lines;
    }

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
    std::shared_ptr<spdlog::logger> logger_;
};

TEST(CatalogRows, EveryCheckHasItsOwnError) {
    struct Case {
        std::string_view line;
        std::string_view error;
    };
    // Tabs are counted strictly: "\ta\tb\t" has three of them and so four columns, the last one
    // empty. An unknown escape is named by its whole character, as \é shows, not by its first
    // byte. Placeholders are compared with their repeats, so {a}{a} does not match {a}. An empty
    // context is allowed, while an empty source text or translation is not.
    const Case cases[] = {
        {"\tonly two", "2 columns; expected 3"},
        {"\ta\tb\t", "4 columns; expected 3"},
        {"\ta\u0001\tb", "invisible character in the row"},
        {"\ta\u0085\tb", "invisible character in the row"},
        {"\ta\uFEFF\tb", "invisible character in the row"},
        {"\ta\\r\tb", "unknown escape \\r"},
        {"\ta\\é\tb", "unknown escape \\é"},
        {"\ta\tb\\", "trailing backslash"},
        {"\t\tb", "empty source text or translation"},
        {"\ta\t", "empty source text or translation"},
        {"@plural\ta\tb", "plural source text must be one|other"},
        {"@plural\t{n} a|{n} b|{n} c\tx|y", "plural source text must be one|other"},
        {"@plural\t{n} a|{m} b\tx|y", "plural source forms must be nonempty with the same placeholders"},
        {"@plural\t{n} a|{n} b\t{n} x", "expected 2 nonempty plural forms"},
        {"@plural\t{n} a|{n} b\t{n} x|", "expected 2 nonempty plural forms"},
        {"@plural\t{n} a|{n} b\t{n} x|y", "plural form placeholders differ from the source text"},
        {"@plurals\ta\tb", "unknown reserved context @plurals"},
        {"@msg\t{file}\t{path}", "placeholders differ from the source text"},
        {"\tsave {file}\tsave {path}", "placeholders differ from the source text"},
        {"\t{a}{a}\t{a}", "placeholders differ from the source text"},
        {"\tWait…\tWait", "trailing … differs from the source text"},
        {"\tWait\tWait…", "trailing … differs from the source text"},
    };
    for (const Case& c : cases) {
        // The 2 is the number of plural forms a translation must have, the same number that
        // appears in "expected 2 nonempty plural forms".
        const auto row = parse_catalog_row(c.line, 2);
        // Ends the test when a row is accepted by mistake, because there would be no error to read
        // on the next line.
        ASSERT_FALSE(row) << c.line;
        EXPECT_EQ(row.error(), c.error) << c.line;
    }
}

TEST(CatalogRows, SoundRowsUnescapeTheirColumns) {
    struct Case {
        std::string_view line;
        CatalogRow row;
    };
    // Escapes are read after the row is split, so the two characters \t inside a column become a
    // tab without starting a new column. A brace that is not closed is plain text, and the
    // reserved contexts @id and @plural are kept in the row as written.
    const Case cases[] = {
        {"\ta\\tb\\\\c\\n\tx", {"", "a\tb\\c\n", "x"}},
        {"menu\t&Open {file}…\tباز کردن {file}…", {"menu", "&Open {file}…", "باز کردن {file}…"}},
        {"@id\tlanguage.name\tفارسی", {"@id", "language.name", "فارسی"}},
        {"@plural\t{n} file|{n} files\t{n} فایل|{n} فایل", {"@plural", "{n} file|{n} files", "{n} فایل|{n} فایل"}},
        {"\tan {unclosed\tیک {unclosed", {"", "an {unclosed", "یک {unclosed"}},
    };
    for (const Case& c : cases) {
        const auto row = parse_catalog_row(c.line, 2);
        // The message is evaluated only when the assertion fails, so error() is not asked of a
        // good row.
        ASSERT_TRUE(row) << c.line << ": " << row.error();
        EXPECT_EQ(*row, c.row);
    }
    // The names come back sorted with repeats kept, so a translation may put its placeholders in
    // another order and still give an equal list. {} counts as an empty name, and the unclosed {x
    // gives none.
    EXPECT_EQ(placeholder_names("{b} {a} {b} {} {x"), (std::vector<std::string>{"", "a", "b", "b"}));
}

TEST(CatalogRows, BrokenCatalogueWarnsWithLocaleDomainAndLine) {
    const std::string text = harvel::testing::read_file(HARVEL_TEST_DATA "/broken_catalog.tsv");
    const CatalogSource source{.code = "fa", .app = text};
    auto built = Catalog::build({&source, 1}, std::vector<std::string>{"fa"});
    // Building reports nothing about broken rows, as they are only read at the first lookup.
    ASSERT_TRUE(built.warnings.empty());

    // Has to be in place before the first lookup below, which is when the rows are parsed and
    // their warnings logged. Created later, it would miss them.
    const CatalogLog log;
    const Catalog& catalog = *built.catalog;
    EXPECT_EQ(catalog.translate(2, "good"), "خوب");  // the first definition is kept
    EXPECT_EQ(catalog.translate_ctx(2, "menu", "good"), "خوب در منو");
    // With no usable row the lookup gives the source text back.
    EXPECT_EQ(catalog.translate(2, "trailing tab"), "trailing tab");

    // In the order of the file's lines. The comparison below covers the whole list, so a warning
    // that is missing, extra or out of order fails the test.
    const std::vector<std::string> expected{
        "line 3: 2 columns; expected 3",
        "line 4: 4 columns; expected 3",
        "line 5: invisible character in the row",
        "line 6: unknown escape \\r",
        "line 7: trailing backslash",
        "line 8: empty source text or translation",
        "line 9: plural source text must be one|other",
        "line 10: plural source forms must be nonempty with the same placeholders",
        "line 11: expected 2 nonempty plural forms",
        "line 12: plural form placeholders differ from the source text",
        "line 13: unknown reserved context @other",
        "line 14: placeholders differ from the source text",
        "line 15: placeholders differ from the source text",
        "line 16: placeholders differ from the source text",
        "line 17: trailing … differs from the source text",
        "line 18: defined twice (same context and source text); the first is kept",
        "line 19: invisible character in the row",
    };
    std::vector<std::string> logged;
    for (const std::string& line : expected)
        logged.push_back("warning translation catalog: fa/app: " + line + "; row skipped");
    EXPECT_EQ(log.lines(), logged);

    // Parsed once: a second lookup logs nothing more.
    EXPECT_EQ(catalog.translate(2, "Wait…"), "Wait…");
    // The count is enough here, because the contents were compared before this lookup.
    EXPECT_EQ(log.lines().size(), expected.size());
}

TEST(CatalogRows, LocaleWithoutPluralRulesWarnsAtItsFirstLookup) {
    // The row itself is sound, and only the plural rules are lacking for this code.
    const CatalogSource source{.code = "x-klingon", .app = "\tOpen\tpoSmoH\n"};
    auto built = Catalog::build({&source, 1}, std::vector<std::string>{"x-klingon"});
    ASSERT_TRUE(built.warnings.empty());

    const CatalogLog log;
    const Catalog& catalog = *built.catalog;
    // Plain texts need no plural rules, so the locale still translates them.
    EXPECT_EQ(catalog.translate(2, "Open"), "poSmoH");
    EXPECT_EQ(catalog.translate_plural(2, 3, "{n} file", "{n} files"), "3 files");
    // The warning names the locale alone, without domain or line, as no row is at fault. Two
    // lookups were made, and it appears once.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "warning translation catalog: x-klingon: no plural rules; plurals show in English"}));
}

TEST(CatalogRows, AppRowsWinOverCommonRows) {
    // "save" stands in both domains and "quit" only in the common one, so the test shows both the
    // precedence and the fallback.
    const CatalogSource source{.code = "fa", .common = "\tsave\tcommon\n\tquit\tخروج\n",
                               .app = "\tsave\tapp\n"};
    auto built = Catalog::build({&source, 1}, std::vector<std::string>{"fa"});
    EXPECT_EQ(built.catalog->translate(2, "save"), "app");
    EXPECT_EQ(built.catalog->translate(2, "quit"), "خروج");
}

}  // namespace
