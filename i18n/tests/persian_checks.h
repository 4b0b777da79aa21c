#pragma once
// The checks that hold the Persian catalogue and guides to the glossary
// (i18n/glossary-fa.tsv) and to one written form, as pure functions of the
// texts they judge, so that a small fixture shows each fault being caught
// and the real files are judged by the very same code.

#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/catalog_format.h"

namespace harvel::i18n::persian {

struct GlossaryEntry {
    std::regex english;
    std::string english_text;
    std::string persian;
    std::vector<std::string> avoided;
    bool everywhere;
};

// The entries of a glossary file; a line it cannot read goes to `errors`.
std::vector<GlossaryEntry> parse_glossary(std::string_view text, std::vector<std::string>& errors);

std::u32string decode(std::string_view text);
std::string encode(const std::u32string& text);
bool persian_text(const std::u32string& text);

// Whether `form` stands in `text`: as a whole word, as a word's start when
// it ends in "*", and, for a verb, in its conjugated forms: an infinitive
// (…دن, …تن) by its past stem, a form ending in "-" as a present stem, each
// after می‌, نمی‌, ب or ن and before a personal ending.
bool uses_form(const std::u32string& text, std::string_view form);

// Latin digits standing as a number, an extension or path without a
// left-to-right mark before it, an ezafe written ه‌ی.
std::vector<std::string> form_faults(const std::u32string& text);

struct PlacedText {
    std::string place;  // "fa.tsv: context|source" or "docs/fa/guide.md:12"
    std::string text;
};

// A phrase written with the ezafe ـهٔ in one text («پنجرهٔ پیشرفت») and
// without it in another («پنجره پیشرفت»). A compound verb after it
// («بدون پنجره دانلود می‌کند») is no such phrase.
std::vector<std::string> missing_ezafe(const std::vector<PlacedText>& texts);

// Catalogue rows that use an avoided form of an entry that applies to them.
std::vector<std::string> catalogue_avoided_forms(const std::vector<GlossaryEntry>& entries,
                                                 const std::vector<CatalogRow>& rows);

struct Guide {
    std::string name;  // the file name, the same in docs/ and docs/fa/
    std::string persian;
    std::string english;
};

// The Persian guide's prose, line by line (code, link targets and tags dropped).
std::vector<PlacedText> guide_prose(const Guide& guide);

// Lines of a Persian guide that use an avoided form: an "everywhere" entry
// on every line, a "term" entry on the lines whose paragraph (or list item)
// stands beside an English one that names the term. The two guides are
// kept paragraph for paragraph; a guide that is not is a fault.
std::vector<std::string> guide_avoided_forms(const std::vector<GlossaryEntry>& entries, const Guide& guide);

// Bold labels of the English guide that name a control, and what the
// Persian guide must show for each: the control's whole label as the
// catalogue translates it. A label is a row's text, or its part before
// ": {value}" or before a closing "(…)" aside; an English bold that is only
// part of a control's label is a fault of both guides until each quotes it
// whole. `elsewhere` names labels of controls that are not the catalogue's
// (the browser extension's own buttons), which are not parts of its rows.
std::vector<std::string> bold_label_faults(const std::vector<CatalogRow>& rows, const Guide& guide,
                                           const std::set<std::string>& elsewhere = {});

}  // namespace harvel::i18n::persian
