// The Persian checks of persian_checks.h: glossary forms (verbs by their
// stems), written form, the ezafe, guides paragraph by paragraph beside the
// English and the bold labels that quote a control.

#include "i18n/tests/persian_checks.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>

namespace harvel::i18n::persian {

namespace {

constexpr char32_t zwnj = 0x200C;
constexpr char32_t lrm = 0x200E;
constexpr char32_t hamza_above = 0x0654;  // the ezafe of ـهٔ
constexpr char32_t heh = 0x0647;

std::vector<std::string> split(std::string_view text, char at) {
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(at, start);
        parts.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

bool persian_letter(char32_t c) {
    return (c >= 0x0620 && c <= 0x065F) || c == 0x0670 || (c >= 0x066E && c <= 0x06D3) || c == 0x06D5 ||
           (c >= 0x06FA && c <= 0x06FF);
}
bool latin_word_char(char32_t c) { return c < 0x80 && (std::isalnum(static_cast<int>(c)) != 0 || c == '_'); }
bool word_char(char32_t c) { return persian_letter(c) || latin_word_char(c) || c == zwnj; }

// The words of a text: runs of letters, digits and ZWNJ.
std::vector<std::u32string> words_of(const std::u32string& text) {
    std::vector<std::u32string> words;
    for (std::size_t at = 0; at < text.size();) {
        while (at < text.size() && !word_char(text[at])) ++at;
        std::size_t end = at;
        while (end < text.size() && word_char(text[end])) ++end;
        if (end > at) words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

// Every written form of a verb from one stem: the prefixes می‌ and نمی‌
// (continuous), ب (subjunctive, imperative) and ن (negative), the personal
// endings and an object pronoun after them. A past stem also stands bare
// (راند، راندند) and as the participle (رانده); a present stem does not
// (ران is a noun). Before ا or آ the ب and ن take a ی: بیفزایید، نیاید.
std::set<std::u32string> verb_forms(const std::u32string& stem, bool past) {
    std::vector<std::u32string> bodies;  // prefix and stem
    const std::u32string mi = U"\u0645\u06CC";  // می
    for (const std::u32string& prefix : {mi + zwnj, U"\u0646" + mi + zwnj}) bodies.push_back(prefix + stem);
    std::u32string short_stem = stem;  // the stem after ب or ن
    if (stem.starts_with(U'\u0627')) short_stem = U"\u06CC" + stem.substr(1);
    if (stem.starts_with(U'\u0622')) short_stem = U"\u06CC\u0627" + stem.substr(1);
    bodies.push_back(U"\u0646" + short_stem);
    if (!past) bodies.push_back(U"\u0628" + short_stem);
    if (past) bodies.push_back(stem);
    std::vector<std::u32string> endings = {U"", U"\u0645", U"\u06CC", U"\u06CC\u0645", U"\u06CC\u062F", U"\u0646\u062F"};
    if (past) endings.push_back(U"\u0647");  // the participle
    else endings.push_back(U"\u062F");       // the third person
    // After a present stem's closing vowel the endings take a ی: می‌افزایید.
    if (!past && (stem.ends_with(U'\u0627') || stem.ends_with(U'\u0648'))) {
        for (std::size_t i = 1, n = endings.size(); i < n; ++i) endings.push_back(U"\u06CC" + endings[i]);
    }
    const std::u32string clitics[] = {U"", U"\u0634", U"\u0634\u0627\u0646", U"\u062A", U"\u062A\u0627\u0646"};
    std::set<std::u32string> forms;
    for (const auto& body : bodies)
        for (const auto& ending : endings)
            for (const auto& clitic : clitics) forms.insert(body + ending + clitic);
    return forms;
}

// A glossary form that names a verb: its stem, and whether it is the past one.
std::optional<std::pair<std::u32string, bool>> verb_stem(std::string_view form) {
    if (form.find(' ') != std::string_view::npos) return std::nullopt;
    if (form.ends_with('-')) return std::pair{decode(form.substr(0, form.size() - 1)), false};
    const std::u32string word = decode(form.ends_with('*') ? form.substr(0, form.size() - 1) : form);
    const bool infinitive = word.size() > 3 && word.back() == U'\u0646' &&
                            (word[word.size() - 2] == U'\u062F' || word[word.size() - 2] == U'\u062A');
    if (!infinitive) return std::nullopt;
    return std::pair{word.substr(0, word.size() - 1), true};
}

bool uses_word_form(const std::u32string& text, std::string_view form) {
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

// Whether the last letter before `at` on its line is Persian (a left-to-right
// mark counts as Latin).
bool after_persian(const std::u32string& text, std::size_t at) {
    while (at > 0 && text[at - 1] != '\n') {
        const char32_t c = text[--at];
        if (c == lrm || (latin_word_char(c) && !std::isdigit(static_cast<int>(c)))) return false;
        if (persian_letter(c)) return true;
    }
    return false;
}

std::string row_name(const CatalogRow& row) { return row.context + "|" + row.source + " ==> " + row.translation; }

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

// One paragraph or list item of a guide: its prose lines with their numbers.
struct Passage {
    std::vector<std::pair<std::size_t, std::string>> lines;
    std::string joined() const {
        std::string text;
        for (const auto& [number, line] : lines) text += line + " ";
        return text;
    }
};
using Paragraph = std::vector<Passage>;  // a list's items, or one passage

bool list_item_start(const std::string& line) {
    static const std::regex marker("^ *([-*]|[0-9]+\\.) ");
    return std::regex_search(line, marker);
}

// A guide's paragraphs (separated by blank lines outside fenced code), each
// cut into its list items. Fenced code keeps its place with no prose.
std::vector<Paragraph> paragraphs_of(std::string_view text) {
    std::vector<Paragraph> paragraphs;
    bool open = false;
    bool fenced = false;
    const auto lines = split(text, '\n');
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const bool fence = line.starts_with("```");
        if (!fenced && !fence && line.find_first_not_of(' ') == std::string::npos) {
            open = false;
            continue;
        }
        if (!open) paragraphs.emplace_back(1);
        else if (!fenced && !fence && list_item_start(line)) paragraphs.back().emplace_back();
        open = true;
        if (fence) fenced = !fenced;
        else if (!fenced) paragraphs.back().back().lines.emplace_back(i + 1, prose_of(line));
    }
    // A paragraph that opens with a list item has an empty passage before it.
    for (Paragraph& paragraph : paragraphs) {
        if (paragraph.size() > 1 && paragraph.front().lines.empty()) paragraph.erase(paragraph.begin());
    }
    return paragraphs;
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

// The label a control shows before its value ("Selected: {files}") or
// before a closing aside ("This computer only (127.0.0.1)"); empty when the
// text has neither.
std::string lead_label(const std::string& text) {
    static const std::regex before_value("^([^{]+?):\\s*\\{");
    static const std::regex before_aside("^([^{(]+?) \\([^)]*\\):?$");
    std::smatch match;
    if (std::regex_search(text, match, before_value) || std::regex_search(text, match, before_aside))
        return label_form(match[1].str());
    return {};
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

// Whether `part` stands in `whole` from a word's start to a word's end.
bool word_part(const std::string& whole, const std::string& part) {
    for (std::size_t at = whole.find(part); at != std::string::npos; at = whole.find(part, at + 1)) {
        const std::size_t end = at + part.size();
        const bool starts = at == 0 || whole[at - 1] == ' ';
        const bool ends = end == whole.size() || whole[end] == ' ';
        if (starts && ends) return true;
    }
    return false;
}

// A row that reads as a control's label: short, with no value in it and not a sentence.
bool control_label(const std::string& source) {
    return source.find('{') == std::string::npos && source.find(". ") == std::string::npos &&
           !source.ends_with('.') && std::ranges::count(source, ' ') < 10;
}

}  // namespace

std::vector<GlossaryEntry> parse_glossary(std::string_view text, std::vector<std::string>& errors) {
    std::vector<GlossaryEntry> entries;
    for (const std::string& line : split(text, '\n')) {
        if (line.empty() || line.starts_with('#')) continue;
        const auto columns = split(line, '\t');
        if (columns.size() != 4 || (columns[3] != "everywhere" && columns[3] != "term")) {
            errors.push_back("not four columns ending in \"everywhere\" or \"term\": " + line);
            continue;
        }
        entries.push_back({std::regex(columns[0], std::regex::icase | std::regex::ECMAScript), columns[0], columns[1],
                           split(columns[2], '|'), columns[3] == "everywhere"});
    }
    return entries;
}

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

bool persian_text(const std::u32string& text) { return std::ranges::any_of(text, persian_letter); }

bool uses_form(const std::u32string& text, std::string_view form) {
    if (!form.ends_with('-') && uses_word_form(text, form)) return true;
    const auto stem = verb_stem(form);
    if (!stem) return false;
    const auto forms = verb_forms(stem->first, stem->second);
    return std::ranges::any_of(words_of(text), [&](const std::u32string& word) { return forms.contains(word); });
}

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
        // An option or a variable (--headless, -d, $QRV_DATA_DIR) after
        // Persian on its line: its leading signs would take the Persian
        // side and be drawn after the name.
        const std::size_t signs = token.find_first_not_of(U"-$#+@");
        if (signs > 0 && signs != std::u32string::npos && latin_word_char(token[signs]) &&
            !std::isdigit(static_cast<int>(token[signs])) && after_persian(text, first)) {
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

std::vector<std::string> missing_ezafe(const std::vector<PlacedText>& texts) {
    // Each text's pairs of words with one space between them (a comma or a
    // bold mark between two words ends a phrase), the ezafe kept on the first.
    std::vector<std::vector<std::pair<std::u32string, std::u32string>>> pairs;
    for (const PlacedText& text : texts) {
        const std::u32string line = without_isolates(decode(text.text));
        auto& of_line = pairs.emplace_back();
        std::vector<std::u32string> run;  // words one space apart
        for (std::size_t at = 0; at <= line.size();) {
            std::size_t end = at;
            while (end < line.size() && word_char(line[end])) ++end;
            if (end > at) run.push_back(line.substr(at, end - at));
            const bool one_space = end > at && end + 1 < line.size() && line[end] == ' ' && word_char(line[end + 1]);
            if (!one_space) {
                for (std::size_t i = 0; i + 1 < run.size(); ++i) of_line.emplace_back(run[i], run[i + 1]);
                // The word after a pair, for the compound-verb test below.
                if (run.size() > 1) of_line.emplace_back(run.back(), U"");
                run.clear();
            }
            at = end == at ? at + 1 : end + (one_space ? 1 : 0);
        }
    }
    std::set<std::pair<std::u32string, std::u32string>> with_ezafe;
    for (const auto& line : pairs) {
        for (const auto& [word, next] : line) {
            if (word.size() > 2 && word.back() == hamza_above && word[word.size() - 2] == heh && !next.empty())
                with_ezafe.emplace(word.substr(0, word.size() - 1), next);
        }
    }
    // The light verb of a compound verb: کند کنید کنند کرد شود شوند شد شدند است،
    const auto verb = [](const std::u32string& word) {
        static const std::set<std::u32string> light = {
            U"\u06A9\u0646\u062F", U"\u06A9\u0646\u06CC\u062F", U"\u06A9\u0646\u0646\u062F", U"\u06A9\u0631\u062F",
            U"\u0634\u0648\u062F", U"\u0634\u0648\u0646\u062F", U"\u0634\u062F", U"\u0634\u062F\u0646\u062F",
            U"\u0627\u0633\u062A"};
        // and می‌کند، نمی‌شود …: the light verbs کردن and شدن only.
        for (const std::u32string prefix : {U"\u0645\u06CC\u200C", U"\u0646\u0645\u06CC\u200C"}) {
            if (word.starts_with(prefix + U"\u06A9\u0646") || word.starts_with(prefix + U"\u0634\u0648")) return true;
        }
        return light.contains(word);
    };
    std::vector<std::string> faults;
    for (std::size_t t = 0; t < texts.size(); ++t) {
        const auto& line = pairs[t];
        for (std::size_t i = 0; i < line.size(); ++i) {
            const auto& [word, next] = line[i];
            // A Latin name after the noun may be its object as well
            // («بستن پنجره Harvel را … نگه می‌دارد»): Persian words only.
            if (next.empty() || !persian_letter(next[0]) || !with_ezafe.contains(line[i])) continue;
            // «بدون پنجره دانلود می‌کند»: the second word belongs to the verb.
            if (i + 1 < line.size() && line[i + 1].first == next && verb(line[i + 1].second)) continue;
            faults.push_back(texts[t].place + ": «" + encode(word + U" " + next) + "», elsewhere «" +
                             encode(word + hamza_above + U" " + next) + "»");
        }
    }
    return faults;
}

std::vector<std::string> catalogue_avoided_forms(const std::vector<GlossaryEntry>& entries,
                                                 const std::vector<CatalogRow>& rows) {
    std::vector<std::string> faults;
    for (const CatalogRow& row : rows) {
        const std::u32string translation = decode(row.translation);
        for (const GlossaryEntry& entry : entries) {
            if (!entry.everywhere && !std::regex_search(row.source, entry.english)) continue;
            const auto form = std::ranges::find_if(entry.avoided, [&](const auto& f) { return uses_form(translation, f); });
            if (form != entry.avoided.end())
                faults.push_back(row_name(row) + "\n    «" + *form + "» for " + entry.english_text + ": use «" +
                                 entry.persian + "»");
        }
    }
    return faults;
}

std::vector<PlacedText> guide_prose(const Guide& guide) {
    std::vector<PlacedText> lines;
    for (const Paragraph& paragraph : paragraphs_of(guide.persian))
        for (const Passage& passage : paragraph)
            for (const auto& [number, line] : passage.lines)
                lines.push_back({"docs/fa/" + guide.name + ":" + std::to_string(number), line});
    return lines;
}

std::vector<std::string> guide_avoided_forms(const std::vector<GlossaryEntry>& entries, const Guide& guide) {
    std::vector<std::string> faults;
    const auto persian = paragraphs_of(guide.persian);
    const auto english = paragraphs_of(guide.english);
    if (persian.size() != english.size()) {
        faults.push_back("docs/fa/" + guide.name + " has " + std::to_string(persian.size()) +
                         " paragraphs, docs/" + guide.name + " " + std::to_string(english.size()) +
                         ": the guides are kept paragraph for paragraph");
    }
    for (std::size_t p = 0; p < persian.size(); ++p) {
        const Paragraph& paragraph = persian[p];
        for (std::size_t k = 0; k < paragraph.size(); ++k) {
            // The English beside it: the same list item when both lists
            // have as many, else the whole paragraph.
            std::string beside;
            if (p < english.size()) {
                if (english[p].size() == paragraph.size()) beside = english[p][k].joined();
                else
                    for (const Passage& passage : english[p]) beside += passage.joined();
            }
            for (const auto& [number, line] : paragraph[k].lines) {
                const std::u32string text = decode(line);
                for (const GlossaryEntry& entry : entries) {
                    if (!entry.everywhere && !std::regex_search(beside, entry.english)) continue;
                    const auto form = std::ranges::find_if(entry.avoided, [&](const auto& f) { return uses_form(text, f); });
                    if (form != entry.avoided.end())
                        faults.push_back("docs/fa/" + guide.name + ":" + std::to_string(number) + ": «" + *form +
                                         "»: use «" + entry.persian + "»");
                }
            }
        }
    }
    return faults;
}

std::vector<std::string> bold_label_faults(const std::vector<CatalogRow>& rows, const Guide& guide,
                                           const std::set<std::string>& elsewhere) {
    // Every translation of each label the windows show, whole or lead.
    std::map<std::string, std::set<std::string>> shown;
    std::vector<std::pair<std::string, std::string>> controls;  // label, its first translation
    for (const CatalogRow& row : rows) {
        if (row.context.starts_with('@')) continue;
        shown[label_form(row.source)].insert(label_form(row.translation));
        const std::string lead = lead_label(row.source);
        const std::string persian_lead = lead_label(row.translation);
        if (!lead.empty() && !persian_lead.empty()) shown[lead].insert(persian_lead);
        if (control_label(row.source)) controls.emplace_back(label_form(row.source), label_form(row.translation));
    }
    std::set<std::string> persian;
    for (const std::string& label : bold_labels(guide.persian)) {
        persian.insert(label_form(label));
        for (const std::string& step : menu_steps(label, " ← ")) persian.insert(label_form(step));
    }
    const auto quoted = [&](const std::set<std::string>& translations) {
        return std::ranges::any_of(translations, [&](const std::string& t) { return persian.contains(t); });
    };
    std::vector<std::string> faults;
    // Each English bold label that names a control (a menu path step by
    // step) stands in the Persian guide as the window shows it.
    for (const std::string& label : bold_labels(guide.english)) {
        for (const std::string& step : menu_steps(label, " → ")) {
            const std::string english = label_form(step);
            if (const auto found = shown.find(english); found != shown.end()) {
                if (!quoted(found->second))
                    faults.push_back(guide.name + ": no bold «" + *found->second.begin() + "» for " + step);
                continue;
            }
            // Part of a control's label, of two words at least (a lone
            // word is a program's name as often as a quote).
            if (english.find(' ') == std::string::npos || elsewhere.contains(english)) continue;
            const auto whole = std::ranges::find_if(controls, [&](const auto& c) { return word_part(c.first, english); });
            if (whole == controls.end()) continue;
            faults.push_back("docs/" + guide.name + ": bold «" + english + "» is part of the label «" + whole->first +
                             "»: quote it whole");
            if (!quoted(shown[whole->first]))
                faults.push_back("docs/fa/" + guide.name + ": no bold «" + whole->second + "» for " + whole->first);
        }
    }
    return faults;
}

}  // namespace harvel::i18n::persian
