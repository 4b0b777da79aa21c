#pragma once
// The one per-user data folder every program of the system finds the same
// way: QRV_DATA_DIR, else a writable "data" folder beside the program (a
// portable copy), else $XDG_DATA_HOME/harvel or ~/.local/share/harvel.
// Each answer is found once per process and then only copied; resolving
// never creates the folder.

#include <filesystem>
#include <optional>
#include <string_view>

namespace harvel::ipc {

// The override when one was set, else the resolved folder (found on the
// first call); none when neither gives a folder.
std::optional<std::filesystem::path> data_dir();

// Fixes the folder for this process, made absolute; only the first call
// counts. It wins over a resolution made before it.
void set_data_dir(const std::filesystem::path& folder);

// The "data" folder beside the program when it passes the write test.
std::optional<std::filesystem::path> portable_data_dir();

// The data folder joined with "ipc.json".
std::optional<std::filesystem::path> endpoint_path();

// Against the current folder, lexically (links are not resolved); an empty
// path stays empty, and a path that cannot be made absolute stays as given.
std::filesystem::path make_absolute(const std::filesystem::path& path);

// ---- The steps of the resolution, each usable on its own.

// True for a program the system installed (under /usr, /usr/local included,
// or /opt), which is never a portable copy: a "data" folder that happens to
// lie beside it there is not the user's.
bool installed_by_the_system(const std::filesystem::path& program);

// "data" beside `program`, when it is a folder in which a file can be
// created and removed, and the program is not one the system installed.
std::optional<std::filesystem::path> portable_folder_beside(const std::filesystem::path& program);

// $XDG_DATA_HOME when absolute, else ~/.local/share (HOME when absolute,
// else the user's home from the password database).
std::optional<std::filesystem::path> user_data_home(std::optional<std::string_view> xdg_data_home,
                                                    std::optional<std::string_view> home);

// `base`/harvel, after moving a former `base`/tavren there when only that
// one exists (never over anything); a failed move is ignored.
std::filesystem::path user_folder_in(const std::filesystem::path& base);

}  // namespace harvel::ipc
