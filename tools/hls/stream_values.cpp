/*
 * Reads a picture size and a pair of codecs out of attribute text. Codec text is cut at commas and
 * trimmed, and each piece is then held in two spellings: the kept one is returned, the compacted
 * one is matched against the tables. The first piece of each sort fills its slot, and a refused
 * piece met while reading ends it as bad.
 */
#include "tools/hls/stream_values.h"

#include <array>
#include <vector>

#include "engine/naming/unicode_text.h"

namespace harvel::tools::hls {
namespace {

using namespace std::string_view_literals;

// Spelled as `compact` leaves them: `vp09` and `av01` arrive here as `vp9` and `av1`.
constexpr std::array video_codecs{"avc1"sv, "avc2"sv, "avc3"sv, "avc4"sv, "vp9"sv,  "vp8"sv,    "hev1"sv, "hev2"sv,
                                  "h263"sv, "h264"sv, "mp4v"sv, "hvc1"sv, "av1"sv, "theora"sv, "dvh1"sv, "dvhe"sv};
constexpr std::array audio_codecs{"flac"sv, "mp4a"sv, "opus"sv, "vorbis"sv, "mp3"sv,  "aac"sv,  "ac-4"sv,
                                  "ac-3"sv, "ec-3"sv, "eac3"sv, "dtsc"sv,   "dtse"sv, "dtsh"sv, "dtsl"sv};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

template <std::size_t N>
bool is_one_of(std::string_view text, const std::array<std::string_view, N>& names) {
    for (std::string_view name : names)
        if (name == text) return true;
    return false;
}

// Takes digits only, which the caller has to ensure. The test after each digit keeps the 64-bit
// sum from overflowing however long the run is; 4294967295 passes and 4294967296 does not.
std::optional<std::uint32_t> as_u32(std::string_view digits) {
    std::uint64_t value = 0;
    for (char c : digits) {
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > 0xFFFF'FFFFu) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

// Gives at least one part, even for empty text, so callers may read `front()` without a test.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// Zeros that only pad a number go ("vp09.02" reads as "vp9.2"), so the
// profile and depth tests below meet each spelling once.
std::string compact(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '0') {
            out += text[i++];
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && text[end] == '0') ++end;
        // A run with no digit after it is part of the value and shrinks to a single zero:
        // "mp4a.40.2" stays as it is, while "avc1.640028" becomes "avc1.6428".
        if (end >= text.size() || !is_digit(text[end])) out += '0';
        i = end;
    }
    return out;
}

// The codec name before the first "." in lower case, the rest as written.
std::string kept_text(std::string_view piece) {
    const std::size_t dot = piece.find('.');
    if (dot == std::string_view::npos) return engine::ascii_lower(piece);
    return engine::ascii_lower(piece.substr(0, dot)) + std::string(piece.substr(dot));
}

bool is_refused_video(const std::vector<std::string_view>& parts) {
    const std::string_view name = parts.front();
    // The depth is the fourth field: "av01.0.08M.10" compacts to "av1.0.8M.10", whose `parts[3]`
    // is "10". A bare "av01" has no such field and passes.
    if (name == "av1" && parts.size() > 3 && parts[3] == "10") return true;
    if (name == "vp9" && parts.size() > 1 && parts[1] == "2") return true;
    return name == "dvh1" || name == "dvhe";
}

}  // namespace

Reading<std::pair<std::uint32_t, std::uint32_t>> parse_resolution(std::string_view text) {
    using Result = Reading<std::pair<std::uint32_t, std::uint32_t>>;
    if (has_non_ascii(text)) return Result::bad();
    for (std::size_t at = 0; at < text.size();) {
        if (!is_digit(text[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && is_digit(text[end])) ++end;
        // Needs a digit right after the "x", so in "30 1920x1080" the 30 is passed over, and
        // "1920x" alone is absent.
        const bool has_x = end + 1 < text.size() && (text[end] == 'x' || text[end] == 'X') && is_digit(text[end + 1]);
        if (!has_x) {
            at = end;
            continue;
        }
        std::size_t height_end = end + 1;
        while (height_end < text.size() && is_digit(text[height_end])) ++height_end;
        const auto width = as_u32(text.substr(at, end - at));
        const auto height = as_u32(text.substr(end + 1, height_end - end - 1));
        // A pair out of range ends the search; a later pair in the text is not tried.
        if (!width || !height) return Result::bad();
        return Result::of({*width, *height});
    }
    return Result::absent();
}

Reading<Codecs> parse_codecs(const std::optional<std::string_view>& value) {
    if (!value) return Reading<Codecs>::absent();
    if (has_non_ascii(*value)) return Reading<Codecs>::bad();
    std::vector<std::string_view> pieces;
    for (std::string_view piece : split(engine::trim_white_space(*value), ','))
        if (const std::string_view trimmed = engine::trim_white_space(piece); !trimmed.empty())
            pieces.push_back(trimmed);
    std::optional<std::string> video;
    std::optional<std::string> audio;
    for (std::string_view piece : pieces) {
        const std::string kept = kept_text(piece);
        const std::string compacted = compact(kept);
        // The parts are views into `compacted`, which therefore has to be a named string that
        // lives as long as they do.
        const std::vector<std::string_view> parts = split(compacted, '.');
        if (is_one_of(parts.front(), video_codecs)) {
            if (video) continue;
            if (is_refused_video(parts)) return Reading<Codecs>::bad();
            video = kept;
        } else if (is_one_of(parts.front(), audio_codecs)) {
            if (!audio) audio = kept;
        } else if (parts.front() == "stpp" || parts.front() == "wvtt") {
            return Reading<Codecs>::bad();
        }
    }
    // One known codec is enough, and unknown pieces beside it are ignored: "mp4a.40.2" alone gives
    // video "none" and audio "mp4a.40.2".
    if (video || audio) return Reading<Codecs>::of({video.value_or("none"), audio.value_or("none")});
    // Reached only when no piece was known. Order alone decides here, the first as video and the
    // second as audio; one unknown piece, or three, is absent.
    if (pieces.size() == 2) return Reading<Codecs>::of({std::string(pieces[0]), std::string(pieces[1])});
    return Reading<Codecs>::absent();
}

}  // namespace harvel::tools::hls
