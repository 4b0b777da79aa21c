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
    // Inherited variables the child must not see (names as written).
    std::vector<std::string> removed{};
    // Standard input a pipe the caller writes (ToolChild::take_input)
    // instead of /dev/null.
    bool input_pipe = false;

    // Whether the command sets the variable itself; names compare without
    // ASCII case, as the programs' own platforms may read them.
    bool sets(std::string_view name) const;
    void set(std::string name, std::string value);
    // For variables this system reads in both cases, such as the proxy
    // ones: only a variable of exactly this name is replaced.
    void set_exactly(std::string name, std::string value);
    void remove(std::string name);
};

}  // namespace harvel::tools
