/*
 * Picks a socket path for a process id and holds one chosen place for the whole process.
 * choose_crash_socket tests candidate folders in order, first for path length, then for private
 * ownership, and falls back to a fresh mkdtemp folder. It doesn't store its result:
 * chosen_crash_socket returns nothing until set_chosen_crash_socket has been called, and both go
 * through one mutex-guarded cell.
 */
#include "crash/socket_name.h"

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace harvel::crash {
namespace {

constexpr mode_t private_folder_mode = 0700;

std::string socket_file(std::uint32_t pid) { return "qrv-crash-" + std::to_string(pid) + ".sock"; }

// Made when missing; the reason it can't be used otherwise.
std::optional<std::string> private_folder(const std::filesystem::path& folder) {
    // Only the last folder is made, so a missing parent is an error. One that already exists goes
    // on to the checks below.
    if (::mkdir(folder.c_str(), private_folder_mode) != 0 && errno != EEXIST) {
        return "cannot make " + folder.string() + ": " + std::strerror(errno);
    }
    struct stat status {};
    // lstat doesn't follow links, so a link to a good folder still fails S_ISDIR.
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() ||
        (status.st_mode & 077) != 0) {
        return folder.string() + " is not a private folder of this user";
    }
    return std::nullopt;
}

// Strictly less, to leave room for the terminating null: a 108-byte sun_path takes 107 bytes.
bool fits(const std::filesystem::path& socket) { return socket.native().size() < sizeof(sockaddr_un::sun_path); }

struct ChosenCell {
    std::mutex lock;
    std::optional<SocketPlace> place;
};

ChosenCell& chosen_cell() {
    static ChosenCell cell;
    return cell;
}

}  // namespace

std::expected<SocketPlace, std::string> choose_crash_socket(std::uint32_t pid,
                                                            const std::optional<std::filesystem::path>& data_folder) {
    SocketPlace place;
    std::vector<std::filesystem::path> candidates;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') candidates.push_back(std::filesystem::path(runtime) / "harvel");
    if (data_folder && data_folder->is_absolute()) candidates.push_back(*data_folder / "run");
    for (const auto& folder : candidates) {
        // Checked before private_folder, so no folder is made for a path that couldn't be used.
        if (!fits(folder / socket_file(pid))) {
            place.passed_over.push_back(folder.string() + " makes too long a socket path");
            continue;
        }
        if (auto refused = private_folder(folder)) {
            place.passed_over.push_back(std::move(*refused));
            continue;
        }
        place.socket = folder / socket_file(pid);
        return place;
    }
    std::error_code error;
    std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    if (error) temp = "/tmp";
    // mkdtemp overwrites the six X's in place, so this string holds the real folder name
    // afterwards.
    std::string pattern = (temp / "harvel-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        return std::unexpected("cannot make a folder in " + temp.string() + ": " + std::strerror(errno));
    }
    place.socket = std::filesystem::path(pattern) / socket_file(pid);
    return place;
}

std::optional<SocketPlace> chosen_crash_socket() {
    auto& cell = chosen_cell();
    const std::lock_guard held(cell.lock);
    return cell.place;
}

void set_chosen_crash_socket(SocketPlace place) {
    auto& cell = chosen_cell();
    const std::lock_guard held(cell.lock);
    cell.place = std::move(place);
}

}  // namespace harvel::crash
