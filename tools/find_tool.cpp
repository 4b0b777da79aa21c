/*
 * Decides which copy of each tool runs by trying the sources in a fixed order and returning the
 * first hit: the chosen program, the own copy, then the system search. An empty result means that
 * none of them had the tool. Only gallery-dl adds a version condition to the chosen program.
 */
#include "tools/find_tool.h"

#include "tools/choose_program.h"
#include "tools/gallery/gallery_versions.h"
#include "tools/own_copy.h"
#include "tools/proc/tool_search.h"
#include "tools/programs.h"

namespace harvel::tools {

std::optional<Installed> find_ytdlp(const std::filesystem::path& tools) {
    if (auto chosen = installed_program(tools, Tool::YtDlp)) return chosen;
    if (auto own = installed_ytdlp(tools)) return own;
    return find_on_path(tool_name(Tool::YtDlp));
}

bool has_non_system_ytdlp(const std::filesystem::path& tools) {
    const auto found = find_ytdlp(tools);
    // Finding nothing gives false as well, so true means that there is a copy to update.
    return found && !is_system_setting(*found);
}

std::optional<Installed> find_ffmpeg(const std::filesystem::path& tools) {
    if (auto chosen = installed_program(tools, Tool::Ffmpeg)) return chosen;
    if (auto own = installed_ffmpeg(tools)) return own;
    return find_on_path(tool_name(Tool::Ffmpeg));
}

std::optional<Installed> find_gallery_dl(const std::filesystem::path& tools) {
    // A chosen gallery-dl below the floor is treated as if none were chosen, and the search goes
    // on to the other copies.
    if (auto chosen = installed_program(tools, Tool::GalleryDl); chosen && !gallery_dl_below_floor(chosen->version))
        return chosen;
    if (auto own = installed_gallery_dl(tools)) return own;
    return find_on_path(tool_name(Tool::GalleryDl));
}

// Uses the same floor test as find_gallery_dl with the opposite outcome, so a chosen gallery-dl is
// either run there or reported here. The two conditions must change together.
std::optional<Installed> outdated_gallery_dl(const std::filesystem::path& tools) {
    auto chosen = installed_program(tools, Tool::GalleryDl);
    if (chosen && gallery_dl_below_floor(chosen->version)) return chosen;
    return std::nullopt;
}

}  // namespace harvel::tools
