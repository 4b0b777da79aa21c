#include "tools/tool_command.h"

#include <algorithm>

namespace harvel::tools {
namespace {

bool same_name(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

bool ToolCommand::sets(std::string_view name) const {
    return std::ranges::any_of(environment, [&](const auto& variable) { return same_name(variable.first, name); });
}

void ToolCommand::set(std::string name, std::string value) {
    for (auto& variable : environment) {
        if (same_name(variable.first, name)) {
            variable.second = std::move(value);
            return;
        }
    }
    environment.emplace_back(std::move(name), std::move(value));
}

}  // namespace harvel::tools
