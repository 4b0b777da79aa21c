// Opening with the lock taken before any truncation, writes gathered into
// pwritev under one mutex, and writeback started every 16 MiB written.

#include "engine/transfer/part_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/uio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

namespace harvel::engine {

namespace {

using i18n::IoError;

IoError last_error() { return IoError::from_errno(errno); }

// A locked open empties the file itself, after the lock: truncating at
// open would wipe a file another process is still writing.
int open_flags(PartFile::Open how, PartFile::Lock lock) {
    switch (how) {
        case PartFile::Open::CreateNew:
            return O_RDWR | O_CREAT | O_EXCL;
        case PartFile::Open::CreateOrEmpty:
            return O_RDWR | O_CREAT | (lock == PartFile::Lock::None ? O_TRUNC : 0);
        case PartFile::Open::Existing:
            return O_RDWR;
    }
    return O_RDWR;
}

int lock_exclusive(int fd) {
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
        if (errno != EINTR) return errno;
    }
}

int empty_file(int fd) {
    for (;;) {
        if (::ftruncate(fd, 0) == 0) return 0;
        if (errno != EINTR) return errno;
    }
}

// Offsets beyond off_t would wrap into negative positions.
bool fits_off_t(std::uint64_t offset, std::uint64_t length) {
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
    return offset <= largest && length <= largest - offset;
}

IoError too_far() { return IoError::from_errno(EFBIG); }

}  // namespace

std::expected<std::shared_ptr<PartFile>, IoError> PartFile::open(const std::filesystem::path& path,
                                                                 Open how, Lock lock) {
    // Not a secret: the umask decides who may read a download.
    const int fd = ::open(path.c_str(), open_flags(how, lock) | O_CLOEXEC, 0666);
    if (fd < 0) return std::unexpected(last_error());
    if (lock == Lock::Exclusive) {
        int failed = lock_exclusive(fd);
        if (failed == 0 && how == Open::CreateOrEmpty) failed = empty_file(fd);
        if (failed != 0) {
            ::close(fd);
            return std::unexpected(IoError::from_errno(failed));
        }
    }
    return std::shared_ptr<PartFile>(new PartFile(fd, path));
}

bool is_held_elsewhere(const IoError& error) {
    return error.code == std::errc::operation_would_block;
}

PartFile::~PartFile() { ::close(fd_); }

void PartFile::set_write_hook(WriteHook hook) {
    auto shared = hook ? std::make_shared<const WriteHook>(std::move(hook)) : nullptr;
    std::lock_guard lock(hook_mutex_);
    hook_ = std::move(shared);
}

void PartFile::before_write(std::uint64_t offset, std::uint64_t length) const {
    std::shared_ptr<const WriteHook> hook;
    {
        std::lock_guard lock(hook_mutex_);
        hook = hook_;
    }
    if (hook) (*hook)(offset, length);
}

IoResult PartFile::write_all_at(std::uint64_t offset, std::span<const std::uint8_t> bytes) const {
    before_write(offset, bytes.size());
    if (!fits_off_t(offset, bytes.size())) return std::unexpected(too_far());
    iovec piece{const_cast<std::uint8_t*>(bytes.data()), bytes.size()};
    {
        std::lock_guard lock(write_mutex_);
        if (auto written = write_pieces_at(offset, std::span(&piece, 1)); !written) return written;
    }
    start_writeback(bytes.size());
    return {};
}

IoResult PartFile::write_chunks_at(std::uint64_t offset,
                                   std::span<const std::vector<std::uint8_t>> buffers) const {
    std::uint64_t total = 0;
    for (const auto& buffer : buffers) total += buffer.size();
    before_write(offset, total);
    if (!fits_off_t(offset, total)) return std::unexpected(too_far());

    std::vector<iovec> pieces;
    pieces.reserve(buffers.size());
    for (const auto& buffer : buffers) {
        if (!buffer.empty())
            pieces.push_back(iovec{const_cast<std::uint8_t*>(buffer.data()), buffer.size()});
    }
    {
        std::lock_guard lock(write_mutex_);
        if (auto written = write_pieces_at(offset, pieces); !written) return written;
    }
    start_writeback(total);
    return {};
}

// Once enough was written since the last time, starts writing the file's
// dirty pages out without waiting for them. Left to the kernel, a fast
// download piles up dirty pages and the final flush has most of the file
// to write; this way the disk keeps pace and the flushes find little left
// to do. It promises nothing: the flushes before a sidecar save and at the
// end still make the bytes durable. Asked in steps of several MiB, since
// each request walks the file's pages and small ones cost more than they
// save.
void PartFile::start_writeback(std::uint64_t written) const {
    constexpr std::uint64_t writeback_step = 16 * 1024 * 1024;
    const std::uint64_t before = unstarted_.fetch_add(written);
    if (before + written < writeback_step) return;
    unstarted_.fetch_sub(before + written);
    (void)::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
}

// The caller holds write_mutex_: one writer at a time, since the kernel
// serialises writes to a file anyway and waiting on the mutex sleeps where
// waiting in the kernel spins.
IoResult PartFile::write_pieces_at(std::uint64_t offset, std::span<iovec> left) const {
    while (!left.empty()) {
        const int count = static_cast<int>(std::min<std::size_t>(left.size(), IOV_MAX));
        const ssize_t written = ::pwritev(fd_, left.data(), count, static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(last_error());
        }
        if (written == 0) {
            return std::unexpected(
                IoError{std::make_error_code(std::errc::io_error), "failed to write whole buffer"});
        }
        offset += static_cast<std::uint64_t>(written);
        auto done = static_cast<std::size_t>(written);
        while (!left.empty() && done >= left.front().iov_len) {
            done -= left.front().iov_len;
            left = left.subspan(1);
        }
        if (done != 0) {
            left.front().iov_base = static_cast<std::uint8_t*>(left.front().iov_base) + done;
            left.front().iov_len -= done;
        }
    }
    return {};
}

std::expected<std::vector<std::uint8_t>, IoError> PartFile::read_exact_at(std::uint64_t offset,
                                                                          std::size_t count) const {
    if (!fits_off_t(offset, count)) return std::unexpected(too_far());
    std::vector<std::uint8_t> bytes(count);
    std::size_t filled = 0;
    while (filled < count) {
        const ssize_t got = ::pread(fd_, bytes.data() + filled, count - filled,
                                    static_cast<off_t>(offset + filled));
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(last_error());
        }
        if (got == 0) {
            return std::unexpected(
                IoError{std::make_error_code(std::errc::io_error), "failed to fill whole buffer"});
        }
        filled += static_cast<std::size_t>(got);
    }
    return bytes;
}

IoResult PartFile::set_len(std::uint64_t length) const {
    if (!fits_off_t(0, length)) return std::unexpected(too_far());
    while (::ftruncate(fd_, static_cast<off_t>(length)) != 0) {
        if (errno != EINTR) return std::unexpected(last_error());
    }
    return {};
}

IoResult PartFile::sync_data() const {
    if (::fdatasync(fd_) != 0) return std::unexpected(last_error());
    return {};
}

IoResult PartFile::set_times(std::chrono::system_clock::time_point when) const {
    const auto since_epoch = when.time_since_epoch();
    const auto seconds = std::chrono::floor<std::chrono::seconds>(since_epoch);
    timespec stamp{};
    stamp.tv_sec = static_cast<time_t>(seconds.count());
    stamp.tv_nsec = static_cast<long>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch - seconds).count());
    const timespec times[2] = {stamp, stamp};
    if (::futimens(fd_, times) != 0) return std::unexpected(last_error());
    return {};
}

}  // namespace harvel::engine
