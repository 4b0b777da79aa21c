#include "app/moves/volume_sets.h"

#include <glib.h>

#include <string>

namespace harvel::app::extractq {
namespace {

std::string unicode_lower(std::string_view text) {
    gchar* lowered = g_utf8_strdown(text.data(), static_cast<gssize>(text.size()));
    std::string result(lowered != nullptr ? lowered : "");
    g_free(lowered);
    return result;
}

}  // namespace

std::optional<std::pair<std::uint32_t, model::Item>> same_set_volume(std::string_view set_name, VolumeStyle style,
                                                                     const model::Item& download) {
    const auto volume = parse_volume_name(download.file_name);
    if (!volume || volume->style != style) return std::nullopt;
    if (unicode_lower(volume->base) != unicode_lower(set_name)) return std::nullopt;
    return std::pair{volume->number, download};
}

std::vector<std::filesystem::path> existing_paths(const std::vector<std::filesystem::path>& paths) {
    std::vector<std::filesystem::path> kept;
    for (const auto& path : paths) {
        std::error_code error;
        if (std::filesystem::exists(std::filesystem::status(path, error))) kept.push_back(path);
    }
    return kept;
}

}  // namespace harvel::app::extractq
