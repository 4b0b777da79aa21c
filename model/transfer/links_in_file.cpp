#include "model/transfer/links_in_file.h"
#include "i18n/owned_fd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "engine/naming/unicode_text.h"
#include "model/transfer/links_in_text.h"

namespace harvel::model::transfer {
namespace {

std::string system_text(int error) { return std::error_code(error, std::system_category()).message(); }

using Descriptor = i18n::OwnedFd;

// At most `limit` bytes, or the read's error.
std::expected<std::string, Io> read_at_most(int fd, std::uint64_t limit, std::uint64_t size_hint) {
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(std::max<std::uint64_t>(size_hint, 4096), limit)));
    std::size_t filled = 0;
    while (filled < limit) {
        if (filled == bytes.size()) bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size() * 2, limit)));
        const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(Io{system_text(errno)});
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return bytes;
}

}  // namespace

LinksFileResult links_in_file(const std::filesystem::path& path) {
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) return std::unexpected(Io{system_text(errno)});
    std::uint64_t reported = 0;
    if (struct stat status{}; ::fstat(file.get(), &status) == 0 && status.st_size > 0) {
        reported = static_cast<std::uint64_t>(status.st_size);
        if (reported > list_file_limit) return std::unexpected(TooLarge{reported});
    }
    // One byte past the limit tells a file that grew beyond it.
    auto bytes = read_at_most(file.get(), list_file_limit + 1, reported + 1);
    if (!bytes) return std::unexpected(bytes.error());
    if (bytes->size() > list_file_limit) return std::unexpected(TooLarge{bytes->size()});
    const std::string text = engine::is_valid_utf8(*bytes) ? std::move(*bytes) : engine::utf8_lossy(*bytes);
    return links_in_text(text);
}

}  // namespace harvel::model::transfer
