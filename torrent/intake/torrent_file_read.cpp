#include "torrent/intake/torrent_file_read.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace harvel::torrent {
namespace {

struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::expected<std::string, i18n::IoError> read_torrent_file(const std::filesystem::path& path) {
    const Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0) return std::unexpected(i18n::IoError::from_errno(errno));
    std::string bytes;
    char chunk[64 * 1024];
    while (bytes.size() <= max_torrent_file_size) {
        const std::size_t want = std::min(sizeof chunk, max_torrent_file_size + 1 - bytes.size());
        const ssize_t got = ::read(file.fd, chunk, want);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::unexpected(i18n::IoError::from_errno(errno));
        if (got == 0) break;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    if (bytes.size() > max_torrent_file_size) {
        return std::unexpected(i18n::IoError{std::make_error_code(std::errc::invalid_argument),
                                             std::string(torrent_file_too_large)});
    }
    return bytes;
}

}  // namespace harvel::torrent
