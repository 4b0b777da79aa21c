#pragma once
// Where the tools' programs are looked for on this system, after the
// user's choice and the program's own copy: PATH's absolute folders, then
// the folders where per-user installers put programs. Every hit is a
// regular file this user may execute (platform/programs/program_search.h).

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "tools/installed.h"

namespace harvel::tools {

// The node version folders under `home`: ".nvm/versions/node/*/bin",
// sorted by path (each component by its bytes) and reversed.
std::vector<std::filesystem::path> node_version_folders(const std::optional<std::filesystem::path>& home);

// ~/.local/bin, ~/.deno/bin, ~/.bun/bin, ~/.cargo/bin (when HOME is set),
// /usr/local/bin, /snap/bin, then the node version folders; not checked for
// existence.
std::vector<std::filesystem::path> extra_search_dirs();

// $HOME, when set and not empty.
std::optional<std::filesystem::path> home_folder();

std::optional<std::filesystem::path> find_in_dirs(const std::vector<std::filesystem::path>& folders,
                                                  std::string_view program);

// {"system", the program file} for "yt-dlp", "ffmpeg" or "gallery-dl".
std::optional<Installed> find_on_path(std::string_view program);

}  // namespace harvel::tools
