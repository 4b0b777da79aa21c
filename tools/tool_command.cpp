/*
 * Edits the two lists that say how a child's environment differs from the inherited one: variables
 * to set and names to take away. A name is kept once in the removal list.
 */
#include "tools/tool_command.h"

#include <algorithm>

#include "i18n/text_pieces.h"

namespace harvel::tools {
namespace {

bool same_name(std::string_view a, std::string_view b) { return i18n::equals_ignoring_ascii_case(a, b); }

}  // namespace

bool ToolCommand::sets(std::string_view name) const {
    return std::ranges::any_of(environment, [&](const auto& variable) { return same_name(variable.first, name); });
}

// A match keeps its spelling: with `Path` present, setting `PATH` changes the value of `Path` and
// adds nothing.
void ToolCommand::set(std::string name, std::string value) {
    for (auto& variable : environment) {
        if (same_name(variable.first, name)) {
            variable.second = std::move(value);
            return;
        }
    }
    environment.emplace_back(std::move(name), std::move(value));
}

void ToolCommand::set_exactly(std::string name, std::string value) {
    // Takes back an earlier remove() of this name, which would otherwise stay in both lists.
    std::erase(removed, name);
    for (auto& variable : environment) {
        if (variable.first == name) {
            variable.second = std::move(value);
            return;
        }
    }
    environment.emplace_back(std::move(name), std::move(value));
}

void ToolCommand::remove(std::string name) {
    std::erase_if(environment, [&](const auto& variable) { return variable.first == name; });
    if (std::ranges::find(removed, name) == removed.end()) removed.push_back(std::move(name));
}

}  // namespace harvel::tools
