/*
 * Asks gallery-dl whether it can read an address, first through its site extractors and then
 * through its generic one. Each question is a separate run with its own time limit, so an unknown
 * page can block the caller for about twice that limit, or 60 seconds.
 */
#include "tools/gallery/gallery_probe.h"

#include "tools/gallery/gallery_pages.h"
#include "tools/proc/run_tool.h"
#include "tools/proc/tool_commands.h"

namespace harvel::tools {

std::expected<bool, ProcError> gallery_dl_supports(const Installed& program, std::string_view address,
                                                   const ToolNetworkSettings& network) {
    auto command = gallery_dl_base_command(program, {"--extractor-info"}, address, network);
    if (!command) return std::unexpected(std::move(command.error()));
    auto run = run_tool(std::move(*command), "gallery-dl", gallery_probe_limit);
    if (run) return true;
    // Only these two messages mean no. A timeout or a failed start stays an error, so that a
    // broken run isn't taken for an unsupported address.
    if (const auto* failed = std::get_if<ProcError::Failed>(&run.error().what)) {
        if (failed->message.find("Unsupported URL") != std::string::npos ||
            failed->message.find("No suitable extractor found") != std::string::npos) {
            return false;
        }
    }
    return std::unexpected(std::move(run.error()));
}

std::expected<std::optional<std::string>, ProcError> gallery_dl_address(const Installed& program,
                                                                        std::string_view address,
                                                                        const ToolNetworkSettings& network) {
    auto known = gallery_dl_supports(program, address, network);
    if (!known) return std::unexpected(std::move(known.error()));
    if (*known) return std::string(address);
    // An address that already has the prefix was refused with it, and the generic extractor is
    // tried only for web pages.
    if (address.starts_with(generic_gallery_prefix) ||
        !(address.starts_with("http://") || address.starts_with("https://")))
        return std::nullopt;
    // The generic extractor takes any address: only a page it finds a
    // picture on counts, so a page of nothing is still refused.
    const std::string generic = std::string(generic_gallery_prefix) + std::string(address);
    auto command = gallery_dl_base_command(program, {"--get-urls", "--range", "1"}, generic, network);
    if (!command) return std::unexpected(std::move(command.error()));
    auto listed = run_tool(std::move(*command), "gallery-dl", gallery_probe_limit);
    // One address in the output is proof enough, which is why the range stops at the first file. A
    // failed run here counts as no picture, not as an error.
    if (listed && listed->stdout_bytes.find("://") != std::string::npos) return generic;
    return std::nullopt;
}

}  // namespace harvel::tools
