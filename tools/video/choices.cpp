/*
 * Turns a looked-up video's format list into the choices offered to the user. Sound-only formats
 * are sorted first, since the front one is paired with soundless pictures; picture formats are
 * then grouped by what the user would see as the same quality, and each group becomes one choice
 * with a yt-dlp selector and an expected size. Other files, original sound and converted sound
 * follow in that order. Groups and sound lists point into the VideoDetails, which must outlive
 * them and stay unchanged meanwhile.
 */
#include "tools/video/choices.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "i18n/text_pieces.h"
#include "tools/video/codec_labels.h"
#include "tools/video/orderings.h"
#include "tools/video/saturating.h"
#include "tools/video/selectors.h"

namespace harvel::tools {
namespace {

std::vector<const VideoFormat*> sound_formats(const VideoDetails& video, bool can_merge) {
    std::vector<const VideoFormat*> sound;
    for (const auto& f : video.formats) {
        if (f.has_audio && !f.has_video) sound.push_back(&f);
    }
    // The first element after this sort is the best sound used by video_choices(); formats that
    // compare equal keep the site's order.
    std::ranges::stable_sort(sound, [&](const VideoFormat* a, const VideoFormat* b) {
        return compare_formats(*a, *b, can_merge) < 0;
    });
    return sound;
}

std::optional<std::string> range_label(const VideoFormat& f) {
    if (!f.dynamic_range) return std::nullopt;
    if (i18n::ascii_upper(*f.dynamic_range) == "DV") return "Dolby Vision";
    return "HDR";
}

// Whether `candidate` should take the place of a group's format.
bool better_in_group(const VideoFormat& candidate, const VideoFormat& held, bool can_merge) {
    // Each test counts only when all before it tie, and a positive result favours the candidate.
    // When merging, a soundless picture wins, as sound is added separately. After that come higher
    // preference, not being HLS, an exactly known size, dynamic range, codec, larger size, higher
    // bit rate and finally the format id. On a complete tie the held format stays.
    std::strong_ordering c = std::strong_ordering::equal;
    if (can_merge) c = held.has_audio <=> candidate.has_audio;
    if (c == 0) c = compare_real(candidate.preference, held.preference, 0);
    if (c == 0) c = held.is_hls <=> candidate.is_hls;
    if (c == 0) {
        const bool exact_candidate = candidate.size && !candidate.size_is_estimate;
        const bool exact_held = held.size && !held.size_is_estimate;
        c = exact_candidate <=> exact_held;
    }
    if (c == 0) c = dynamic_range_rank(candidate.dynamic_range) <=> dynamic_range_rank(held.dynamic_range);
    if (c == 0) c = codec_family(candidate.vcodec) <=> codec_family(held.vcodec);
    if (c == 0) c = candidate.size.value_or(0) <=> held.size.value_or(0);
    if (c == 0) c = compare_real(candidate.tbr, held.tbr, 0);
    if (c == 0) c = candidate.format_id <=> held.format_id;
    return c > 0;
}

std::vector<VideoGroup> video_groups(const VideoDetails& video, bool can_merge) {
    std::vector<VideoGroup> groups;
    for (const auto& f : video.formats) {
        // Without merging, a picture lacking sound would play silent, so it isn't offered.
        if (!f.has_video || !f.height || (!can_merge && !f.has_audio)) continue;
        VideoGroup group{*f.height, std::nullopt, codec_label(f.vcodec), range_label(f), &f};
        if (f.fps) {
            // A frame rate that rounds to 0 is treated as unknown.
            if (const auto fps = rounded_u32(*f.fps); fps != 0) group.fps = fps;
        }
        const auto same = std::ranges::find_if(groups, [&](const VideoGroup& g) {
            return g.height == group.height && g.fps == group.fps && g.codec == group.codec &&
                   g.range == group.range && (can_merge || g.format->ext == f.ext);
        });
        if (same == groups.end()) {
            groups.push_back(std::move(group));
        } else if (better_in_group(f, *same->format, can_merge)) {
            // Only the format changes; the fields that define the group are the same for both.
            same->format = &f;
        }
    }
    std::ranges::stable_sort(groups, [](const VideoGroup& a, const VideoGroup& b) { return compare_choices(a, b) < 0; });
    return groups;
}

// Heights that have at least one group with a range label; group_choice() marks their plain
// siblings "SDR" to tell them apart.
std::set<std::uint32_t> ranged_heights(const std::vector<VideoGroup>& groups) {
    std::set<std::uint32_t> ranged;
    for (const auto& g : groups) {
        if (g.range) ranged.insert(g.height);
    }
    return ranged;
}

QualityChoice group_choice(const VideoGroup& group, const VideoFormat* best_sound, bool can_merge,
                           const std::set<std::uint32_t>& hdr_heights) {
    const VideoFormat& f = *group.format;
    const std::string h = std::to_string(group.height);
    // A picture that already has sound is taken alone, even when merging is possible.
    const bool merges = can_merge && best_sound && !f.has_audio;
    std::string exact;
    if (merges) {
        // Both ids must be plain to be written into a selector; otherwise `exact` stays empty and
        // only the fallback is used.
        if (is_plain_format_id(f.format_id) && is_plain_format_id(best_sound->format_id)) {
            exact = f.format_id + "+" + best_sound->format_id;
        }
    } else if (is_plain_format_id(f.format_id)) {
        exact = f.format_id;
    }
    // yt-dlp tries the alternatives around "/" from left to right. Picture "137" at height 1080
    // with sound "140" gives "137+140/bv*[height=1080]+ba/b[height=1080]"; without merging, "22"
    // at 720 gives "22/b[height=720]".
    const std::string fallback = can_merge ? "bv*[height=" + h + "]+ba/b[height=" + h + "]" : "b[height=" + h + "]";
    QualityChoice choice;
    choice.selector = exact.empty() ? fallback : exact + "/" + fallback;
    choice.ext = can_merge ? "mp4" : f.ext;
    if (f.size) {
        choice.size = *f.size;
        // The sound's size is added only when the selector names that very sound.
        if (merges && !exact.empty() && best_sound->size) {
            const std::uint64_t sum = *choice.size + *best_sound->size;
            // An unsigned sum that wrapped is smaller than its operand; it is held at the maximum
            // instead.
            choice.size = sum < *choice.size ? UINT64_MAX : sum;
        }
    }
    // The size is approximate when no exact format is named, when the picture's size is an
    // estimate, or when the sound to be merged has an unknown or estimated size.
    choice.approx = exact.empty() || f.size_is_estimate ||
                    (merges && (!best_sound->size || best_sound->size_is_estimate));
    choice.range = group.range;
    if (!choice.range && hdr_heights.contains(group.height)) choice.range = "SDR";
    choice.codec = group.codec;
    choice.height = group.height;
    choice.fps = group.fps;
    return choice;
}

void add_other_files(const VideoDetails& video, std::vector<QualityChoice>& choices) {
    std::vector<const VideoFormat*> files;
    for (const auto& f : video.formats) {
        // Pictures with a height are already covered by the groups, so only files without one are
        // taken.
        if (f.has_video && f.has_audio && !f.height && !is_audio_ext(f.ext)) files.push_back(&f);
    }
    std::ranges::stable_sort(files, [](const VideoFormat* a, const VideoFormat* b) { return compare_by_tbr(*a, *b) < 0; });
    std::set<std::string> labels;
    for (const VideoFormat* f : files) {
        QualityChoice choice;
        choice.kind = ChoiceKind::File;
        choice.ext = f->ext;
        // A lone file needs no rate to be told apart: one mp4 reads "MP4", while two can read "MP4
        // 800 kbps" and "MP4 300 kbps".
        if (f->tbr && files.size() >= 2) choice.file_kbps = rounded_u32(*f->tbr);
        // The label depends on kind, ext and file_kbps, so those are set before this. Of files
        // with the same label, the first in sorted order is kept.
        if (!labels.insert(choice_label(choice)).second) continue;
        choice.size = f->size;
        choice.selector = f->format_id;
        choice.approx = f->size_is_estimate;
        choices.push_back(std::move(choice));
    }
}

void add_original_sound(const std::vector<const VideoFormat*>& sound, bool can_merge,
                        std::vector<QualityChoice>& choices) {
    // Both flags look at the whole list before the loop, because whether one sound is skipped
    // depends on what the others offer.
    const bool some_direct = std::ranges::any_of(sound, [](const VideoFormat* f) { return !f->is_hls; });
    const bool some_sized = std::ranges::any_of(sound, [](const VideoFormat* f) { return f->size.has_value(); });
    std::set<std::string> exts;
    for (const VideoFormat* f : sound) {
        if (!can_merge && some_direct && f->is_hls) continue;
        if (some_sized && !f->size) continue;
        // One choice per extension, whatever its case. `sound` arrives sorted, so the best that
        // passed the checks above is kept; skipped formats must not reach this line, or they would
        // claim the extension.
        if (!exts.insert(i18n::ascii_lower(f->ext)).second) continue;
        const bool plain = is_plain_format_id(f->format_id);
        QualityChoice choice;
        choice.kind = ChoiceKind::OriginalSound;
        choice.size = f->size;
        choice.selector = plain ? f->format_id + "/ba" : "ba";
        choice.ext = f->ext;
        // With an id that isn't plain the selector is just "ba", which may fetch another format
        // than the one sized.
        choice.approx = f->size_is_estimate || !plain;
        // A zero, negative or non-finite rate is left out.
        if (f->tbr && *f->tbr > 0 && std::isfinite(*f->tbr)) choice.kbps = rounded_u32(*f->tbr);
        choices.push_back(std::move(choice));
    }
}

void add_converted_sound(const VideoDetails& video, const VideoFormat* best_sound,
                         std::vector<QualityChoice>& choices) {
    auto estimate = [&](double kbps) -> std::optional<std::uint64_t> {
        // Without a duration the estimated sizes stay unknown, but the choices are still offered.
        if (!video.duration) return std::nullopt;
        return bytes_of_rate(kbps, *video.duration);
    };
    auto add = [&](std::string selector, std::string ext, std::optional<std::uint64_t> size,
                   std::optional<std::uint32_t> kbps) {
        QualityChoice choice;
        choice.kind = ChoiceKind::ConvertedSound;
        choice.size = size;
        choice.selector = std::move(selector);
        choice.ext = std::move(ext);
        choice.kbps = kbps;
        choice.approx = true;
        choices.push_back(std::move(choice));
    };
    // No kbps is set for this one, which makes sound_type() word it "MP3 VBR".
    add("mp3:0", "mp3", estimate(245), std::nullopt);
    for (std::uint32_t n : {320U, 256U, 192U, 128U}) add("mp3:" + std::to_string(n), "mp3", estimate(n), n);
    // The estimate is replaced by the best sound's own size when that sound is webm or opus.
    std::optional<std::uint64_t> opus = estimate(160);
    if (best_sound && best_sound->size) {
        const std::string ext = i18n::ascii_lower(best_sound->ext);
        if (ext == "webm" || ext == "opus") opus = best_sound->size;
    }
    add("opus:", "opus", opus, std::nullopt);
    add("flac:", "flac", estimate(900), std::nullopt);
}

// "pt-BR" and "pt_PT" both give "pt"; a code without a separator is only lowered.
std::string base_language(std::string_view code) {
    return i18n::ascii_lower(code.substr(0, code.find_first_of("-_")));
}

}  // namespace

// Keeps the order of `options`, one choice for each.
std::vector<QualityChoice> height_choices(const std::vector<VideoGroup>& options, const VideoFormat* best_audio,
                                          bool can_merge, const std::set<std::uint32_t>& hdr_heights) {
    std::vector<QualityChoice> choices;
    choices.reserve(options.size());
    for (const auto& option : options) choices.push_back(group_choice(option, best_audio, can_merge, hdr_heights));
    return choices;
}

bool QualityChoice::is_audio() const { return selector_is_audio(selector, ext); }

std::vector<QualityChoice> video_choices(const VideoDetails& video, bool can_merge) {
    const auto sound = sound_formats(video, can_merge);
    const VideoFormat* best_sound = sound.empty() ? nullptr : sound.front();
    const auto groups = video_groups(video, can_merge);
    std::vector<QualityChoice> choices = height_choices(groups, best_sound, can_merge, ranged_heights(groups));
    add_other_files(video, choices);
    add_original_sound(sound, can_merge, choices);
    // Sound inside a picture format counts too, so conversions can be offered while best_sound is
    // null.
    const bool any_sound = std::ranges::any_of(video.formats, [](const VideoFormat& f) { return f.has_audio; });
    if (can_merge && any_sound) add_converted_sound(video, best_sound, choices);
    return choices;
}

std::string sound_type(const QualityChoice& choice) {
    const std::string type = i18n::ascii_upper(choice.ext);
    // Only converted mp3 carries a rate or "VBR"; an original mp3 at 128 kbps is still just "MP3".
    if (choice.kind != ChoiceKind::ConvertedSound || i18n::ascii_lower(choice.ext) != "mp3") return type;
    return choice.kbps ? type + " " + std::to_string(*choice.kbps) + " kbps" : type + " VBR";
}

std::string choice_label(const QualityChoice& choice) {
    switch (choice.kind) {
        case ChoiceKind::Video:
            return choice_label(choice.height.value_or(0), choice.ext, choice.codec, choice.fps, choice.range);
        case ChoiceKind::File: {
            std::string label = i18n::ascii_upper(choice.ext);
            if (choice.file_kbps) label += " " + std::to_string(*choice.file_kbps) + " kbps";
            return label;
        }
        case ChoiceKind::OriginalSound: return "Audio only original " + sound_type(choice);
        case ChoiceKind::ConvertedSound: return "Audio only " + sound_type(choice);
    }
    // Reached only by a value outside the enum.
    return {};
}

std::string choice_label(std::uint32_t height, std::string_view ext, const std::optional<std::string>& codec,
                         std::optional<std::uint32_t> fps, const std::optional<std::string>& range) {
    std::vector<std::string> parts{std::to_string(height) + "p"};
    // The container goes unnamed for an mp4 with a known codec: "1080p · H.264 · 60 fps".
    // Otherwise it is shown, as in "720p · WEBM · VP9" or, with no codec, "720p · MP4".
    if (!(codec && i18n::equals_ignoring_ascii_case(ext, "mp4"))) parts.push_back(i18n::ascii_upper(ext));
    if (codec) parts.push_back(*codec);
    if (fps) parts.push_back(std::to_string(*fps) + " fps");
    if (range) parts.push_back(*range);
    std::string label;
    for (const auto& part : parts) {
        if (part.empty()) continue;
        if (!label.empty()) label += " \u00b7 ";
        label += part;
    }
    return label;
}

// Soundless 1080 beside 720 with sound gives true. If the tallest height also comes with sound the
// answer is false, as it is when no picture has a height.
bool best_needs_merge(const VideoDetails& video) {
    std::optional<std::uint32_t> tallest;
    std::optional<std::uint32_t> tallest_with_sound;
    for (const auto& f : video.formats) {
        if (!f.has_video || !f.height) continue;
        tallest = std::max(tallest.value_or(0), *f.height);
        if (f.has_audio) tallest_with_sound = std::max(tallest_with_sound.value_or(0), *f.height);
    }
    if (!tallest) return false;
    return !tallest_with_sound || *tallest > *tallest_with_sound;
}

// Goes by the container of the file made, so a merged choice, whose ext is "mp4", qualifies.
bool can_embed_subtitles(const QualityChoice& choice) {
    const std::string ext = i18n::ascii_lower(choice.ext);
    return ext == "mp4" || ext == "mkv" || ext == "mov" || ext == "m4v";
}

std::vector<SubtitleLanguage> subtitle_languages(const VideoDetails& video, std::string_view user_language) {
    std::vector<SubtitleLanguage> languages;
    for (const auto& entry : video.subtitles) languages.push_back({entry.code, entry.name, false});
    // Automatic captions can be many, so they are limited to the user's language, English and the
    // video's own, compared without region, plus codes containing "-orig".
    std::set<std::string> bases{base_language(user_language), "en"};
    if (video.language) bases.insert(base_language(*video.language));
    for (const auto& entry : video.automatic_captions) {
        // Uploaded subtitles win over automatic ones only on the exact code: uploaded "en" does
        // not hide automatic "en-US".
        const bool uploaded = std::ranges::any_of(video.subtitles, [&](const SubtitleEntry& s) { return s.code == entry.code; });
        if (uploaded) continue;
        const bool offered = entry.code.find("-orig") != std::string::npos || bases.contains(base_language(entry.code));
        if (offered) languages.push_back({entry.code, entry.name, true});
    }
    return languages;
}

}  // namespace harvel::tools
