// The texts the program can show, found by GNU gettext's xgettext over every
// source (the tests and the test rigs aside) with the lookups as keywords:
// each text handed to tr, tr_ctx or tr_n has its row in the Persian
// catalogue (read by the catalogue's own parser), and no literal goes to a
// row's log or a command's failure without passing through them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "i18n/catalog_format.h"
#include "i18n/plural_rules.h"
#include "i18n/tests/run_program.h"
#include "testing/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using harvel::i18n::CatalogRow;

// The lookups, as xgettext reads their arguments: the context first for
// tr_ctx, the singular and plural after the count for tr_n.
const std::vector<std::string> lookup_keywords{"--keyword=tr", "--keyword=tr_ctx:1c,2",
                                               "--keyword=tr_n:2,3"};
// Calls whose text argument reaches the user as it stands: the video and
// gallery rows' log lines (the text after the first argument), a
// command's failure and a row's failed start. Any literal in them is a
// text that missed the catalogue.
const std::vector<std::string> sink_keywords{
    "--keyword=push_log_line:2", "--keyword=gallery_log:2", "--keyword=log_line:1",
    "--keyword=CommandError:1",  "--keyword=command_failure:1", "--keyword=fail_start:2"};

// Folders whose sources no user reads: the tests' own texts, the test rigs,
// the benchmarks and the fuzz targets.
bool checked(const fs::path& relative) {
    const std::string first = relative.begin()->string();
    if (first.starts_with(".") || first.starts_with("build") || first == "testing" ||
        first == "bench" || first == "fuzz")
        return false;
    return std::ranges::none_of(relative, [](const fs::path& part) { return part == "tests"; });
}

std::vector<std::string> every_source(const fs::path& root) {
    std::vector<std::string> sources;
    for (auto entry = fs::recursive_directory_iterator(root);
         entry != fs::recursive_directory_iterator(); ++entry) {
        const fs::path relative = fs::relative(entry->path(), root);
        if (entry->is_directory() && !checked(relative)) {
            entry.disable_recursion_pending();
            continue;
        }
        const auto extension = entry->path().extension();
        if (entry->is_regular_file() && (extension == ".cpp" || extension == ".h"))
            sources.push_back(relative.string());
    }
    std::ranges::sort(sources);
    return sources;
}

struct SourceText {
    std::string place;    // "app/core/x.cpp:12", the first of xgettext's references
    std::string context;  // the catalogue's: "" plain, "@plural" for a singular and plural
    std::string text;     // "{n} file|{n} files" for a plural
};

// The body of one quoted line of a .pot, its C escapes read back.
std::string unquoted(std::string_view line) {
    const auto first = line.find('"');
    const auto last = line.rfind('"');
    std::string text;
    for (std::size_t i = first + 1; i < last; ++i) {
        if (line[i] != '\\' || i + 1 >= last) {
            text += line[i];
            continue;
        }
        const char e = line[++i];
        text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
    }
    return text;
}

// The entries of xgettext's output, its header aside.
std::vector<SourceText> read_pot(std::string_view pot) {
    std::vector<SourceText> texts;
    struct Entry {
        std::string place, context, id, plural;
        bool plural_seen = false;
    } entry;
    std::string* open = nullptr;
    const auto close = [&] {
        if (!entry.id.empty()) {
            if (entry.plural_seen) {
                texts.push_back(
                    {entry.place, std::string(harvel::i18n::plural_context),
                     entry.id + std::string(harvel::i18n::plural_separator) + entry.plural});
            } else {
                texts.push_back({entry.place, entry.context, entry.id});
            }
        }
        entry = {};
        open = nullptr;
    };
    std::size_t at = 0;
    while (at < pot.size()) {
        const auto end = std::min(pot.find('\n', at), pot.size());
        const std::string_view line = pot.substr(at, end - at);
        at = end + 1;
        if (line.empty())
            close();
        else if (line.starts_with("#: ")) {
            if (entry.place.empty())
                entry.place = std::string(line.substr(3, line.find(' ', 3) - 3));
        } else if (line.starts_with("msgctxt "))
            (open = &entry.context)->assign(unquoted(line));
        else if (line.starts_with("msgid_plural ")) {
            entry.plural_seen = true;
            (open = &entry.plural)->assign(unquoted(line));
        } else if (line.starts_with("msgid "))
            (open = &entry.id)->assign(unquoted(line));
        else if (line.starts_with("msgstr"))
            open = nullptr;
        else if (line.starts_with("\"") && open)
            *open += unquoted(line);
    }
    close();
    return texts;
}

