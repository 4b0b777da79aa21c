// The texts the program can show, found by GNU gettext's xgettext over every
// source (the tests and the test rigs aside) with the lookups, the widgets
// and the menu makers that look their caption up as keywords: each text
// handed to them has its row in the Persian catalogue (read by the
// catalogue's own parser), and no literal goes to a row's log, a command's
// failure or the console without passing through them.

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
// The functions that take an English text and look it up themselves: the
// widgets, the menu makers and the helpers that fill a looked-up sentence.
// The number is the argument holding the text ("N,Mt" when a name of M
// arguments shares it with another; a quoted word is the context the text
// is looked up in). A new function that calls tr on a text it is handed
// joins this list, or its callers' texts go unchecked.
const std::vector<std::string> caption_keywords{
    // buttons, check boxes, links and tips
    "--keyword=text_button:3", "--keyword=push_button:3", "--keyword=check_box:5", "--keyword=radio_button:5",
    "--keyword=two_state:6", "--keyword=tr_hover:4", "--keyword=icon_button:6", "--keyword=menu_button:3",
    "--keyword=caption_with_key:1", "--keyword=link:4", "--keyword=note:8,9t", "--keyword=button_at:6",
    "--keyword=opener_row:5", "--keyword=check:4",
    // caption widths measured on the looked-up text
    "--keyword=access_key_width:2", "--keyword=check_box_width:3", "--keyword=clamped_caption_width:2",
    "--keyword=padded_caption_width:2", "--keyword=button_width:2", "--keyword=caption_button_width:2",
    "--keyword=caption_width:2", "--keyword=check_box_end:3", "--keyword=column_of:2", "--keyword=field_x:2",
    "--keyword=label_end:2", "--keyword=label_x:2,4t",
    // labels, headings and frames
    "--keyword=anchored_title:5", "--keyword=busy_line:3", "--keyword=editor_label:4", "--keyword=field_label:4,4t",
    "--keyword=field_label:5", "--keyword=group_box:8", "--keyword=label_before:6", "--keyword=limit_box:4",
    "--keyword=page_heading:5", "--keyword=row_label:4", "--keyword=text_at:4", "--keyword=value_row:4",
    "--keyword=label:3,4t", "--keyword=caption:2,2t", "--keyword=caption:5,5t", "--keyword=note:3,4t",
    "--keyword=unit:2", "--keyword=row:1",
    // menus, the toolbar and key names, looked up in their own context
    "--keyword=item:1,\"menu\"", "--keyword=choice:1,\"menu\"", "--keyword=submenu:1,\"menu\"",
    "--keyword=note:1,1t,\"menu\"", "--keyword=toolbar_caption_text:1,\"toolbar\"",
    "--keyword=key_text:1,\"key\"", "--keyword=add:2,2t,\"hotkey\"",
    // sentences filled after their lookup
    "--keyword=pieces_text:2", "--keyword=place_name:1", "--keyword=sentence_with:1", "--keyword=tr_with:1",
    "--keyword=with_algorithm:1", "--keyword=with_browser_name:1", "--keyword=with_category:1",
    "--keyword=with_error:1", "--keyword=with_folder:1", "--keyword=with_tool:1", "--keyword=cannot_save:1",
    "--keyword=advice:1,1t"};
// A second text of the same call, read in a run of its own (xgettext
// takes one text argument a name).
const std::vector<std::string> second_caption_keywords{"--keyword=opener_row:6"};
// Calls whose text argument reaches the user as it stands: the video and
// gallery rows' log lines (the text after the first argument), a
// command's failure, a row's failed start and the console's lines. Any
// literal with a letter in them is a text that missed the catalogue (line
// feeds, spaces and signs are no words).
const std::vector<std::string> sink_keywords{
    "--keyword=push_log_line:2", "--keyword=gallery_log:2",     "--keyword=log_line:1",
    "--keyword=CommandError:1",  "--keyword=command_failure:1", "--keyword=fail_start:2",
    "--keyword=print:1",         "--keyword=print_err:1",       "--keyword=show_progress:1",
    "--keyword=write_log_line:1", "--keyword=say:1"};

