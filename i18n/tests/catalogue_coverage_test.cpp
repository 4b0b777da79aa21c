// The texts the console and the rows show, found in the sources of
// tools/, cli/, engine/ and app/: each text handed to tr, tr_ctx or tr_n has
// its row in the Persian catalogue (read by the catalogue's own parser),
// and no text goes to a row's log or a command's failure without passing
// through them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "i18n/catalog_format.h"
#include "i18n/plural_rules.h"
#include "testing/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using harvel::i18n::CatalogRow;

// The folders whose every user-facing text is checked.
constexpr std::string_view checked_folders[] = {"tools", "cli", "engine", "app"};
// Calls whose text argument reaches the user as it stands: the video and
// gallery rows' log lines (the text after the first argument) and a
// command's failure (the first).
struct Sink {
    std::string_view call;
    std::size_t text_argument;
};
constexpr Sink user_sinks[] = {{"push_log_line(", 1}, {"CommandError(", 0}, {"log_line(", 0}};

struct SourceText {
    std::string file;
    std::size_t line;
    std::string context;
    std::string text;
};

// The C++ reading of one string literal's body, escapes turned back into
// their bytes; none for a literal this scanner does not read (a raw one).
std::optional<std::pair<std::string, std::size_t>> read_literal(std::string_view code, std::size_t at) {
    if (at >= code.size() || code[at] != '"') return std::nullopt;
    std::string text;
    for (std::size_t i = at + 1; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"') return std::pair{text, i + 1};
        if (c != '\\' || i + 1 >= code.size()) {
            text += c;
            continue;
        }
        const char e = code[++i];
        if (e == 'n') text += '\n';
        else if (e == 't') text += '\t';
        else if (e == 'u' && i + 4 < code.size()) {
            const unsigned point = static_cast<unsigned>(std::stoul(std::string(code.substr(i + 1, 4)), nullptr, 16));
            i += 4;
            if (point < 0x80) text += static_cast<char>(point);
            else if (point < 0x800) {
                text += static_cast<char>(0xC0 | (point >> 6));
                text += static_cast<char>(0x80 | (point & 0x3F));
            } else {
                text += static_cast<char>(0xE0 | (point >> 12));
                text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
                text += static_cast<char>(0x80 | (point & 0x3F));
            }
        } else text += e;
    }
    return std::nullopt;
}

std::size_t skip_blanks(std::string_view code, std::size_t at) {
    while (at < code.size()) {
        if (code[at] == ' ' || code[at] == '\n' || code[at] == '\t' || code[at] == '\r') ++at;
        else if (code.substr(at, 2) == "//") at = std::min(code.find('\n', at), code.size());
        else break;
    }
    return at;
}

// Adjacent literals joined, as the compiler joins them; none when the
// argument does not start with a literal.
std::optional<std::pair<std::string, std::size_t>> read_literals(std::string_view code, std::size_t at) {
    std::optional<std::pair<std::string, std::size_t>> joined;
    for (at = skip_blanks(code, at); auto piece = read_literal(code, at); at = skip_blanks(code, at)) {
        if (!joined) joined.emplace();
        joined->first += piece->first;
        at = joined->second = piece->second;
    }
    return joined;
}

