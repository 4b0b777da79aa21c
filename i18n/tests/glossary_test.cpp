// Persian in one voice: every catalogue row and every line of the Persian
// guides uses the glossary's rendering of each term (i18n/glossary-fa.tsv),
// writes numbers in Persian digits, the ezafe after a final ه as ـهٔ and a
// left-to-right mark before a file extension or path; and every bold label
// of a Persian guide that names a control quotes the window's own text.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/catalog_format.h"
#include "i18n/plural_rules.h"
#include "testing/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using harvel::i18n::CatalogRow;

constexpr char32_t zwnj = 0x200C;
constexpr char32_t lrm = 0x200E;

struct Entry {
    std::regex english;
    std::string english_text;
    std::string persian;
    std::vector<std::string> avoided;
    bool everywhere;
};

std::vector<std::string> split(std::string_view text, char at) {
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(at, start);
        parts.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

std::vector<Entry> glossary() {
    std::vector<Entry> entries;
    for (const std::string& line : split(harvel::testing::read_file(HARVEL_SOURCE_DIR "/i18n/glossary-fa.tsv"), '\n')) {
        if (line.empty() || line.starts_with('#')) continue;
        const auto columns = split(line, '\t');
        EXPECT_EQ(columns.size(), 4u) << line;
        if (columns.size() != 4) continue;
        EXPECT_TRUE(columns[3] == "everywhere" || columns[3] == "term") << line;
        entries.push_back({std::regex(columns[0], std::regex::icase | std::regex::ECMAScript), columns[0], columns[1],
                           split(columns[2], '|'), columns[3] == "everywhere"});
    }
    return entries;
}

std::vector<CatalogRow> catalogue() {
    const auto forms = harvel::i18n::PluralRules::for_code("fa")->categories().size();
    return harvel::i18n::parse_catalog(harvel::testing::read_file(HARVEL_CATALOG_DIR "/fa.tsv"), forms).rows;
}

// The text as code points, for the word and script tests below.
std::u32string decode(std::string_view text) {
    std::u32string points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        points.push_back(point);
        i += length;
    }
    return points;
}

bool persian_letter(char32_t c) {
    return (c >= 0x0620 && c <= 0x065F) || c == 0x0670 || (c >= 0x066E && c <= 0x06D3) || c == 0x06D5 ||
           (c >= 0x06FA && c <= 0x06FF);
}
bool latin_word_char(char32_t c) { return c < 0x80 && (std::isalnum(static_cast<int>(c)) != 0 || c == '_'); }
bool word_char(char32_t c) { return persian_letter(c) || latin_word_char(c) || c == zwnj; }
bool persian_text(const std::u32string& text) { return std::ranges::any_of(text, persian_letter); }

// Whether `form` stands in `text` as a word (a word's start when it ends in "*").
bool uses_form(const std::u32string& text, std::string_view form) {
    const bool prefix = form.ends_with('*');
    const std::u32string word = decode(prefix ? form.substr(0, form.size() - 1) : form);
    for (std::size_t at = text.find(word); at != std::u32string::npos; at = text.find(word, at + 1)) {
        const bool starts = at == 0 || !word_char(text[at - 1]);
        const std::size_t end = at + word.size();
        const bool ends = prefix || end == text.size() || !word_char(text[end]);
        if (starts && ends) return true;
    }
    return false;
}

// The text without the spans written left to right on purpose: isolates
// (LRI, RLI or FSI to PDI).
std::u32string without_isolates(std::u32string text) {
    for (std::size_t open = text.find_first_of(U"\u2066\u2067\u2068"); open != std::u32string::npos;
         open = text.find_first_of(U"\u2066\u2067\u2068", open)) {
        const std::size_t close = text.find(U'\u2069', open);
        text.erase(open, close == std::u32string::npos ? std::u32string::npos : close - open + 1);
    }
    return text;
}

