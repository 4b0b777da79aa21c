/*
 * Runs the probe, the version floor for gallery-dl and the save in that order, and returns the
 * error of the first step that fails.
 */
#include "tools/choose_program.h"

#include "tools/gallery/gallery_versions.h"
#include "tools/proc/version_probe.h"
#include "tools/programs.h"

namespace harvel::tools {

std::expected<Installed, InstallError> set_program(const std::filesystem::path& tools, Tool tool,
                                                   const std::filesystem::path& program) {
    auto probed = probe_tool_version(tool, program);
    if (!probed) return std::unexpected(probed.error());
    if (tool == Tool::GalleryDl && gallery_dl_below_floor(probed->version)) {
        return std::unexpected(InstallError{InstallError::TooOld{
            std::string(tool_name(tool)), probed->version, std::string(gallery_dl_floor)}});
    }
    const Installed chosen = *probed;
    // The change assigns this tool's entry alone and leaves the other tools' entries as they were;
    // a failed save is returned as an error although the probe succeeded.
    auto saved = change_programs(tools, [tool, &chosen](Programs& programs) { programs.entry(tool) = chosen; });
    if (!saved) return std::unexpected(saved.error());
    return probed;
}

}  // namespace harvel::tools
