/*
 * Builds the playlist's quality list in one fixed order, with labels in the language set at the
 * time of the call. Callers remember a position, not an entry, so the order is part of the
 * contract and what needs ffmpeg goes to the end. A remembered position is turned back into an
 * entry by clamping it to the list.
 */
#include "app/media/texts/quality_presets.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "i18n/bidi.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"

namespace harvel::app::media {
namespace {

constexpr std::array<std::uint32_t, 6> preset_heights_offered{2160, 1440, 1080, 720, 480, 360};
constexpr std::array<std::uint32_t, 4> preset_mp3_rates{320, 256, 192, 128};

std::string preset_height_selector(std::uint32_t height, bool full) {
    const std::string h = std::to_string(height);
    if (!full) return "b[height<=" + h + "]";
    // A slash separates fallbacks: for 1080, the best picture up to 1080 joined with the best
    // sound, else one file holding both under the same limit.
    return "bv*[height<=" + h + "]+ba/b[height<=" + h + "]";
}

// The extension is kept as a view, so it must outlive the preset; the callers pass literals.
QualityPreset conversion_preset(std::string_view type, std::string selector,
                                std::string_view extension) {
    return {.label = i18n::format_named(i18n::tr("Audio only {type}"), {{"type", i18n::isolate_ltr(type)}}),
            .selector = std::move(selector),
            .extension = extension,
            .audio_label = true};
}

}  // namespace

std::vector<QualityPreset> quality_presets(bool full) {
    std::vector<QualityPreset> presets;
    presets.push_back({.label = i18n::tr("Best quality"),
                       .selector = full ? "bv*+ba/b" : "b",
                       .extension = "mp4"});
    for (const std::uint32_t height : preset_heights_offered) {
        const std::string digits = std::to_string(height);
        presets.push_back(
            {.label = i18n::format_named(i18n::tr("Up to {height}p"), {{"height", digits}}),
             .selector = preset_height_selector(height, full),
             .extension = "mp4"});
    }
    presets.push_back(
        {.label = i18n::tr("Audio only, original"), .selector = "ba", .extension = "m4a"});
    // Stopping here leaves eight entries, at the same positions as in the full list.
    if (!full) return presets;
    presets.push_back(conversion_preset("MP3 VBR", "mp3:0", "mp3"));
    for (const std::uint32_t rate : preset_mp3_rates) {
        const std::string digits = std::to_string(rate);
        presets.push_back(conversion_preset("MP3 " + digits + " kbps", "mp3:" + digits, "mp3"));
    }
    presets.push_back(conversion_preset("OPUS", "opus:", "opus"));
    presets.push_back(conversion_preset("FLAC", "flac:", "flac"));
    return presets;
}

const QualityPreset& preset_at(const std::vector<QualityPreset>& presets, std::size_t index) {
    // With eight entries, index 12 becomes 7. On an empty list the subtraction would wrap round
    // and limit nothing.
    return presets[std::min(index, presets.size() - 1)];
}

}  // namespace harvel::app::media
