#include "tools/proc/ytdlp_lookup.h"

#include "tools/proc/run_tool.h"
#include "tools/video/info_extensions.h"

namespace harvel::tools {

std::expected<Lookup, ProcError> run_ytdlp_lookup(const std::filesystem::path& program, const ArgumentList& arguments,
                                                  std::string_view address, std::chrono::milliseconds limit,
                                                  const ToolSettings& settings) {
    auto command = ytdlp_base_args(program, arguments, {}, address, settings);
    if (!command) return std::unexpected(std::move(command.error()));
    auto ran = run_tool(std::move(*command), "yt-dlp", limit);
    if (!ran) return std::unexpected(std::move(ran.error()));
    return Lookup{.output = fix_info_extensions(ran->stdout_bytes), .messages = std::move(ran->warnings)};
}

}  // namespace harvel::tools
