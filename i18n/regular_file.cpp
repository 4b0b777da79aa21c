/*
 * Opens a path, checks on the open descriptor that it is a regular file within a byte limit, and
 * reads it whole or in chunks. read_regular chains the two halves: open_regular yields the
 * descriptor and its reported size, and read_within takes that size only as a buffer hint and
 * counts the bytes itself. read_chunks keeps the same bound with one reused buffer. Failures
 * travel as RegularFileError values, which text() turns into words.
 */
#include "i18n/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "i18n/tr.h"
#include "i18n/ui_numbers.h"

namespace harvel::i18n {

std::string RegularFileError::text() const {
    switch (refusal) {
        case FileRefusal::NotRegular: return tr("not a regular file");
        case FileRefusal::TooLarge:
            return format_named(tr("larger than {size} bytes"),
                                {{"size", i18n::format_integer(limit)}});
        case FileRefusal::Io: break;
    }
    return std::error_code(error, std::generic_category()).message();
}

std::expected<RegularFile, RegularFileError> open_regular(const std::filesystem::path& path, std::uint64_t limit) {
    OwnedFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) return std::unexpected(RegularFileError{.refusal = FileRefusal::Io, .error = errno});
    struct stat status{};
    if (::fstat(fd.get(), &status) != 0) return std::unexpected(RegularFileError{.refusal = FileRefusal::Io, .error = errno});
    if (!S_ISREG(status.st_mode)) return std::unexpected(RegularFileError{.refusal = FileRefusal::NotRegular});
    // off_t is signed: a size of -1 cast directly would become 2^64-1 and be refused as too large,
    // so negatives count as 0.
    const auto size = static_cast<std::uint64_t>(std::max<off_t>(status.st_size, 0));
    if (size > limit) {
        return std::unexpected(RegularFileError{.refusal = FileRefusal::TooLarge, .size = size, .limit = limit});
    }
    // Reads of a regular file never wait on O_NONBLOCK; clearing it keeps
    // the descriptor plain for whoever reads it after us.
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    return RegularFile{std::move(fd), size};
}

std::expected<std::string, RegularFileError> read_within(int fd, std::uint64_t limit, std::uint64_t size_hint) {
    // One byte past the bound tells a file that grew beyond it.
    const std::uint64_t most = limit + 1;
    std::string bytes;
    // A hint of 10000 gives 10001 bytes, so the read that finds the end still has room and no
    // growth is needed. A limit of 100 gives 101 bytes even though the floor is 4096.
    bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(std::max<std::uint64_t>(size_hint + 1, 4096), most)));
    std::size_t filled = 0;
    while (filled < most) {
        // A full buffer must grow before the read: a read of zero bytes returns 0, which would
        // pass for the end of the file.
        if (filled == bytes.size()) bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size() * 2, most)));
        const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(RegularFileError{.refusal = FileRefusal::Io, .error = errno});
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    // With a limit of 10 and a file of 12 bytes the loop stops at 11, so the error reports 11, not
    // 12.
    if (filled > limit) {
        return std::unexpected(RegularFileError{.refusal = FileRefusal::TooLarge, .size = filled, .limit = limit});
    }
    bytes.resize(filled);
    bytes.shrink_to_fit();
    return bytes;
}

std::expected<void, RegularFileError> read_chunks(int fd, std::uint64_t limit, std::size_t chunk,
                                                  const std::function<void(std::string_view)>& take) {
    std::string bytes(chunk, '\0');
    std::uint64_t total = 0;
    while (true) {
        const ssize_t got = ::read(fd, bytes.data(), bytes.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(RegularFileError{.refusal = FileRefusal::Io, .error = errno});
        }
        if (got == 0) return {};
        const auto size = static_cast<std::uint64_t>(got);
        // Checked before the hand-over: with limit 10 and chunks of 4, `take` gets 8 bytes and the
        // third chunk is refused. The caller must be ready to discard what it already took.
        if (total + size > limit) {
            return std::unexpected(
                RegularFileError{.refusal = FileRefusal::TooLarge, .size = total + size, .limit = limit});
        }
        total += size;
        // The view points into the buffer that the next read overwrites, so `take` must copy
        // whatever it keeps.
        take(std::string_view(bytes.data(), static_cast<std::size_t>(got)));
    }
}

std::expected<std::string, RegularFileError> read_regular(const std::filesystem::path& path, std::uint64_t limit) {
    auto file = open_regular(path, limit);
    if (!file) return std::unexpected(file.error());
    return read_within(file->fd.get(), limit, file->size);
}

}  // namespace harvel::i18n