// A token of a Persian line back in UTF-8, for the fault's message.
std::string encode(const std::u32string& text) {
    std::string bytes;
    for (const char32_t c : text) {
        if (c < 0x80) bytes += static_cast<char>(c);
        else if (c < 0x800) {
            bytes += static_cast<char>(0xC0 | (c >> 6));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            bytes += static_cast<char>(0xE0 | (c >> 12));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            bytes += static_cast<char>(0xF0 | (c >> 18));
            bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return bytes;
}

// What is wrong with the form of one Persian text: Latin digits standing
// as a number of their own (an IP address and a Latin name such as 7-Zip
// keep theirs), an extension or path without a left-to-right mark before
// it, and the ezafe after a final ه written ه‌ی.
std::vector<std::string> form_faults(const std::u32string& whole) {
    std::vector<std::string> faults;
    const std::u32string text = without_isolates(whole);
    const std::u32string edges = U"()«»،؛:!؟?…\"'.,";
    std::size_t start = 0;
    // A number right after a Latin name is its version (LGPL 2.1, Manifest 2).
    bool after_latin_name = false;
    while (start < text.size()) {
        while (start < text.size() && (text[start] == ' ' || text[start] == '\n')) ++start;
        std::size_t end = start;
        while (end < text.size() && text[end] != ' ' && text[end] != '\n') ++end;
        std::size_t first = start;
        while (first < end && edges.find(text[first]) != std::u32string::npos && text[first] != '.') ++first;
        std::size_t last = end;
        while (last > first && edges.find(text[last - 1]) != std::u32string::npos) --last;
        const std::u32string token = text.substr(first, last - first);
        const bool number_only =
            !token.empty() && std::ranges::any_of(token, [](char32_t c) { return c >= '0' && c <= '9'; }) &&
            std::ranges::all_of(token, [](char32_t c) {
                return (c >= '0' && c <= '9') || std::u32string_view(U":./,-%").find(c) != std::u32string_view::npos;
            });
        if (number_only && !after_latin_name && std::ranges::count(token, U'.') != 3) {
            faults.push_back("Latin digits: " + encode(token));
        }
        const bool extension = token.size() > 1 && token[0] == '.' && latin_word_char(token[1]);
        const bool path = (token.size() > 1 && token[0] == '/' && latin_word_char(token[1])) ||
                          (token.size() > 2 && token[0] == '~' && token[1] == '/');
        if ((extension || path) && (first == 0 || text[first - 1] != lrm)) {
            faults.push_back("no left-to-right mark before " + encode(token));
        }
        after_latin_name = !token.empty() && latin_word_char(token.back()) && !(token.back() >= '0' && token.back() <= '9');
        start = end;
    }
    const std::u32string ye_ezafe = U"\u0647\u200C\u06CC";
    for (std::size_t at = text.find(ye_ezafe); at != std::u32string::npos; at = text.find(ye_ezafe, at + 1)) {
        if (at + 3 == text.size() || !word_char(text[at + 3])) faults.push_back("ezafe written ه‌ی, not ـهٔ");
    }
    return faults;
}

struct GuideLine {
    std::string place;
    std::string text;
};

// Inline code, link targets, pictures' paths, HTML tags and a numbered
// list's markers are not Persian prose: they are dropped from the line.
std::string prose_of(std::string line) {
    static const std::regex code("`[^`]*`");
    static const std::regex target("\\]\\([^)]*\\)");
    static const std::regex tag("<[^>]*>");
    static const std::regex list_marker("^ *[0-9]+\\. ");
    line = std::regex_replace(line, list_marker, "");
    line = std::regex_replace(line, code, "");
    line = std::regex_replace(line, target, "]");
    return std::regex_replace(line, tag, "");
}

std::vector<fs::path> persian_guides() {
    std::vector<fs::path> guides;
    for (const auto& entry : fs::directory_iterator(HARVEL_SOURCE_DIR "/docs/fa")) {
        if (entry.path().extension() == ".md") guides.push_back(entry.path());
    }
    std::ranges::sort(guides);
    return guides;
}

std::vector<GuideLine> guide_lines() {
    std::vector<GuideLine> lines;
    for (const fs::path& guide : persian_guides()) {
        const auto text = split(harvel::testing::read_file(guide), '\n');
        bool fenced = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i].starts_with("```")) fenced = !fenced;
            if (fenced || text[i].starts_with("```")) continue;
            lines.push_back({"docs/fa/" + guide.filename().string() + ":" + std::to_string(i + 1), prose_of(text[i])});
        }
    }
    return lines;
}

// The faults one a line, as gtest prints a message: raw UTF-8.
std::string listed(const std::vector<std::string>& faults) {
    std::string text;
    for (const std::string& fault : faults) text += fault + "\n";
    return text;
}

std::string row_name(const CatalogRow& row) { return row.context + "|" + row.source + " ==> " + row.translation; }

TEST(PersianGlossary, FormsAreMatchedAsWholeWordsOrAsAWordsStart) {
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
    };
    for (const Case& c : cases) EXPECT_EQ(uses_form(decode(c.text), c.form), c.used) << c.text << " / " << c.form;
}

TEST(PersianGlossary, FormFaultsAreFoundWhereTheyAre) {
    struct Case {
        std::string text;
        std::size_t faults;
    };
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
    };
    for (const Case& c : cases) EXPECT_EQ(form_faults(decode(c.text)).size(), c.faults) << c.text;
}