// The place after the comma that ends the argument starting at `at`, at the
// call's own depth; none at the call's closing parenthesis.
std::optional<std::size_t> next_argument(std::string_view code, std::size_t at) {
    int depth = 0;
    for (std::size_t i = at; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"') {
            const auto literal = read_literal(code, i);
            if (!literal) return std::nullopt;
            i = literal->second - 1;
        } else if (c == '\'') {
            i += code[i + 1] == '\\' ? 3 : 2;
        } else if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if (c == ')' || c == ']' || c == '}') {
            if (depth-- == 0) return std::nullopt;
        } else if (c == ',' && depth == 0) {
            return i + 1;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> argument_at(std::string_view code, std::size_t open, std::size_t index) {
    std::optional<std::size_t> at = open;
    for (std::size_t i = 0; i < index && at; ++i) at = next_argument(code, *at);
    return at;
}

// Where `member` is true, a member's call counts too (`shared->log_line(`).
bool starts_a_name(std::string_view code, std::size_t at, bool member = false) {
    if (at == 0) return true;
    const char before = code[at - 1];
    if (std::isalnum(static_cast<unsigned char>(before)) || before == '_') return false;
    return member || (before != '.' && before != '>');
}

std::size_t line_of(std::string_view code, std::size_t at) {
    return 1 + static_cast<std::size_t>(std::count(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

std::vector<std::size_t> calls_of(std::string_view code, std::string_view call, bool member = false) {
    std::vector<std::size_t> found;
    for (auto at = code.find(call); at != std::string_view::npos; at = code.find(call, at + 1)) {
        if (starts_a_name(code, at, member)) found.push_back(at + call.size());
    }
    return found;
}

// Every tr, tr_ctx and tr_n text of a source, and every literal handed to a
// sink (with the context "sink").
std::vector<SourceText> texts_of(const std::string& file, std::string_view code) {
    std::vector<SourceText> texts;
    const auto add = [&](std::size_t at, std::string context, std::string text) {
        texts.push_back({file, line_of(code, at), std::move(context), std::move(text)});
    };
    for (const std::size_t open : calls_of(code, "tr(")) {
        if (auto text = read_literals(code, open)) add(open, "", text->first);
    }
    for (const std::size_t open : calls_of(code, "tr_ctx(")) {
        const auto context = read_literals(code, open);
        const auto second = argument_at(code, open, 1);
        const auto text = second ? read_literals(code, *second) : std::nullopt;
        if (context && text) add(open, context->first, text->first);
    }
    for (const std::size_t open : calls_of(code, "tr_n(")) {
        const auto singular_at = argument_at(code, open, 1);
        const auto plural_at = argument_at(code, open, 2);
        const auto singular = singular_at ? read_literals(code, *singular_at) : std::nullopt;
        const auto plural = plural_at ? read_literals(code, *plural_at) : std::nullopt;
        if (singular && plural) {
            add(open, std::string(harvel::i18n::plural_context),
                singular->first + std::string(harvel::i18n::plural_separator) + plural->first);
        }
    }
    for (const Sink& sink : user_sinks) {
        for (const std::size_t open : calls_of(code, sink.call, true)) {
            const auto argument = argument_at(code, open, sink.text_argument);
            if (!argument) continue;
            if (auto text = read_literals(code, *argument)) add(open, "sink", text->first);
        }
    }
    return texts;
}

std::vector<SourceText> texts_of_folder(const fs::path& root, std::string_view folder) {
    std::vector<SourceText> texts;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
        const fs::path& path = entry.path();
        if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h")) continue;
        const std::string relative = fs::relative(path, root).string();
        // The tests' own texts are not shown to users.
        if (relative.find("/tests/") != std::string::npos) continue;
        const std::string code = harvel::testing::read_file(path);
        for (SourceText& text : texts_of(relative, code)) texts.push_back(std::move(text));
    }
    return texts;
}

std::set<std::pair<std::string, std::string>> catalogue_keys() {
    const auto forms = harvel::i18n::PluralRules::for_code("fa")->categories().size();
    const auto parsed =
        harvel::i18n::parse_catalog(harvel::testing::read_file(HARVEL_CATALOG_DIR "/fa.tsv"), forms);
    std::set<std::pair<std::string, std::string>> keys;
    for (const CatalogRow& row : parsed.rows) keys.emplace(row.context, row.source);
    return keys;
}

TEST(CatalogueCoverage, TheScannerReadsEachFormOfACall) {
    const std::string code = R"(
        a = tr("One " "joined")  + tr(name);
        b = i18n::tr_ctx("menu", "&Open");
        c = tr_n(count, "{n} file", "{n} files");
        push_log_line(shared, "Left \"as\" it is: " + why);
        push_log_line(shared, i18n::tr("Through the catalogue"));
        return CommandError("no data folder");
        struct_tr("not a call");
    )";
    const auto texts = texts_of("x.cpp", code);
    std::vector<std::pair<std::string, std::string>> found;
    for (const SourceText& text : texts) found.emplace_back(text.context, text.text);
    std::ranges::sort(found);
    EXPECT_EQ(found, (std::vector<std::pair<std::string, std::string>>{
                         {"", "One joined"},
                         {"", "Through the catalogue"},
                         {"@plural", "{n} file|{n} files"},
                         {"menu", "&Open"},
                         {"sink", "Left \"as\" it is: "},
                         {"sink", "no data folder"},
                     }));
}

TEST(CatalogueCoverage, EveryTextOfTheToolsAndTheConsoleIsInTheCatalogue) {
    const auto keys = catalogue_keys();
    std::vector<std::string> missing;
    std::vector<std::string> untranslated;
    for (const std::string_view folder : checked_folders) {
        for (const SourceText& text : texts_of_folder(HARVEL_SOURCE_DIR, folder)) {
            const std::string place = text.file + ":" + std::to_string(text.line) + ": ";
            if (text.context == "sink") {
                untranslated.push_back(place + text.text);
            } else if (!keys.contains({text.context, text.text}) && !keys.contains({"", text.text})) {
                missing.push_back(place + text.text);
            }
        }
    }
    EXPECT_EQ(missing, std::vector<std::string>{}) << "texts without their row in i18n/catalogs/fa.tsv";
    EXPECT_EQ(untranslated, std::vector<std::string>{}) << "texts shown to the user without tr()";
}

}  // namespace
