#pragma once
// The eight built-in theme texts (every one but the classic look), in list
// order, each with its id. They are also examples of theme files for users.

#include <span>
#include <string_view>
#include <utility>

namespace harvel::ui::theme {

std::span<const std::pair<std::string_view, std::string_view>, 8> builtin_texts();

}  // namespace harvel::ui::theme
