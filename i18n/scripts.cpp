// The tables behind the answer: every script code, the languages whose
// script depends on the region, and each language's usual script.

#include "i18n/scripts.h"

#include <algorithm>
#include <array>

#include "i18n/text_pieces.h"

namespace harvel::i18n {

namespace {

// Codes are compared exactly, so they stand in lower case, the form split_locale_tag produces.
struct CodeScript {
    std::string_view code;
    Script script;
};

// Every script identifier by its four-letter code, in the order of the enum.
constexpr std::array<CodeScript, 30> single_scripts{{
    {"arab", Script::Arab}, {"armn", Script::Armn}, {"beng", Script::Beng},
    {"cyrl", Script::Cyrl}, {"deva", Script::Deva}, {"ethi", Script::Ethi},
    {"geor", Script::Geor}, {"grek", Script::Grek}, {"gujr", Script::Gujr},
    {"guru", Script::Guru}, {"hang", Script::Hang}, {"hani", Script::Hani},
    {"hebr", Script::Hebr}, {"hira", Script::Hira}, {"kana", Script::Kana},
    {"khmr", Script::Khmr}, {"knda", Script::Knda}, {"laoo", Script::Laoo},
    {"latn", Script::Latn}, {"mlym", Script::Mlym}, {"mong", Script::Mong},
    {"mymr", Script::Mymr}, {"orya", Script::Orya}, {"sinh", Script::Sinh},
    {"syrc", Script::Syrc}, {"taml", Script::Taml}, {"telu", Script::Telu},
    {"thaa", Script::Thaa}, {"thai", Script::Thai}, {"tibt", Script::Tibt},
}};

// One language may have several rows, one for each script. The first row that matches wins, so a
// region belongs in only one row of its language.
struct LikelyRow {
    std::string_view language;
    std::string_view regions;  // two-letter regions, blank-separated
    std::string_view script;
};

// Only departures from the usual script need a row: "uz-af" finds Arabic here, while "uz-uz" finds
// nothing and ends at the Latin default of locale_scripts.
constexpr std::array<LikelyRow, 18> likely_rows{{
    {"az", "iq ir", "arab"},
    {"az", "ru", "cyrl"},
    {"ha", "cm sd", "arab"},
    {"kk", "af cn ir mn", "arab"},
    {"ku", "iq ir lb", "arab"},
    {"ku", "am az ge tm", "cyrl"},
    {"ky", "cn", "arab"},
    {"ky", "tr", "latn"},
    {"ms", "cc", "arab"},
    {"pa", "pk", "arab"},
    {"tg", "pk", "arab"},
    {"uz", "af", "arab"},
    {"uz", "cn", "cyrl"},
    {"ug", "kz mn", "cyrl"},
    {"sr", "me ro tr", "latn"},
    {"sd", "in", "deva"},
    {"zh", "au bn gb gf hk id mo pa pf ph sr th tw us vn", "hant"},
    {"yue", "cn", "hans"},
}};

struct UsualRow {
    std::string_view languages;  // blank-separated
    std::string_view script;     // a code that script_list knows
};

// locale_scripts dereferences the script_list result for these codes without a check, so a code it
// answers with none, such as "hira", must not stand here. Languages written in Latin need no row.
constexpr std::array<UsualRow, 27> usual_rows{{
    {"ja", "jpan"},
    {"ko", "kore"},
    {"zh yue wuu", "hani"},
    {"be bg ba ce cv kk ky mk mn ru sr tg tt uk sah", "cyrl"},
    {"el", "grek"},
    {"ar fa ks ps sd ug ur ckb", "arab"},
    {"he yi", "hebr"},
    {"dv", "thaa"},
    {"ka", "geor"},
    {"hy", "armn"},
    {"hi mr ne sa kok mai bho", "deva"},
    {"bn as mni", "beng"},
    {"pa", "guru"},
    {"gu", "gujr"},
    {"or", "orya"},
    {"ta", "taml"},
    {"te", "telu"},
    {"kn", "knda"},
    {"ml", "mlym"},
    {"si", "sinh"},
    {"th", "thai"},
    {"lo", "laoo"},
    {"km", "khmr"},
    {"my", "mymr"},
    {"am ti", "ethi"},
    {"bo dz", "tibt"},
    {"syr", "syrc"},
}};

}  // namespace

// "sr_RS.UTF-8@latin" becomes language "sr", script "latn" and region "rs": the modifier is taken
// first, then the codeset is cut off and the rest is split at hyphens.
TagParts split_locale_tag(std::string_view tag) {
    const std::string lower = ascii_lower(trim_blanks(tag));
    const std::string_view text = lower;
    const auto at = text.find('@');
    const std::string_view modifier =
        at == std::string_view::npos ? std::string_view{} : text.substr(at + 1);
    // The cut comes before the split, or the "utf-8" of a codeset would add pieces of its own.
    std::string core(text.substr(0, text.find_first_of(".@")));
    std::ranges::replace(core, '_', '-');

    const auto pieces = split_at(core, "-");
    TagParts parts{.language = std::string(pieces.front())};
    // Set before the subtags are read, and the loop fills only an empty script, so the modifier
    // wins: "sr-Cyrl@latin" stays "latn".
    if (modifier == "latin") parts.script = "latn";
    if (modifier == "cyrillic") parts.script = "cyrl";
    // Pieces that are neither script nor region are passed over: "zh-yue-hant-hk" gives "zh",
    // "hant" and "hk".
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        const std::string_view piece = pieces[i];
        if (piece.size() == 4 && is_ascii_letters(piece)) {
            if (!parts.script) parts.script = std::string(piece);
            continue;
        }
        // A region is two letters or three digits, as in "es-419". It ends the search, so a script
        // written after it is not read.
        if ((piece.size() == 2 && is_ascii_letters(piece)) ||
            (piece.size() == 3 && is_ascii_digits(piece))) {
            parts.region = std::string(piece);
            break;
        }
    }
    return parts;
}

