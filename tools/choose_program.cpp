#include "tools/choose_program.h"

#include "tools/proc/version_probe.h"
#include "tools/programs.h"
#include "tools/versions.h"

namespace harvel::tools {

bool gallery_dl_too_old(std::string_view version) {
    if (version_numbers(version).empty()) return false;
    return is_newer_version(oldest_gallery_dl, version);
}

std::expected<Installed, InstallError> set_program(const std::filesystem::path& tools, Tool tool,
                                                   const std::filesystem::path& program) {
    auto probed = probe_tool_version(tool, program);
    if (!probed) return std::unexpected(probed.error());
    if (tool == Tool::GalleryDl && gallery_dl_too_old(probed->version)) {
        return std::unexpected(InstallError{InstallError::TooOld{
            std::string(tool_name(tool)), probed->version, std::string(oldest_gallery_dl)}});
    }
    Programs programs = Programs::load(tools);
    programs.entry(tool) = *probed;
    if (auto saved = programs.save(tools); !saved) return std::unexpected(saved.error());
    return probed;
}

}  // namespace harvel::tools