bool has_letter(std::string_view text) {
    return std::ranges::any_of(text, [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

// Folders whose sources no user reads: the tests' own texts, the test rigs
// and the probe programs tests start, the benchmarks and the fuzz targets.
bool checked(const fs::path& relative) {
    const std::string first = relative.begin()->string();
    if (first.starts_with(".") || first.starts_with("build") || first == "testing" ||
        first == "bench" || first == "fuzz")
        return false;
    return std::ranges::none_of(relative, [](const fs::path& part) { return part == "tests" || part == "probe"; });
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
    std::string context;  // the catalogue's: "" plain, "@plural" for a singular and plural, or a keyword's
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
        text += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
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
        else if (line.starts_with("#. "))
            entry.context = line.substr(3);  // the context a keyword names, as xgettext's comment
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

// The texts of `sources` that a lookup, a widget or a menu maker takes and
// the Persian catalogue has no row for, as "place: text".
std::vector<std::string> rowless(const std::vector<std::string>& sources) {
    static const auto keys = catalogue_keys();
    std::vector<std::string> keywords = lookup_keywords;
    keywords.insert(keywords.end(), caption_keywords.begin(), caption_keywords.end());
    std::vector<std::string> missing;
    for (const auto& run : {keywords, second_caption_keywords}) {
        for (const SourceText& text : extracted(sources, run)) {
            if (!keys.contains({text.context, text.text}) && !keys.contains({"", text.text}))
                missing.push_back(text.place + ": " + text.text);
        }
    }
    return missing;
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

// A caption handed to a widget or a menu maker is a text to translate as
// much as one handed to tr: without its row it is reported, in the context
// the menu looks it up in; one with its row is not.
TEST(CatalogueCoverage, ACaptionWithoutItsRowIsReported) {
    harvel::testing::TempFolder folder;
    const fs::path source = folder.path() / "x.cpp";
    harvel::testing::write_file(source, R"(
        buttons::winui::text_button(ui, rect, "Nobody wrote this caption", ButtonKind::normal, false);
        check_box(ui, flag, x, y, "Nor this check box", true);
        tr_hover(ui, response, true, "Nor this tip");
        opener_row(ui, origin, 10, 20, "Cancel", "Nor this second caption", true);
        entries.push_back(item("Nor this menu row", K::Open));
        entries.push_back(submenu("&Speed", {}));
        text_button(ui, rect, "Cancel", ButtonKind::normal, false);
    )");
    const auto at = [&](int line, std::string_view text) {
        return source.string() + ":" + std::to_string(line) + ": " + std::string(text);
    };
    EXPECT_EQ(rowless({source.string()}),
              (std::vector<std::string>{at(2, "Nobody wrote this caption"), at(3, "Nor this check box"),
                                        at(4, "Nor this tip"), at(6, "Nor this menu row"),
                                        at(5, "Nor this second caption")}));
}

TEST(CatalogueCoverage, EveryTextTheProgramCanShowIsInTheCatalogue) {
    const auto sources = every_source(HARVEL_SOURCE_DIR);
    ASSERT_GT(sources.size(), 100u) << "the sources were not found under " << HARVEL_SOURCE_DIR;
    const std::vector<std::string> missing = rowless(sources);
    std::vector<std::string> untranslated;
    for (const SourceText& text : extracted(sources, sink_keywords)) {
        if (has_letter(text.text)) untranslated.push_back(text.place + ": " + text.text);
    }
    EXPECT_EQ(missing, std::vector<std::string>{}) << "texts without their row in i18n/catalogs/fa.tsv";
    EXPECT_EQ(untranslated, std::vector<std::string>{}) << "texts shown to the user without tr()";
}

}  // namespace
