#include "tools/gallery/gallery_probe.h"

#include "tools/proc/run_tool.h"
#include "tools/proc/tool_commands.h"

namespace harvel::tools {

std::expected<bool, ProcError> gallery_dl_supports(const Installed& program, std::string_view address,
                                                   const ToolNetworkSettings& network) {
    auto command = gallery_dl_base_command(program, {"--extractor-info"}, address, network);
    if (!command) return std::unexpected(std::move(command.error()));
    auto run = run_tool(std::move(*command), "gallery-dl", gallery_probe_limit);
    if (run) return true;
    if (const auto* failed = std::get_if<ProcError::Failed>(&run.error().what)) {
        if (failed->message.find("Unsupported URL") != std::string::npos ||
            failed->message.find("No suitable extractor found") != std::string::npos) {
            return false;
        }
    }
    return std::unexpected(std::move(run.error()));
}

}  // namespace harvel::tools
