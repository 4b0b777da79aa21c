#include "tools/find_tool.h"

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
    return found && !is_system_setting(*found);
}

}  // namespace harvel::tools
