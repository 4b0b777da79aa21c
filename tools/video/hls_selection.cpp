/*
 * Resolves a format selector in layers: select_hls_streams splits it into alternatives and parts,
 * select_part turns one part into stream indexes, and HeightFilter narrows the candidates. An
 * unset optional from a lower layer means that the part was not understood or matched nothing;
 * either way its alternative is dropped and the next one is tried. Quality is never compared here:
 * a stream's position in the list is its rank, so the caller's sort order decides what "best"
 * means. The results are indexes into that same list.
 */
#include "tools/video/hls_selection.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "i18n/text_pieces.h"
#include "tools/video/selectors.h"

namespace harvel::tools {
namespace {

struct HeightFilter {
    enum class Compare { Equal, AtMost, Below, AtLeast, Above } compare = Compare::Equal;
    std::uint32_t height = 0;

    bool admits(const hls::HlsStream& stream) const {
        // A stream of unknown height fails whatever the comparison is, even "height>=0".
        if (!stream.height) return false;
        const std::uint32_t h = *stream.height;
        switch (compare) {
            case Compare::Equal: return h == height;
            case Compare::AtMost: return h <= height;
            case Compare::Below: return h < height;
            case Compare::AtLeast: return h >= height;
            case Compare::Above: return h > height;
        }
        return false;
    }
};

// "[height<=720]"'s inside; none for any other filter.
std::optional<HeightFilter> read_filter(std::string_view inside) {
    if (!inside.starts_with("height")) return std::nullopt;
    inside.remove_prefix(6);
    using Compare = HeightFilter::Compare;
    // The two-character operators stand first. Were "<" tried before "<=", "<=720" would leave
    // "=720", which is not a number, and the filter would be refused.
    constexpr std::pair<std::string_view, Compare> operators[] = {
        {"<=", Compare::AtMost}, {">=", Compare::AtLeast}, {"=", Compare::Equal}, {"<", Compare::Below},
        {">", Compare::Above}};
    for (const auto& [word, compare] : operators) {
        if (!inside.starts_with(word)) continue;
        const std::string_view number = inside.substr(word.size());
        HeightFilter filter{compare, 0};
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), filter.height);
        // The number must fill the rest of the text: "720p" stops at the "p", an empty text has no
        // digits, and 4294967296 does not fit 32 bits. Each of these refuses the filter instead of
        // using part of it.
        if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
        return filter;
    }
    return std::nullopt;
}

enum class Wants { Both, Video, VideoOnly, AudioOnly, Audio };

// Only these exact spellings count; any other word is left for select_part to look up as a format
// id.
std::optional<Wants> best_word(std::string_view word) {
    if (word == "b" || word == "best") return Wants::Both;
    if (word == "bv*" || word == "bestvideo*") return Wants::Video;
    if (word == "bv" || word == "bestvideo") return Wants::VideoOnly;
    if (word == "ba" || word == "bestaudio") return Wants::AudioOnly;
    if (word == "ba*" || word == "bestaudio*") return Wants::Audio;
    return std::nullopt;
}

// The starred words accept a stream that also carries the other kind, while "bv" and "ba" insist
// on one kind alone.
bool wanted(const hls::HlsStream& stream, Wants wants) {
    switch (wants) {
        case Wants::Both: return stream.has_video() && stream.has_audio();
        case Wants::Video: return stream.has_video();
        case Wants::VideoOnly: return stream.has_video() && !stream.has_audio();
        case Wants::AudioOnly: return stream.has_audio() && !stream.has_video();
        case Wants::Audio: return stream.has_audio();
    }
    return false;
}

std::optional<std::vector<std::size_t>> select_part(const std::vector<hls::HlsStream>& streams,
                                                    const std::vector<std::string>& ids, std::string_view part) {
    const std::size_t bracket = part.find('[');
    // Without a bracket the position is npos, so the word is the whole part and the loop below
    // does not run.
    const std::string_view word = part.substr(0, bracket);
    std::vector<HeightFilter> filters;
    for (std::size_t at = bracket; at != std::string_view::npos && at < part.size();) {
        const std::size_t close = part.find(']', at);
        // Filters must follow one another directly and be closed. "bv[height<=1080][height>=720]"
        // gives two filters that must both hold; "b[height<=720]x" and "b[height<=720" are
        // refused.
        if (part[at] != '[' || close == std::string_view::npos) return std::nullopt;
        const auto filter = read_filter(part.substr(at + 1, close - at - 1));
        if (!filter) return std::nullopt;
        filters.push_back(*filter);
        at = close + 1;
    }
    const auto admitted = [&](std::size_t i) {
        return std::ranges::all_of(filters, [&](const HeightFilter& f) { return f.admits(streams[i]); });
    };
    // The list runs worst first: the best is the last one taken.
    const auto best = [&](Wants wants, bool filtered) -> std::optional<std::size_t> {
        // The index is tested before it is lowered, so the unsigned count runs from size - 1 down
        // to 0, and an empty list gives none.
        for (std::size_t i = streams.size(); i-- > 0;)
            if (wanted(streams[i], wants) && (!filtered || admitted(i))) return i;
        return std::nullopt;
    };
    // The best-of words are tried before the ids, so an id spelt like one of them cannot be
    // selected by name.
    if (const auto wants = best_word(word)) {
        if (const auto one = best(*wants, true)) return std::vector<std::size_t>{*one};
        // A master whose sound comes apart has no stream with both: the
        // best picture with the best sound is that video as a whole.
        if (*wants != Wants::Both) return std::nullopt;
        const auto picture = best(Wants::Video, true);
        // The height filters are left off for the sound. A sound-only stream that gives no height
        // would fail them, and "b[height<=720]" would then find no pair.
        const auto sound = best(Wants::AudioOnly, false);
        if (!picture || !sound) return std::nullopt;
        return std::vector<std::size_t>{*picture, *sound};
    }
    // Ids and streams are paired by position, and the shorter list ends the scan. Filters apply to
    // an id as well, and of equal ids the first admitted one is taken.
    for (std::size_t i = 0; i < ids.size() && i < streams.size(); ++i)
        if (ids[i] == word && admitted(i)) return std::vector<std::size_t>{i};
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<std::size_t>> select_hls_streams(const std::vector<hls::HlsStream>& streams,
                                                           const std::vector<std::string>& ids,
                                                           std::string_view selector) {
    if (parse_audio_choice(selector)) return std::nullopt;  // a conversion is yt-dlp's
    for (const std::string_view alternative : i18n::split_at(selector, "/")) {
        std::vector<std::size_t> chosen;
        // An empty alternative starts as failed, so an empty list of indexes is not returned as a
        // choice.
        bool all = !alternative.empty();
        for (const std::string_view part : i18n::split_at(alternative, "+")) {
            const auto indexes = part.empty() ? std::nullopt : select_part(streams, ids, part);
            if (!indexes) {
                all = false;
                break;
            }
            // Parts can overlap. With sound-only streams 0 and 1 and video-only streams 2 and 3,
            // "b+ba" gives 3 and 1 for "b", then 1 again for "ba"; the result is 3, 1.
            for (const std::size_t index : *indexes)
                if (std::ranges::find(chosen, index) == chosen.end()) chosen.push_back(index);
        }
        if (all) return chosen;
    }
    return std::nullopt;
}

}  // namespace harvel::tools
