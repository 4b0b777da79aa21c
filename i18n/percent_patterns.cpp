// The table of percent signs and spaces by locale name, Latin digits apart
// from native ones, searched with ever shorter names until a row matches.

#include "i18n/percent_patterns.h"

#include <array>

#include "i18n/text_pieces.h"

namespace harvel::i18n {

namespace {

struct PercentRow {
    // Part of the search key: ar-SA stands in a row of each kind, with a different pattern.
    bool latin_digits;
    PercentPattern pattern;
    std::string_view names;  // blank-separated locale names
};


// Where a language and one of its regions differ, both are listed: es-MX has its own entry without
// a space, while es-ES has none, falls back to es and gets a no-break space before the sign.
constexpr std::array<PercentRow, 11> percent_rows{{
    {true, {"", "\u200E%\u200E"}, "ar"},
    {true, {"", "\u066A"}, "ar-SA ar-SO bgn"},
    {true, {"", "\u00A0%"},
     "bas be br bua ca ce cs cv da de dsb dua dz en-AT en-DE en-DK en-FI en-NO en-SE es fi fo "
     "fr gl gsw hr hsb ht kl ksh lb lt mk nb nds nn no qu rn ro ru se sk sl smn sv tk tt zgh"},
    {true, {"", "%"},
     "de-CH de-LI es-419 es-AR es-BO es-BR es-BZ es-CL es-CO es-CR es-CU es-DO es-EC es-GT "
     "es-HN es-MX es-NI es-PA es-PE es-PR es-PY es-SV es-US es-UY es-VE fr-CH ku-Arab"},
    {true, {"", "\u202F%"}, "oc"},
    {true, {"%\u00A0", ""}, "blo eu"},
    {true, {"%", ""}, "ku tr"},
    {false, {"", "\u066A\u061C"},
     "ar-BH ar-DJ ar-EG ar-ER ar-IL ar-IQ ar-JO ar-KM ar-KW ar-LB ar-MR ar-OM ar-PS ar-QA "
     "ar-SA ar-SD ar-SO ar-SS ar-SY ar-TD ar-YE sd sdh"},
    {false, {"", "\u066A"}, "az-Arab bgn fa ks lrc mzn pa-Arab ps uz-Arab"},
    {false, {"", "\u00A0\u066A"}, "ckb"},
    {false, {"", "\u00A0%"}, "dz"},
}};

}  // namespace

// Each pass tries one name against the whole table before shortening it, so the most specific
// entry wins whatever the row order. With Latin digits, ar-EG-u-nu-latn loses latn, nu, u and EG
// in turn and matches at ar.
PercentPattern percent_pattern(std::string_view locale, bool latin_digits) {
    for (;;) {
        for (const PercentRow& row : percent_rows) {
            if (row.latin_digits == latin_digits && in_word_list(row.names, locale))
                return row.pattern;
        }
        const auto dash = locale.rfind('-');
        // Even the bare language had no row; the empty braces give the struct's defaults.
        if (dash == std::string_view::npos) return {};
        locale = locale.substr(0, dash);
    }
}

}  // namespace harvel::i18n
