// The candidates for "beside itself": argv[0] when it names a folder, then
// the launcher's real path from /proc/self/exe.

#include "launcher/app_program.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

namespace harvel::launcher {
namespace {

std::optional<std::filesystem::path> resolved_own_path() {
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) return std::nullopt;
    return std::filesystem::path(std::string(buffer, static_cast<std::size_t>(length)));
}

bool is_file(const std::filesystem::path& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

std::vector<std::filesystem::path> launcher_paths(const char* argv0) {
    std::vector<std::filesystem::path> paths;
    // Without a slash, the shell found the launcher on PATH: argv[0] names
    // no folder.
    if (argv0 != nullptr && std::string_view(argv0).find('/') != std::string_view::npos) {
        paths.emplace_back(argv0);
    }
    if (auto own = resolved_own_path()) paths.push_back(std::move(*own));
    return paths;
}

std::optional<std::filesystem::path> find_app_program(
    std::span<const std::filesystem::path> candidates) {
    for (const char* name : {console_file_name, app_file_name}) {
        for (const std::filesystem::path& candidate : candidates) {
            const std::filesystem::path program = candidate.parent_path() / name;
            if (is_file(program)) return program;
        }
    }
    return std::nullopt;
}

}  // namespace harvel::launcher
