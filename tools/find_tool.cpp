#include "tools/find_tool.h"

#include "tools/own_copy.h"
#include "tools/programs.h"

namespace harvel::tools {

// The system step of the search comes with the tool runner, which owns the
// per-user program folders; until then it finds nothing.
std::optional<Installed> find_on_system(std::string_view) { return std::nullopt; }

std::optional<Installed> find_ytdlp(const std::filesystem::path& tools) {
    if (auto chosen = installed_program(tools, Tool::YtDlp)) return chosen;
    if (auto own = installed_ytdlp(tools)) return own;
    return find_on_system(tool_name(Tool::YtDlp));
}

}  // namespace harvel::tools
