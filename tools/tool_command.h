#pragma once
// An outside program's command before it starts: its argument vector (never
// a shell line), its own working folder and the variables it sets over the
// environment it inherits.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace harvel::tools {

struct ToolCommand {
    std::vector<std::string> arguments;  // the program first
    std::optional<std::filesystem::path> working_folder;
    std::vector<std::pair<std::string, std::string>> environment;

    // Whether the command sets the variable itself; names compare without
    // ASCII case, as the programs' own platforms may read them.
    bool sets(std::string_view name) const;
    void set(std::string name, std::string value);
};

}  // namespace harvel::tools