std::optional<ScriptList> script_list(std::string_view code) {
    if (code.size() != 4) return std::nullopt;
    // Simplified and traditional both become Hani; whoever needs to tell them apart must look at
    // the code, not the list.
    if (code == "hans" || code == "hant" || code == "hani") return ScriptList{Script::Hani};
    if (code == "jpan") return ScriptList{Script::Hani, Script::Hira, Script::Kana};
    if (code == "kore") return ScriptList{Script::Hang, Script::Hani};
    // Hiragana and Katakana alone never name a locale's writing.
    if (code == "hira" || code == "kana") return std::nullopt;
    for (const auto& entry : single_scripts) {
        if (entry.code == code) return ScriptList{entry.script};
    }
    return std::nullopt;
}

std::optional<std::string_view> likely_script(std::string_view language, std::string_view region) {
    // Numeric regions such as "419" have no rows, so they go on to the language's usual script.
    if (region.size() != 2) return std::nullopt;
    for (const auto& row : likely_rows) {
        if (row.language == language && in_word_list(row.regions, region)) return row.script;
    }
    return std::nullopt;
}

// Each step that yields nothing falls through to the next. "pa-PK" has a region row and gives
// Arabic; "pa-IN" has none and gives Gurmukhi. An unknown script is ignored: "sr-Zzzz-ME" is
// decided by its region and gives Latin.
ScriptList locale_scripts(std::string_view tag) {
    const TagParts parts = split_locale_tag(tag);
    if (parts.script) {
        if (auto list = script_list(*parts.script)) return *list;
    }
    if (parts.region) {
        if (auto script = likely_script(parts.language, *parts.region)) {
            if (auto list = script_list(*script)) return *list;
        }
    }
    for (const auto& row : usual_rows) {
        if (in_word_list(row.languages, parts.language))
            return *script_list(row.script);
    }
    // Languages in no row end here, which keeps the result from ever being empty.
    return ScriptList{Script::Latn};
}

// A right-to-left script added to the enum must be added here too, or it is taken as
// left-to-right.
bool is_right_to_left(Script script) {
    return script == Script::Arab || script == Script::Hebr || script == Script::Syrc ||
           script == Script::Thaa;
}

}  // namespace harvel::i18n
