/*
 * Turns codec and range texts into small ranks and display names by folding their case and
 * matching them against fixed prefixes. family_of_folded holds the video rules, and both
 * codec_family and codec_label go through it, so a prefix added there changes rank and label
 * together. The audio and range ranks keep their own tables. No state is shared, and an absent
 * text is answered before anything is folded.
 */
#include "tools/video/codec_labels.h"

#include <array>
#include <initializer_list>
#include <utility>

#include "i18n/text_pieces.h"

namespace harvel::tools {
namespace {

bool starts_with_any(std::string_view text, std::initializer_list<std::string_view> prefixes) {
    for (auto prefix : prefixes) {
        if (text.starts_with(prefix)) return true;
    }
    return false;
}

std::uint8_t family_of_folded(std::string_view folded) {
    if (folded == "none") return 0;
    // The first match wins, so the longer VP9 profile 2 prefixes have to be tested before plain
    // "vp9" and "vp09". "vp09.02.10" gives 9; with the two lines swapped it would give 8.
    if (starts_with_any(folded, {"av01", "av1"})) return 10;
    if (starts_with_any(folded, {"vp9.2", "vp09.02", "vp9.02", "vp09.2"})) return 9;
    if (starts_with_any(folded, {"vp9", "vp09"})) return 8;
    if (starts_with_any(folded, {"h265", "x265", "hv", "hev"})) return 7;
    if (starts_with_any(folded, {"h264", "x264", "avc"})) return 6;
    if (starts_with_any(folded, {"vp8", "vp08"})) return 5;
    if (starts_with_any(folded, {"mp4v", "h263"})) return 4;
    if (folded.starts_with("theora")) return 3;
    return 2;
}

}  // namespace

std::uint8_t codec_family(std::optional<std::string_view> codec) {
    if (!codec) return 1;
    return family_of_folded(i18n::ascii_lower(*codec));
}

std::optional<std::string> codec_label(std::optional<std::string_view> codec) {
    if (!codec) return std::nullopt;
    const std::string folded = i18n::ascii_lower(i18n::trim_blanks(*codec));
    // The Dolby Vision names match no prefix in family_of_folded, which would answer 2 and so no
    // label. They are therefore caught first: "dvh1.05.06" gives "H.265".
    if (folded.starts_with("dvh")) return "H.265";
    if (folded.starts_with("dav1")) return "AV1";
    if (folded.starts_with("dva")) return "H.264";
    switch (family_of_folded(folded)) {
        case 10: return "AV1";
        case 9:
        case 8: return "VP9";
        case 7: return "H.265";
        case 6: return "H.264";
        case 5: return "VP8";
        // Family 4 covers two codecs, so the text itself is looked at again to tell them apart.
        case 4: return folded.starts_with("mp4v") ? "MPEG-4" : "H.263";
        case 3: return "Theora";
        // Reached for "none" (0) and for an unknown codec (2); neither has a name to show.
        default: return std::nullopt;
    }
}

std::uint8_t dynamic_range_rank(std::optional<std::string_view> range) {
    if (!range) return 1;
    static constexpr std::array<std::pair<std::string_view, std::uint8_t>, 5> ranks{
        {{"DV", 2}, {"HLG", 3}, {"HDR10", 4}, {"HDR10+", 5}, {"HDR12", 6}}};
    const std::string upper = i18n::ascii_upper(*range);
    // The whole text must match, not a prefix, or "HDR10+" would stop at "HDR10" and get 4 instead
    // of 5.
    for (const auto& [text, rank] : ranks) {
        if (upper == text) return rank;
    }
    return 1;
}

std::uint8_t audio_codec_rank(std::optional<std::string_view> codec) {
    if (!codec) return 1;
    const std::string folded = i18n::ascii_lower(*codec);
    if (folded == "none") return 0;
    if (starts_with_any(folded, {"flac", "alac"})) return 13;
    if (starts_with_any(folded, {"wav", "aiff"})) return 12;
    if (folded.starts_with("opus")) return 11;
    if (starts_with_any(folded, {"vorbis", "ogg"})) return 10;
    if (folded.starts_with("aac")) return 9;
    // Takes in names such as "mp4a.40.2", which therefore rank 8, one below a text that says
    // "aac".
    if (starts_with_any(folded, {"m4", "mp4"})) return 8;
    if (folded.starts_with("mp3")) return 7;
    if (starts_with_any(folded, {"ac4", "ac-4"})) return 6;
    if (starts_with_any(folded, {"ec3", "eac3", "ec-3", "eac-3", "e-ac-3", "e-ac3"})) return 5;
    if (starts_with_any(folded, {"ac3", "ac-3"})) return 4;
    if (folded.starts_with("dts")) return 3;
    return 2;
}

}  // namespace harvel::tools
