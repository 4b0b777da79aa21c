/*
 * Decides from a file's name alone whether it belongs to a video job. is_job_leftover checks the
 * prefix, lowers the case of the rest and splits it at the dots; the narrow and wide rules then
 * judge the number of parts and what each one says. The helpers compare with lower-case words and
 * do no folding themselves, so the parts must be folded before they get there.
 */
#include "tools/video/job_files.h"

#include <algorithm>
#include <array>
#include <vector>

#include "i18n/text_pieces.h"

namespace harvel::tools {
namespace {

constexpr std::array<std::string_view, 19> media_extensions{
    "mp4", "m4a", "m4v", "webm", "weba", "mkv", "mka", "mov", "flv", "3gp",
    "ts",  "mp3", "opus", "ogg", "oga",  "flac", "wav", "aac", "avi"};
constexpr std::array<std::string_view, 4> sidecar_subtitles{"srt", "vtt", "ass", "ttml"};
constexpr std::array<std::string_view, 10> leftover_subtitles{"srt",  "vtt",  "ass",  "ssa",   "ttml",
                                                              "srv1", "srv2", "srv3", "json3", "lrc"};

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& list, std::string_view text) {
    return std::ranges::find(list, text) != list.end();
}

bool is_media(std::string_view ext) { return listed(media_extensions, ext); }

// Plain comparisons, since the <cctype> functions depend on the locale and are undefined for a
// negative char.
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Letters, digits, "-" and "_", at least one.
bool is_word(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](char c) {
        return is_ascii_letter(c) || is_ascii_digit(c) || c == '-' || c == '_';
    });
}

// "part-frag" and one or more digits.
bool is_frag_word(std::string_view text) {
    constexpr std::string_view head = "part-frag";
    // The bare head is refused here because all_of over no characters would be true.
    if (!text.starts_with(head) || text.size() == head.size()) return false;
    return std::ranges::all_of(text.substr(head.size()), is_ascii_digit);
}

std::vector<std::string> split_at_dots(std::string_view text) {
    std::vector<std::string> parts;
    // Gives at least one part, an empty one for an empty text, which is what lets is_fragment_rest
    // call front().
    for (;;) {
        const auto dot = text.find('.');
        parts.emplace_back(text.substr(0, dot));
        if (dot == std::string_view::npos) return parts;
        text.remove_prefix(dot + 1);
    }
}

// The fragment rule, after a leading format tag when there is one.
bool is_fragment_rest(std::span<const std::string> parts) {
    // "f137.mp4.part" is judged as "mp4.part". A tag standing alone leaves an empty span, which
    // is_fragment_part refuses.
    if (is_format_tag(parts.front())) return is_fragment_part(parts.subspan(1));
    return is_fragment_part(parts);
}

bool is_narrow_leftover(std::span<const std::string> parts) {
    if (parts.size() == 2) {
        if (parts[0] == "temp" || is_format_tag(parts[0])) return is_media(parts[1]);
    } else if (parts.size() == 4 && parts[2] == "qrv" && (parts[3] == "part" || parts[3] == "json")) {
        // Matches names such as "f137.mp4.qrv.part" and "f137.mp4.qrv.json".
        if (is_format_tag(parts[0])) return is_media(parts[1]);
    }
    // Shapes not accepted above still get the fragment rule, for instance "mp4.part", or the four
    // parts of "f137.mp4.part-frag3.part".
    return is_fragment_rest(parts);
}

bool is_wide_leftover(std::span<const std::string> parts) {
    if (parts.size() == 2) return is_word(parts[0]) && listed(leftover_subtitles, parts[1]);
    return parts.size() == 1 && is_media(parts[0]);
}

}  // namespace

bool is_media_extension(std::string_view ext) { return is_media(ext); }

bool is_subtitle_sidecar(const std::filesystem::path& file, std::string_view prefix) {
    const std::string name = file.filename().string();
    if (name.empty() || !name.starts_with(prefix)) return false;
    const std::string ext = file.extension().string();
    // The extension includes its dot, so a name ending in a dot gives just "." and has nothing to
    // look up.
    if (ext.size() < 2) return false;
    return listed(sidecar_subtitles, i18n::ascii_lower(ext.substr(1)));
}

bool is_job_leftover(std::string_view file_name, std::string_view prefix, bool wide) {
    if (!file_name.starts_with(prefix)) return false;
    // With the prefix "Clip.", "Clip.f137.MP4.part" becomes "f137", "mp4", "part" and counts as a
    // leftover in both modes; "Clip.en.srt" and "Clip.mp4" count only when wide is set.
    const auto parts = split_at_dots(i18n::ascii_lower(file_name.substr(prefix.size())));
    return is_narrow_leftover(parts) || (wide && is_wide_leftover(parts));
}

bool is_format_tag(std::string_view text) {
    if (!text.starts_with('f')) return false;
    const std::string_view rest = text.substr(1);
    // Must come before front(), as it also refuses an empty rest.
    if (!is_word(rest)) return false;
    if (is_ascii_digit(rest.front())) return true;
    for (std::string_view head : {"hls-", "dash-", "http-"}) {
        // A digit is required after the head, so "fhls-720p" is a tag and "fhls-audio" is not.
        // Words like "flac" fail both tests.
        if (rest.starts_with(head)) return std::ranges::any_of(rest.substr(head.size()), is_ascii_digit);
    }
    return false;
}

bool is_fragment_part(std::span<const std::string> parts) {
    if (parts.size() == 2) {
        if (!is_media(parts[0])) return false;
        return parts[1] == "part" || parts[1] == "ytdl" || is_frag_word(parts[1]);
    }
    // Three parts are a fragment that is itself partial, so only "part" may end them.
    if (parts.size() == 3) return parts[2] == "part" && is_media(parts[0]) && is_frag_word(parts[1]);
    return false;
}

}  // namespace harvel::tools