TEST(PersianGlossary, TheCatalogueUsesNoAvoidedForm) {
    const auto entries = glossary();
    std::vector<std::string> faults;
    for (const CatalogRow& row : catalogue()) {
        const std::u32string translation = decode(row.translation);
        for (const Entry& entry : entries) {
            if (!entry.everywhere && !std::regex_search(row.source, entry.english)) continue;
            for (const std::string& form : entry.avoided) {
                if (uses_form(translation, form))
                    faults.push_back(row_name(row) + "\n    «" + form + "» for " + entry.english_text + ": use «" +
                                     entry.persian + "»");
            }
        }
    }
    EXPECT_TRUE(faults.empty()) << listed(faults) << "rows of i18n/catalogs/fa.tsv against i18n/glossary-fa.tsv";
}

TEST(PersianGlossary, ThePersianGuidesUseNoAvoidedForm) {
    const auto entries = glossary();
    std::vector<std::string> faults;
    for (const GuideLine& line : guide_lines()) {
        const std::u32string text = decode(line.text);
        for (const Entry& entry : entries) {
            if (!entry.everywhere) continue;
            for (const std::string& form : entry.avoided) {
                if (uses_form(text, form)) faults.push_back(line.place + ": «" + form + "»: use «" + entry.persian + "»");
            }
        }
    }
    EXPECT_TRUE(faults.empty()) << listed(faults) << "lines of docs/fa against i18n/glossary-fa.tsv";
}

TEST(PersianGlossary, PersianTextsWriteDigitsMarksAndTheEzafeOneWay) {
    std::vector<std::string> faults;
    for (const CatalogRow& row : catalogue()) {
        const std::u32string translation = decode(row.translation);
        if (!persian_text(translation)) continue;
        for (const std::string& fault : form_faults(translation)) faults.push_back(row_name(row) + "\n    " + fault);
    }
    for (const GuideLine& line : guide_lines()) {
        const std::u32string text = decode(line.text);
        if (!persian_text(text)) continue;
        for (const std::string& fault : form_faults(text)) faults.push_back(line.place + ": " + fault);
    }
    EXPECT_TRUE(faults.empty()) << listed(faults);
}

// A label as the window and the guide both write it: without the access
// key's "&", a closing colon or ellipsis, and spaces at the ends.
std::string label_form(std::string text) {
    std::erase(text, '&');
    text = std::regex_replace(text, std::regex(" {2,}"), " ");
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        for (std::string_view end : {":", "...", "…", " ", "\u200F"}) {
            if (text.ends_with(end)) {
                text.erase(text.size() - end.size());
                trimmed = true;
            }
        }
    }
    return text;
}

std::vector<std::string> menu_steps(const std::string& label, const std::string& arrow) {
    std::vector<std::string> steps;
    std::size_t start = 0;
    for (std::size_t at = label.find(arrow); at != std::string::npos; at = label.find(arrow, start)) {
        steps.push_back(label.substr(start, at - start));
        start = at + arrow.size();
    }
    steps.push_back(label.substr(start));
    return steps;
}

std::vector<std::string> bold_labels(std::string_view guide) {
    std::vector<std::string> labels;
    std::string text(guide);
    // A label may be wrapped over two lines.
    std::ranges::replace(text, '\n', ' ');
    static const std::regex bold("\\*\\*(.+?)\\*\\*");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), bold); it != std::sregex_iterator(); ++it)
        labels.push_back((*it)[1].str());
    return labels;
}

TEST(PersianGlossary, BoldLabelsOfTheGuidesQuoteTheWindowsText) {
    // Every translation of each English text the windows show.
    std::map<std::string, std::set<std::string>> shown;
    for (const CatalogRow& row : catalogue()) {
        if (row.context.starts_with('@')) continue;
        shown[label_form(row.source)].insert(label_form(row.translation));
    }
    std::vector<std::string> faults;
    for (const fs::path& guide : persian_guides()) {
        const std::string english = harvel::testing::read_file(fs::path(HARVEL_SOURCE_DIR "/docs") / guide.filename());
        std::set<std::string> persian;
        for (const std::string& label : bold_labels(harvel::testing::read_file(guide))) {
            persian.insert(label_form(label));
            for (const std::string& step : menu_steps(label, " ← ")) persian.insert(label_form(step));
        }
        // Each English bold label that names a control (a menu path step by
        // step) stands in the Persian guide as the window shows it.
        for (const std::string& label : bold_labels(english)) {
            for (const std::string& step : menu_steps(label, " → ")) {
                const auto found = shown.find(label_form(step));
                if (found == shown.end()) continue;
                if (std::ranges::none_of(found->second, [&](const std::string& t) { return persian.contains(t); }))
                    faults.push_back(guide.filename().string() + ": no bold «" + *found->second.begin() + "» for " +
                                     step);
            }
        }
    }
    EXPECT_TRUE(faults.empty()) << listed(faults);
}

}  // namespace