// xgettext run over `sources` (relative to the project) with `keywords`.
std::vector<SourceText> extracted(const std::vector<std::string>& sources,
                                  const std::vector<std::string>& keywords) {
    harvel::testing::TempFolder folder;
    std::string list;
    for (const std::string& source : sources) list += source + "\n";
    harvel::testing::write_file(folder.path() / "sources", list);
    const fs::path pot = folder.path() / "texts.pot";
    // The header names UTF-8; without it xgettext writes ASCII and drops
    // every other character.
    std::vector<std::string> command{HARVEL_XGETTEXT,
                                     "--language=C++",
                                     "--from-code=UTF-8",
                                     "--no-wrap",
                                     "--keyword",
                                     "--directory=" HARVEL_SOURCE_DIR,
                                     "--files-from=" + (folder.path() / "sources").string(),
                                     "--output=" + pot.string()};
    command.insert(command.end(), keywords.begin(), keywords.end());
    const auto run = harvel::i18n::test::run_program({"LC_ALL=C.UTF-8"}, command);
    EXPECT_EQ(run.exit_code, 0) << run.output;
    if (!fs::exists(pot)) return {};  // no text found at all
    return read_pot(harvel::testing::read_file(pot));
}

std::set<std::pair<std::string, std::string>> catalogue_keys() {
    const auto forms = harvel::i18n::PluralRules::for_code("fa")->categories().size();
    const auto parsed =
        harvel::i18n::parse_catalog(harvel::testing::read_file(HARVEL_CATALOG_DIR "/fa.tsv"), forms);
    std::set<std::pair<std::string, std::string>> keys;
    for (const CatalogRow& row : parsed.rows) keys.emplace(row.context, row.source);
    return keys;
}

TEST(CatalogueCoverage, TheExtractorReadsEachFormOfACall) {
    harvel::testing::TempFolder folder;
    const fs::path source = folder.path() / "x.cpp";
    harvel::testing::write_file(source, R"(
        a = tr("One " "joined")  + tr(name) + tr("Tasks \u2192 Exit\u2026");
        b = i18n::tr_ctx("menu", "&Open");
        c = tr_n(count, "{n} file", "{n} files");
        push_log_line(shared, "Left \"as\" it is: " + why);
        push_log_line(shared, i18n::tr("Through the catalogue"));
        return CommandError("no data folder");
        shared->log_line(reason + " joined");
        struct_tr("not a call");
    )");
    const auto pairs = [](const std::vector<SourceText>& texts) {
        std::vector<std::pair<std::string, std::string>> found;
        for (const SourceText& text : texts) found.emplace_back(text.context, text.text);
        std::ranges::sort(found);
        return found;
    };
    EXPECT_EQ(pairs(extracted({source.string()}, lookup_keywords)),
              (std::vector<std::pair<std::string, std::string>>{
                  {"", "One joined"},
                  {"", "Tasks → Exit…"},
                  {"", "Through the catalogue"},
                  {"@plural", "{n} file|{n} files"},
                  {"menu", "&Open"},
              }));
    EXPECT_EQ(pairs(extracted({source.string()}, sink_keywords)),
              (std::vector<std::pair<std::string, std::string>>{
                  {"", " joined"},
                  {"", "Left \"as\" it is: "},
                  {"", "no data folder"},
              }));
}

TEST(CatalogueCoverage, EveryTextTheProgramCanShowIsInTheCatalogue) {
    const auto sources = every_source(HARVEL_SOURCE_DIR);
    ASSERT_GT(sources.size(), 100u) << "the sources were not found under " << HARVEL_SOURCE_DIR;
    const auto keys = catalogue_keys();
    std::vector<std::string> missing;
    for (const SourceText& text : extracted(sources, lookup_keywords)) {
        if (!keys.contains({text.context, text.text}) && !keys.contains({"", text.text}))
            missing.push_back(text.place + ": " + text.text);
    }
    std::vector<std::string> untranslated;
    for (const SourceText& text : extracted(sources, sink_keywords))
        untranslated.push_back(text.place + ": " + text.text);
    EXPECT_EQ(missing, std::vector<std::string>{}) << "texts without their row in i18n/catalogs/fa.tsv";
    EXPECT_EQ(untranslated, std::vector<std::string>{}) << "texts shown to the user without tr()";
}

}  // namespace
