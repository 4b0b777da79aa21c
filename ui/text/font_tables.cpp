// The tables behind the fallback chain. Their files are the names the
// fonts carry on the desktop they were first made for; font_files.cpp maps
// each to a fontconfig request.

#include "ui/text/font_tables.h"

#include <algorithm>
#include <array>

namespace harvel::ui::text {

namespace {

using Files = std::string_view;

// The tables below hold spans into these arrays. A span copies nothing, so the arrays need the
// static storage they have here.
constexpr std::array<Files, 1> sc_files{"msyh.ttc"};
constexpr std::array<Files, 1> tc_files{"msjh.ttc"};
constexpr std::array<Files, 3> japanese_files{"YuGothM.ttc", "meiryo.ttc", "msgothic.ttc"};
constexpr std::array<Files, 1> hangul_files{"malgun.ttf"};
constexpr std::array<Files, 2> indic_files{"Nirmala.ttc", "Nirmala.ttf"};
constexpr std::array<Files, 1> southeast_files{"LeelawUI.ttf"};
constexpr std::array<Files, 1> ethiopic_files{"ebrima.ttf"};
constexpr std::array<Files, 1> cherokee_files{"gadugi.ttf"};

constexpr std::array<Files, 1> sc_langs{"zh-hans"};
constexpr std::array<Files, 1> tc_langs{"zh-hant"};
constexpr std::array<Files, 1> ja_langs{"ja"};
constexpr std::array<Files, 1> ko_langs{"ko"};
constexpr std::array<Files, 13> indic_langs{"as", "bn", "gu", "hi", "kn", "kok", "ml",
                                            "mr", "ne", "or", "pa", "ta", "te"};
constexpr std::array<Files, 3> southeast_langs{"km", "lo", "th"};
constexpr std::array<Files, 1> am_langs{"am"};
constexpr std::array<Files, 1> chr_langs{"chr"};

// Each row pairs a list of files with the languages that load it; script_table does the same by
// character, with one han row for the two here.
constexpr std::array<LanguageFamily, 8> language_table{{
    {"han-sc", sc_files, sc_langs},
    {"han-tc", tc_files, tc_langs},
    {"japanese", japanese_files, ja_langs},
    {"hangul", hangul_files, ko_langs},
    {"indic", indic_files, indic_langs},
    {"southeast-asian", southeast_files, southeast_langs},
    {"ethiopic", ethiopic_files, am_langs},
    {"cherokee", cherokee_files, chr_langs},
}};

constexpr std::array<CodeRange, 2> indic_ranges{{{0x0900, 0x0DFF}, {0x1C50, 0x1C7F}}};
constexpr std::array<CodeRange, 3> tlk_ranges{{{0x0E00, 0x0EFF}, {0x1780, 0x17FF}, {0x19E0, 0x19FF}}};
// Longer than southeast_files: a language loads LeelawUI.ttf alone, while a single character can
// fall through to two more files.
constexpr std::array<Files, 3> tlk_files{"LeelawUI.ttf", "leelawdb.ttf", "tahoma.ttf"};
constexpr std::array<CodeRange, 3> myanmar_ranges{{{0x1000, 0x109F}, {0xA9E0, 0xA9FF}, {0xAA70, 0xAA7F}}};
constexpr std::array<Files, 1> myanmar_files{"mmrtext.ttf"};
constexpr std::array<CodeRange, 1> tibetan_ranges{{{0x0F00, 0x0FFF}}};
constexpr std::array<Files, 1> tibetan_files{"himalaya.ttf"};
constexpr std::array<CodeRange, 3> ethiopic_ranges{{{0x1200, 0x139F}, {0x2D80, 0x2DDF}, {0xAB00, 0xAB2F}}};
constexpr std::array<CodeRange, 2> cherokee_ranges{{{0x13A0, 0x13FF}, {0xAB70, 0xABBF}}};
constexpr std::array<CodeRange, 4> hangul_ranges{
    {{0x1100, 0x11FF}, {0x3130, 0x318F}, {0xA960, 0xA97F}, {0xAC00, 0xD7FF}}};
constexpr std::array<CodeRange, 3> japanese_ranges{{{0x3040, 0x30FF}, {0x31F0, 0x31FF}, {0xFF66, 0xFF9F}}};
// Some gaps belong to other rows: 0x3040 to 0x30FF and 0xFF66 to 0xFF9F are in japanese_ranges,
// 0x3130 to 0x318F in hangul_ranges. Widening a range over them would not move those characters,
// as their rows come first in script_table.
constexpr std::array<CodeRange, 12> han_ranges{{{0x2E80, 0x2FFF},
                                                {0x3000, 0x303F},
                                                {0x3100, 0x312F},
                                                {0x31A0, 0x31BF},
                                                {0x3200, 0x33FF},
                                                {0x3400, 0x4DBF},
                                                {0x4E00, 0x9FFF},
                                                {0xF900, 0xFAFF},
                                                {0xFE30, 0xFE4F},
                                                {0xFF00, 0xFF65},
                                                {0xFFE0, 0xFFEF},
                                                {0x20000, 0x3FFFF}}};
// script_row_of takes no language, so this row puts msyh.ttc first for Japanese text too.
constexpr std::array<Files, 4> han_files{"msyh.ttc", "msjh.ttc", "YuGothM.ttc", "msgothic.ttc"};

// Searched from the top, so an earlier row wins a character that two rows hold. The ranges do not
// overlap now, which leaves the row order free; a new range that overlaps would make it count.
constexpr std::array<ScriptRow, 9> script_table{{
    {"indic", indic_ranges, indic_files},
    {"thai-lao-khmer", tlk_ranges, tlk_files},
    {"myanmar", myanmar_ranges, myanmar_files},
    {"tibetan", tibetan_ranges, tibetan_files},
    {"ethiopic", ethiopic_ranges, ethiopic_files},
    {"cherokee", cherokee_ranges, cherokee_files},
    {"hangul", hangul_ranges, hangul_files},
    {"japanese", japanese_ranges, japanese_files},
    {"han", han_ranges, han_files},
}};

bool in(char32_t c, char32_t first, char32_t last) { return c >= first && c <= last; }

bool in_any(char32_t c, std::span<const CodeRange> ranges) {
    return std::any_of(ranges.begin(), ranges.end(),
                       [c](const CodeRange& r) { return in(c, r.first, r.last); });
}

}  // namespace

std::span<const LanguageFamily> language_families() { return language_table; }

// U+4E2D passes eight rows and lands in han through 0x4E00 to 0x9FFF; U+0041 is in no row and
// gives null, so the caller must check. The pointer is into a static table and stays good for the
// whole run.
const ScriptRow* script_row_of(char32_t c) {
    for (const auto& row : script_table) {
        if (in_any(c, row.ranges)) return &row;
    }
    return nullptr;
}

// Steps of four leave the two low bits free for text_path_key: smooth right-to-left "ja" is 12 + 2
// + 1 = 15, a sum no other mix gives. The match is exact, so any other spelling of a code falls in
// group 0.
unsigned language_group(std::string_view language) {
    if (language == "zh-hans") return 4;
    if (language == "zh-hant") return 8;
    if (language == "ja") return 12;
    if (language == "ko") return 16;
    return 0;
}

}  // namespace harvel::ui::text
