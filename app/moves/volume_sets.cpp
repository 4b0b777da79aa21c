/*
 * Matches a download to an archive set through its parsed file name, and thins a list of paths to
 * those still present. The two functions are independent, and neither changes its input.
 */
#include "app/moves/volume_sets.h"

#include <string>

#include "i18n/text_case.h"

namespace harvel::app::extractq {

std::optional<std::pair<std::uint32_t, model::Item>> same_set_volume(std::string_view set_name, extract::VolumeStyle style,
                                                                     const model::Item& download) {
    const auto volume = extract::parse_volume_name(download.file_name);
    if (!volume || volume->style != style) return std::nullopt;
    if (i18n::unicode_lower(volume->base) != i18n::unicode_lower(set_name)) return std::nullopt;
    return std::pair{volume->number, download};
}

std::vector<std::filesystem::path> existing_paths(const std::vector<std::filesystem::path>& paths) {
    std::vector<std::filesystem::path> kept;
    for (const auto& path : paths) {
        std::error_code error;
        // The error argument keeps a failed lookup from throwing. A link whose target is gone
        // counts as absent and is dropped.
        if (std::filesystem::exists(std::filesystem::status(path, error))) kept.push_back(path);
    }
    return kept;
}

}  // namespace harvel::app::extractq
