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

}  // namespace harvel::tools
