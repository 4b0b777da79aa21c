// The resolution's steps: the write test of a portable "data" folder, the
// home from the password database, the move of a former "tavren" folder.

#include "ipc/data_dir.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <iterator>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <vector>

namespace harvel::ipc {

namespace fs = std::filesystem;

namespace {

constexpr const char* data_dir_variable = "QRV_DATA_DIR";
constexpr std::string_view portable_folder_name = "data";
constexpr std::string_view write_probe_name = ".write-test";
constexpr std::string_view folder_name = "harvel";
constexpr std::string_view former_folder_name = "tavren";
constexpr std::string_view endpoint_file_name = "ipc.json";
// Room for the strings of one password record. getpwuid_r fails with ERANGE when they don't fit,
// and that failure counts as having no home there.
constexpr std::size_t password_entry_buffer = 16384;

// A variable that is set but empty gives an empty view, not none. The view points into the process
// environment, so it must be used before anything changes that variable.
std::optional<std::string_view> environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string_view(value);
}

// "/srv/data" passes; "srv/data", an empty value and none do not. The empty test has to come
// before front(), which needs at least one character.
std::optional<fs::path> absolute_path_in(std::optional<std::string_view> value) {
    if (!value || value->empty() || value->front() != '/') return std::nullopt;
    return fs::path(*value);
}

// The strings of `entry` lie in `buffer`, so the home is copied into a path before the buffer goes
// away.
std::optional<fs::path> home_from_password_database() {
    std::vector<char> buffer(password_entry_buffer);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
        return std::nullopt;
    }
    return absolute_path_in(found->pw_dir ? std::optional<std::string_view>(found->pw_dir) : std::nullopt);
}

// lstat looks at the link itself, so even a dangling link counts as existing and keeps the former
// folder from being moved onto its name.
bool path_exists(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

std::optional<fs::path> program_path() {
    std::error_code error;
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    return program;
}

// The first source that answers wins. A relative value in the variable is completed against the
// current folder, while relative XDG_DATA_HOME and HOME values are passed over. The former folder
// is looked for only on the last road.
std::optional<fs::path> resolve_data_dir() {
    if (auto given = environment(data_dir_variable)) return make_absolute(fs::path(*given));
    if (auto portable = portable_data_dir()) return portable;
    auto base = user_data_home(environment("XDG_DATA_HOME"), environment("HOME"));
    if (!base) return std::nullopt;
    return user_folder_in(*base);
}

// The override is written once, before the flag is raised; readers that see
// the flag read a value that never changes again.
std::once_flag override_once;
std::atomic<bool> override_set{false};
fs::path override_folder;

}  // namespace

fs::path make_absolute(const fs::path& path) {
    if (path.empty()) return path;
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error) return path;
    return absolute.lexically_normal();
}

// Normalised first, so "/home/../usr/bin/harvel" counts as well. The parts are then "/", "usr",
// "bin" and so on: the second decides, and something must follow it, so "/opt" alone gives false.
bool installed_by_the_system(const fs::path& program) {
    const fs::path normal = program.lexically_normal();
    auto part = normal.begin();
    if (part == normal.end() || *part != "/") return false;
    ++part;
    return part != normal.end() && (*part == "usr" || *part == "opt") && std::next(part) != normal.end();
}

std::optional<fs::path> portable_folder_beside(const fs::path& program) {
    if (installed_by_the_system(program)) return std::nullopt;
    const fs::path folder = program.parent_path();
    if (folder.empty()) return std::nullopt;
    fs::path data = folder / portable_folder_name;
    std::error_code error;
    if (!fs::is_directory(data, error)) return std::nullopt;
    const fs::path probe = data / write_probe_name;
    // Creating a file really tests the folder, read-only mounts included. Without O_EXCL a probe
    // left by an interrupted run doesn't fail the test, and O_NOFOLLOW keeps a link of that name
    // from having its target emptied.
    const int handle = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (handle < 0) return std::nullopt;
    ::close(handle);
    ::unlink(probe.c_str());
    return data;
}

std::optional<fs::path> user_data_home(std::optional<std::string_view> xdg_data_home,
                                       std::optional<std::string_view> home) {
    if (auto xdg = absolute_path_in(xdg_data_home)) return xdg;
    auto folder = absolute_path_in(home);
    if (!folder) folder = home_from_password_database();
    if (!folder) return std::nullopt;
    return *folder / ".local" / "share";
}

fs::path user_folder_in(const fs::path& base) {
    fs::path folder = base / folder_name;
    const fs::path former = base / former_folder_name;
    std::error_code error;
    // Another process may make the new folder between this test and the rename; RENAME_NOREPLACE
    // then makes the rename fail instead of replacing it. The new name is returned either way.
    if (!path_exists(folder) && fs::is_directory(former, error)) {
        (void)::renameat2(AT_FDCWD, former.c_str(), AT_FDCWD, folder.c_str(), RENAME_NOREPLACE);
    }
    return folder;
}

std::optional<fs::path> portable_data_dir() {
    // Initialised once even with several threads calling, so the probe file is written at most
    // once per process through this function.
    static const std::optional<fs::path> portable = []() -> std::optional<fs::path> {
        auto program = program_path();
        if (!program) return std::nullopt;
        return portable_folder_beside(*program);
    }();
    return portable;
}

void set_data_dir(const fs::path& folder) {
    std::call_once(override_once, [&] {
        override_folder = make_absolute(folder);
        // The release store pairs with the acquire load in data_dir: a thread that sees true also
        // sees the finished path. Raising the flag before the assignment would let it read a path
        // still being written.
        override_set.store(true, std::memory_order_release);
    });
}

std::optional<fs::path> data_dir() {
    // Tested on each call, ahead of the cached result, so an override set late still wins. Without
    // one the first result stays, none included, whatever the environment becomes later.
    if (override_set.load(std::memory_order_acquire)) return override_folder;
    static const std::optional<fs::path> resolved = resolve_data_dir();
    return resolved;
}

std::optional<fs::path> endpoint_path() {
    auto folder = data_dir();
    if (!folder) return std::nullopt;
    return *folder / endpoint_file_name;
}

}  // namespace harvel::ipc
