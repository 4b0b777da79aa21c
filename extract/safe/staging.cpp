/*
 * Creates the hidden folder that an extraction fills, holds it open, and removes it again unless
 * it was given away. Making one clears any leftover of the same name, creates the folder relative
 * to the destination's descriptor and opens it from there. The mode given to folders meant for the
 * user is worked out here as well.
 */
#include "extract/safe/staging.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

#include "extract/safe/beneath.h"

namespace harvel::extract {
namespace fs = std::filesystem;

namespace {

// Process-wide, so two extractions into one destination never share a
// staging folder.
std::atomic<std::uint64_t> staging_counter{0};

constexpr mode_t private_folder_mode = 0700;
constexpr mode_t all_folder_bits = 0777;
constexpr mode_t usual_umask = 022;  // when /proc does not say

std::error_code system_error(int error_number) { return {error_number, std::generic_category()}; }

}  // namespace

StagingFolder::~StagingFolder() {
    // The path is empty after a move or after forget(), so at most one object removes the folder.
    if (path_.empty()) return;
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

mode_t shared_folder_mode() {
    std::ifstream status("/proc/self/status");
    mode_t mask = usual_umask;
    for (std::string line; std::getline(status, line);) {
        if (!line.starts_with("Umask:")) continue;
        // The kernel writes the mask in octal: "Umask:" followed by a tab and "0022" is read as
        // 022, and the result is 0755.
        mask = static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
        break;
    }
    return all_folder_bits & ~mask;
}

std::string staging_folder_name(std::uint64_t pid, std::uint64_t n) {
    return ".qrv-extract-" + std::to_string(pid) + "-" + std::to_string(n);
}

std::expected<StagingFolder, std::error_code> make_staging_folder(const fs::path& destination) {
    std::error_code error;
    fs::create_directories(destination, error);
    if (error) return std::unexpected(error);
    const std::string name =
        staging_folder_name(static_cast<std::uint64_t>(::getpid()), staging_counter.fetch_add(1));
    const fs::path path = destination / name;
    // The counter starts at 0 in each process, so a reused process id can meet the folder of an
    // earlier run. A missing path is no error here.
    fs::remove_all(path, error);
    if (error) return std::unexpected(error);
    OwnedFd parent(::open(destination.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (parent.get() < 0) return std::unexpected(system_error(errno));
    // Fails if the name exists again by now, so the folder used is one made by this call.
    if (::mkdirat(parent.get(), name.c_str(), private_folder_mode) != 0) return std::unexpected(system_error(errno));
    auto opened = open_beneath(parent.get(), name.c_str(), O_RDONLY | O_DIRECTORY);
    if (!opened) {
        // The folder has no owner yet, so no destructor would remove it.
        fs::remove_all(path, error);
        return std::unexpected(system_error(opened.error()));
    }
    return StagingFolder(destination, path, std::move(*opened));
}

}  // namespace harvel::extract
