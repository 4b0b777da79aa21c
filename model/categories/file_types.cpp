/*
 * Holds the built-in extension lists, reads lists typed by the user, and tests one extension
 * against one type. Typed text goes through split_type_list, which cuts it into views, and
 * parse_category_types then lowers each view into a string of its own. type_claims_extension
 * relies on that lowering: it folds the extension's case but compares the type as it stands.
 */
#include "model/categories/file_types.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>
#include <cstdint>

namespace harvel::model {
namespace {

using namespace std::string_view_literals;

constexpr std::array compressed_types{"zip"sv, "rar"sv, "r0*"sv, "r1*"sv, "arj"sv, "gz"sv,
                                      "sit"sv, "sitx"sv, "sea"sv, "ace"sv, "bz2"sv, "7z"sv,
                                      "xz"sv,  "zst"sv};
constexpr std::array document_types{"doc"sv, "pdf"sv, "ppt"sv, "pps"sv, "docx"sv, "pptx"sv};
constexpr std::array music_types{"mp3"sv, "wav"sv, "wma"sv, "mpa"sv, "ram"sv,
                                 "ra"sv,  "aac"sv, "aif"sv, "m4a"sv, "tsa"sv};
constexpr std::array program_types{"exe"sv, "msi"sv};
// ogg is Video's: the container mostly carries video where these files come from.
constexpr std::array video_types{"avi"sv, "mpg"sv, "mpe"sv, "mpeg"sv, "asf"sv, "wmv"sv,
                                 "mov"sv, "qt"sv,  "rm"sv,  "mp4"sv,  "flv"sv, "m4v"sv,
                                 "webm"sv, "ogv"sv, "ogg"sv, "mkv"sv, "ts"sv,  "tsv"sv};

bool is_separator(UChar32 code_point) {
    return code_point == ',' || code_point == ';' || u_isUWhiteSpace(code_point);
}

// Strips the prefix as often as it repeats, so "*.*.zip" becomes "zip". The prefix must not be
// empty, or the loop would never end.
std::string_view without_leading(std::string_view piece, std::string_view prefix) {
    while (piece.starts_with(prefix)) piece.remove_prefix(prefix.size());
    return piece;
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

void keep_piece(std::string_view piece, std::vector<std::string_view>& types) {
    // The inner call runs first: "*.*" loses "*." and leaves "*", a type that claims every
    // extension, while "*." alone leaves nothing and is dropped.
    piece = without_leading(without_leading(piece, "*."), ".");
    if (!piece.empty()) types.push_back(piece);
}

}  // namespace

std::span<const std::string_view> shipped_category_types(CategoryKind kind) {
    switch (kind) {
        case CategoryKind::Compressed: return compressed_types;
        case CategoryKind::Documents: return document_types;
        case CategoryKind::Music: return music_types;
        case CategoryKind::Programs: return program_types;
        case CategoryKind::Video: return video_types;
        case CategoryKind::General:
        case CategoryKind::Torrents:
        case CategoryKind::Custom: break;
    }
    return {};
}

// The views point into `text`, so its storage must outlive the result.
std::vector<std::string_view> split_type_list(std::string_view text) {
    std::vector<std::string_view> types;
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t piece_start = 0;
    std::int32_t at = 0;
    while (at < length) {
        // U8_NEXT moves `at` past the whole code point, so its start is kept here: a separator of
        // several bytes, such as U+3000, stays out of the pieces on both sides. Ill-formed bytes
        // give a negative code point and remain in the piece.
        const std::int32_t before = at;
        UChar32 code_point = 0;
        U8_NEXT(text.data(), at, length, code_point);
        if (is_separator(code_point)) {
            keep_piece(text.substr(piece_start, before - piece_start), types);
            piece_start = at;
        }
    }
    // The last piece has no separator behind it to trigger the loop's call.
    keep_piece(text.substr(piece_start), types);
    return types;
}

std::vector<std::string> parse_category_types(std::string_view text) {
    std::vector<std::string> types;
    for (std::string_view piece : split_type_list(text)) types.push_back(ascii_lowered(piece));
    return types;
}

std::string ascii_lowered(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) c = ascii_lower(c);
    return lowered;
}

bool type_claims_extension(std::string_view type, std::string_view extension) {
    const bool prefix = type.ends_with('*');
    if (prefix) type.remove_suffix(1);
    // "r0*" has been cut to "r0", so "R05" goes on to the comparison and "r" is too short. The
    // check also keeps `extension[i]` below within bounds.
    if (prefix ? extension.size() < type.size() : extension.size() != type.size()) return false;
    for (std::size_t i = 0; i < type.size(); ++i) {
        if (ascii_lower(extension[i]) != type[i]) return false;
    }
    return true;
}

}  // namespace harvel::model
