#pragma once
// Where a download goes: the folder joined with a sanitised name, moved to
// a numbered name ("report (1).pdf") when the plain one is taken. Taken
// means a file is there, something is where its part file or its sidecar
// would go, or a download of this process has claimed the path.
//
// Every function here sanitises the name first, so whatever a server or a
// link says ("../../x", "/etc/passwd", "a/b"), the result is a file directly
// inside `folder`.

#include <filesystem>
#include <string_view>

namespace harvel::engine {

// The folder joined with the fitted name; nothing is looked up.
std::filesystem::path destination_in(const std::filesystem::path& folder, std::string_view name);

// The fitted name, numbered until free.
std::filesystem::path free_destination(const std::filesystem::path& folder, std::string_view name);

// The name as it is (sanitised but not fitted), numbered until free.
std::filesystem::path free_numbered_destination(const std::filesystem::path& folder,
                                                std::string_view name);

// For a download that may overwrite: an existing file is accepted, a folder,
// a download in progress or a claimed path is not.
std::filesystem::path replaceable_destination(const std::filesystem::path& folder,
                                              std::string_view name);

// The engine core's names for the two searches above.
inline std::filesystem::path free_name_in(const std::filesystem::path& folder,
                                          std::string_view name) {
    return free_numbered_destination(folder, name);
}
inline std::filesystem::path replace_name_in(const std::filesystem::path& folder,
                                             std::string_view name) {
    return replaceable_destination(folder, name);
}

}  // namespace harvel::engine
