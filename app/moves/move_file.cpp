/*
 * Tries a plain rename first and falls back to copying only when the error is a cross-device one;
 * any other failure is returned as text at once. The copy goes into a temporary file in the
 * target's folder, so the last step is again a rename within one folder and a half-written file
 * never bears the target's name. The source is removed last, after the copy has been flushed and
 * placed.
 */
#include "app/moves/move_file.h"
#include "i18n/owned_fd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "engine/transfer/finish.h"
#include "i18n/io_error.h"

namespace harvel::app {
namespace {

// One mebibyte asked for per call; `copy_bytes` loops until a call returns 0, the end of the file.
constexpr std::size_t copy_chunk = 1 << 20;
constexpr int temp_attempts = 100;

std::string errno_text(int error) { return i18n::IoError::from_errno(error).text; }

using Descriptor = i18n::OwnedFd;

// 0, or the errno of the failed step.
int copy_bytes(int from, int to) {
    for (;;) {
        // Null offsets make the call use and advance both descriptors' own positions, so the plain
        // loop below carries on where this one stopped.
        const ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, copy_chunk, 0);
        if (copied == 0) return 0;
        if (copied > 0) continue;
        if (errno == EINTR) continue;
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) return errno;
        break;  // this pair of file systems needs plain reads and writes
    }
    std::array<char, 64 * 1024> buffer{};
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got == 0) return 0;
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // A write may take fewer bytes than asked, so the rest of the buffer is offered again
        // until all of `got` is out.
        for (ssize_t written = 0; written < got;) {
            const ssize_t put = ::write(to, buffer.data() + written, static_cast<std::size_t>(got - written));
            if (put < 0) {
                if (errno == EINTR) continue;
                return errno;
            }
            written += put;
        }
    }
}

// A fresh file beside the target, named so that no list or download takes
// it for its own.
std::optional<std::filesystem::path> make_temporary(const std::filesystem::path& target, mode_t mode, int& fd,
                                                    int& error) {
    const auto folder = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    for (int attempt = 0; attempt < temp_attempts; ++attempt) {
        const auto path = folder / ("." + target.filename().string() + ".qrv-move-" + std::to_string(::getpid()) +
                                    "-" + std::to_string(attempt));
        // `O_EXCL` makes the open fail on an existing name, so a leftover file is never
        // overwritten; the next number is tried instead. Any other error ends the attempts, since
        // a new number would not help.
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) return path;
        if (errno != EEXIST) break;
    }
    error = errno;
    return std::nullopt;
}

std::optional<std::string> copy_then_remove(const std::filesystem::path& source, const std::filesystem::path& target) {
    // `O_NOFOLLOW` makes a link as the last component fail here, so the file it points to is not
    // copied in its place.
    Descriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (in.get() < 0) return errno_text(errno);
    struct stat info {};
    if (::fstat(in.get(), &info) != 0) return errno_text(errno);
    // A folder opens for reading too, so it is turned away here with the cross-device text.
    if (!S_ISREG(info.st_mode)) return errno_text(EXDEV);  // only a file is copied across
    int fd = -1;
    int error = 0;
    // The mask keeps the permission bits and drops the file type from the mode.
    const auto temporary = make_temporary(target, info.st_mode & 07777, fd, error);
    if (!temporary) return errno_text(error);
    Descriptor out(fd);
    const auto give_up = [&](int failed) {
        ::unlink(temporary->c_str());
        return errno_text(failed);
    };
    if (const int failed = copy_bytes(in.get(), out.get()); failed != 0) return give_up(failed);
    // Set after the last write, which would otherwise change the modification time again.
    const std::array<timespec, 2> times{info.st_atim, info.st_mtim};
    (void)::futimens(out.get(), times.data());  // the copy keeps the file's date where it can
    // Flushing and closing can both report a write that failed late, so both are checked while the
    // source is still there.
    if (::fsync(out.get()) != 0) return give_up(errno);
    if (out.close() != 0) return give_up(errno);
    if (auto placed = engine::rename_with_retry(*temporary, target, engine::RenameMode::NoReplace); !placed) {
        ::unlink(temporary->c_str());
        return placed.error().text;
    }
    // Up to here the source is untouched, so each earlier failure only has the temporary file to
    // clear away.
    if (::unlink(source.c_str()) != 0) {
        const int failed = errno;
        ::unlink(target.c_str());  // the source stays: one copy, where it was
        return errno_text(failed);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> move_file(const std::filesystem::path& source, const std::filesystem::path& target) {
    auto moved = engine::rename_with_retry(source, target, engine::RenameMode::NoReplace);
    if (moved) return std::nullopt;
    if (moved.error().code != std::errc::cross_device_link) return moved.error().text;
    return copy_then_remove(source, target);
}

}  // namespace harvel::app
