#pragma once
// The last guard of every destination path: no name, whatever it holds, is
// joined to a folder in a way that steps out of it.

#include <filesystem>
#include <string_view>

namespace harvel::engine::detail {

// folder/name, where name is one plain component. Anything else ("", ".",
// "..", a '/' or a NUL inside) would leave the folder or name it, so it is
// replaced by the fallback name; sanitised names never get here.
std::filesystem::path join_inside(const std::filesystem::path& folder, std::string_view name);

}  // namespace harvel::engine::detail
