#pragma once
// Choosing the theme by name: the name the window starts with (the setting,
// or QRV_THEME when it is set), and applying a name, which always leaves a
// published theme: the classic look stands in for one that can't be read.
// Runs on the window thread; the caller then restyles its ImGui contexts.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::ui::theme {

// QRV_THEME (read once) when set and not empty, else the setting.
std::string env_theme(std::string_view setting);
// The same with the variable's value given: the rule itself.
std::string env_theme(std::string_view setting, std::optional<std::string_view> variable);

// Builds and publishes the theme of `name`; its problems, in order (the
// log has each too).
std::vector<std::string> apply(std::string_view name);

// The name last given to apply.
std::string current_name();

}  // namespace harvel::ui::theme
