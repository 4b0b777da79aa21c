/*
 * Prepares the variables a tool's process starts with, in two steps. prepare_tool_environment
 * writes a filtered PATH and the temporary folder into the command; child_environment then lays
 * the command's variables over the inherited ones. The second only reads the command, so the first
 * has to run before it to have an effect.
 */
#include "tools/proc/tool_environment.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "tools/work_folder.h"


namespace harvel::tools {
namespace {

// stat follows links, so a link to a folder counts. An empty entry, which PATH lookup takes as the
// current folder, is refused.
bool is_folder(const std::string& path) {
    struct stat facts {};
    return !path.empty() && ::stat(path.c_str(), &facts) == 0 && S_ISDIR(facts.st_mode);
}

// A text without "=" is all name: find gives npos, and substr then keeps everything.
std::string_view name_of(std::string_view variable) { return variable.substr(0, variable.find('=')); }

}  // namespace

// With /usr/bin and /bin present and /gone missing, "/usr/bin::/gone:/bin" becomes
// "/usr/bin:/bin". The result is empty when no entry is a folder.
std::string clean_path_list(std::string_view path) {
    std::string kept;
    while (true) {
        const auto colon = path.find(':');
        const std::string entry(path.substr(0, colon));
        if (is_folder(entry)) {
            if (!kept.empty()) kept += ':';
            kept += entry;
        }
        if (colon == std::string_view::npos) break;
        path.remove_prefix(colon + 1);
    }
    return kept;
}

std::optional<std::filesystem::path> tool_temp_folder() {
    work_folder();  // chooses once and removes the folder at a normal end
    return work_folder_choice().folder;
}

void prepare_tool_environment(ToolCommand& command) {
    std::optional<std::string> base;
    const auto own = std::ranges::find_if(command.environment, [](const auto& v) { return v.first == "PATH"; });
    if (own != command.environment.end()) {
        base = own->second;
    } else if (const char* ours = std::getenv("PATH")) {
        base = ours;
    }
    // A PATH set nowhere stays unset, but one with no usable entry is still set, to an empty text.
    if (base) command.set("PATH", clean_path_list(*base));
    set_temp_variables(command, tool_temp_folder());
}

std::vector<std::string> child_environment(const ToolCommand& command, const std::vector<std::string>& inherited) {
    std::vector<std::string> result;
    result.reserve(inherited.size() + command.environment.size());
    // Names that the command sets or removes are left out here, so each of its own variables,
    // added below, has no inherited twin.
    for (const std::string& variable : inherited) {
        const std::string_view name = name_of(variable);
        const bool replaced =
            std::ranges::any_of(command.environment, [&](const auto& own) { return own.first == name; }) ||
            std::ranges::find(command.removed, name) != command.removed.end();
        if (!replaced) result.push_back(variable);
    }
    for (const auto& [name, value] : command.environment) result.push_back(name + "=" + value);
    return result;
}

}  // namespace harvel::tools
