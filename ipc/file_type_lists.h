#pragma once
// The file types that start downloading without asking, as the list loader
// and the browser host both keep them current: a stored list that is one of
// the lists earlier versions shipped (read as a set of words, letter case
// aside) is the user's untouched default, and becomes today's.

#include <optional>
#include <string>
#include <string_view>

namespace harvel::ipc {

// `current_default` when `stored` equals a former default list, else none.
std::optional<std::string> upgrade_default_types(std::string_view stored, std::string_view current_default);

}  // namespace harvel::ipc
