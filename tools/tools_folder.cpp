/*
 * Names the tools and joins their folder paths; the joins neither create a folder nor check that
 * it exists.
 */
#include "tools/tools_folder.h"

#include "ipc/data_dir.h"

namespace harvel::tools {

std::string_view tool_name(Tool tool) {
    switch (tool) {
        case Tool::YtDlp: return "yt-dlp";
        case Tool::Ffmpeg: return "ffmpeg";
        case Tool::GalleryDl: return "gallery-dl";
    }
    // Reached just by a value outside the enum; the cases above cover its three names.
    return "yt-dlp";
}

std::optional<std::filesystem::path> tools_folder() {
    auto data = ipc::data_dir();
    if (!data) return std::nullopt;
    return *data / "tools";
}

std::filesystem::path tool_folder(const std::filesystem::path& tools, Tool tool) {
    return tools / std::filesystem::path(tool_name(tool));
}

}  // namespace harvel::tools
