/*
 * Tells the program's own sound conversions from yt-dlp selectors, and rewrites the latter to try
 * other protocols before HLS. A text that names no known conversion comes back as absent, which
 * the audio test then follows with a look at the extension. Extensions and format ids are compared
 * in ASCII lower case, while prefixes and best-quality words must match exactly.
 */
#include "tools/video/selectors.h"

#include <algorithm>
#include <array>

#include "i18n/text_pieces.h"

namespace harvel::tools {

std::optional<std::string> mp3_quality(std::string_view selector) {
    if (!selector.starts_with("mp3:")) return std::nullopt;
    const std::string_view rest = selector.substr(4);
    if (rest == "0") return std::string(rest);
    for (std::string_view rate : {"320", "256", "192", "128"}) {
        // A bit rate takes yt-dlp's "K", so "mp3:320" gives "320K"; the bare "0" above is a
        // quality level and stays without it.
        if (rest == rate) return std::string(rate) + "K";
    }
    return std::nullopt;
}

std::optional<AudioConversion> parse_audio_choice(std::string_view selector) {
    if (selector.starts_with("mp3:")) {
        auto quality = mp3_quality(selector);
        // An unlisted rate such as "mp3:100" makes the whole choice absent instead of falling back
        // to a default quality.
        if (!quality) return std::nullopt;
        return AudioConversion{"mp3", std::move(quality)};
    }
    if (selector == "opus:") return AudioConversion{"opus", std::nullopt};
    if (selector == "flac:") return AudioConversion{"flac", std::nullopt};
    return std::nullopt;
}

bool selector_wants_best_audio(std::string_view selector) {
    // This also finds an alternative with filters, as in "b/ba[ext=m4a]", which selector_is_audio
    // does not take for sound by its ending.
    return selector == "ba" || selector.find("/ba") != std::string_view::npos;
}

bool selector_is_audio(std::string_view selector, std::optional<std::string_view> ext) {
    if (selector == "ba" || selector.ends_with("/ba")) return true;
    if (parse_audio_choice(selector)) return true;
    return ext && is_audio_ext(*ext);
}

bool is_audio_ext(std::string_view ext) {
    static constexpr std::array<std::string_view, 9> sound{"opus", "flac", "weba", "m4a", "mp3",
                                                           "aac",  "wav",  "oga",  "mka"};
    return std::ranges::find(sound, i18n::ascii_lower(ext)) != sound.end();
}

bool is_plain_format_id(std::string_view format_id) {
    if (format_id.empty()) return false;
    const bool plain_characters = std::ranges::all_of(format_id, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '.' || c == '_';
    });
    if (!plain_characters) return false;
    static constexpr std::array<std::string_view, 30> selector_words{
        "b",   "w",   "best", "worst", "b*",  "w*",  "bv",  "ba",   "wv",   "wa",
        "bestvideo", "bestaudio", "worstvideo", "worstaudio", "all", "mergeall",
        "3gp", "aac", "flv",  "m4a",   "mp3", "mp4", "ogg", "wav",  "webm", "mov",
        "mkv", "opus", "flac", "m4v"};
    // Lower-casing first refuses "MP4" as well as "mp4"; a numeric id such as "137" passes.
    return std::ranges::find(selector_words, i18n::ascii_lower(format_id)) == selector_words.end();
}

std::string prefer_non_hls(std::string_view selector) {
    static constexpr std::array<std::string_view, 10> best_words{
        "b", "ba", "bv", "b*", "ba*", "bv*", "best", "bestaudio", "bestvideo", "best*"};
    std::string rewritten;
    bool first = true;
    for (std::string_view piece : i18n::split_at(selector, "/")) {
        if (!first) rewritten += '/';
        first = false;
        // With no '[' the search gives npos and the whole piece is the base; " bv*[height<=720]"
        // is reduced to "bv*".
        const std::string_view base = i18n::trim_blanks(piece.substr(0, piece.find('[')));
        const bool best = std::ranges::find(best_words, base) != best_words.end();
        // In a merge such as "bv+ba" an appended filter would bind to the last part only, and a
        // piece that already mentions the protocol has made its own choice, so both stay as
        // written.
        if (best && piece.find('+') == std::string_view::npos && piece.find("protocol") == std::string_view::npos) {
            // "ba/b" becomes "ba[protocol!*=m3u8]/ba/b[protocol!*=m3u8]/b": HLS is still taken for
            // one alternative before the next is tried.
            rewritten.append(piece).append("[protocol!*=m3u8]/").append(piece);
        } else {
            rewritten += piece;
        }
    }
    return rewritten;
}

}  // namespace harvel::tools
