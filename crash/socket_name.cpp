#include "crash/socket_name.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace harvel::crash {
namespace {

constexpr mode_t private_folder_mode = 0700;

std::filesystem::path socket_folder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') return std::filesystem::path(runtime) / "harvel";
    std::error_code error;
    std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    if (error) temp = "/tmp";
    return temp / ("harvel-" + std::to_string(::geteuid()));
}

}  // namespace

std::expected<std::filesystem::path, std::string> crash_socket_name(std::uint32_t pid) {
    const std::filesystem::path folder = socket_folder();
    if (::mkdir(folder.c_str(), private_folder_mode) != 0 && errno != EEXIST) {
        return std::unexpected("cannot make " + folder.string() + ": " + std::strerror(errno));
    }
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::geteuid() || (status.st_mode & 07777) != private_folder_mode) {
        return std::unexpected(folder.string() + " is not a private folder of this user");
    }
    return folder / ("qrv-crash-" + std::to_string(pid) + ".sock");
}

}  // namespace harvel::crash
