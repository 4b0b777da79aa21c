#pragma once
// A translated text with one named placeholder filled in, until the text
// lookup has a formatter of its own.

#include <string>
#include <string_view>

namespace harvel::ipc::detail {

// tr(english) with "{name}" replaced by `value`.
std::string tr_with(std::string_view english, std::string_view name, std::string_view value);

}  // namespace harvel::ipc::detail
