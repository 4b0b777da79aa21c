/*
 * Gathers a body in memory, writes it out in blocks on the blocking pool, and puts the finished
 * file in place by a rename. Opening makes the part file either by its path or by walking down
 * from a root folder one component at a time, and the choice decides how the final rename is done.
 * The writer and its jobs share the descriptors and the jobs take over the buffered bytes, so each
 * call must be awaited before the next. Commit comes last, since it closes the part file.
 */
#include "tools/pieces/part_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "engine/async/blocking_pool.h"
#include "engine/state/sidecar_paths.h"
#include "extract/safe/beneath.h"
#include "i18n/owned_fd.h"

namespace harvel::tools::pieces {

namespace {

constexpr std::size_t block_bytes = 256 * 1024;

std::error_code last_error() { return {errno, std::generic_category()}; }

// Shared ownership lets a job hold its own copy, so the descriptor stays open until the job ends
// even if the writer is gone by then. A value of -1 means nothing to close.
std::shared_ptr<int> owned_fd(int fd) {
    return std::shared_ptr<int>(new int(fd), [](int* held) {
        if (*held >= 0) ::close(*held);
        delete held;
    });
}

std::error_code write_all(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        // A write may take fewer bytes than it was given, so the loop goes on from `at` until the
        // whole buffer is out.
        const ssize_t written = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (written < 0) {
            if (errno == EINTR) continue;
            return last_error();
        }
        at += static_cast<std::size_t>(written);
    }
    return {};
}

struct OpenedBeneath {
    int folder = -1;  // the target's own folder
    int part = -1;
    int error = 0;
};

// Each folder from `root` down to the target's entered (made when missing)
// beneath the one before, then the part file made in the last: a link or
// a mount planted on the way is refused by the open itself.
OpenedBeneath open_part_beneath(const std::filesystem::path& root, const std::filesystem::path& target) {
    const std::filesystem::path relative = target.lexically_relative(root);
    // The comparison is on the text of the paths. With root /g, the target /g/a/b.jpg gives
    // a/b.jpg and goes on, while /h/x gives ../h/x and is refused with EACCES.
    if (relative.empty() || *relative.begin() == ".." || !relative.has_filename()) return {.error = EACCES};
    i18n::OwnedFd top(::open(root.empty() ? "." : root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (top.get() < 0) return {.error = errno};
    std::expected<i18n::OwnedFd, int> folder = std::move(top);
    // For a target directly in the root the parent path is empty, the loop does not run, and the
    // root itself is the last folder.
    for (const auto& component : relative.parent_path()) {
        folder = extract::enter_folder(folder->get(), component.c_str());
        if (!folder) return {.error = folder.error()};
    }
    const std::string part = engine::part_path(target).filename().native();
    auto file = extract::open_beneath(folder->get(), part.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!file) return {.error = file.error()};
    // Both descriptors are released from their owners to outlive this call; the PartWriter built
    // from the result closes them.
    return {.folder = folder->release(), .part = file->release()};
}

}  // namespace

PartWriter::PartWriter(std::filesystem::path target, int fd, int folder)
    : target_(std::move(target)), fd_(owned_fd(fd)), folder_(owned_fd(folder)) {}

PartWriter::~PartWriter() = default;

asio::awaitable<std::expected<PartWriter, std::error_code>> PartWriter::open(
    std::filesystem::path target, std::optional<std::filesystem::path> beneath) {
    const std::filesystem::path part = engine::part_path(target);
    if (!beneath) {
        auto job = [part]() -> int {
            const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
            // errno belongs to the pool's thread, so it is read there and carried back as a
            // negative number: ENOENT, 2, returns as -2.
            return fd < 0 ? -errno : fd;
        };
        const int fd = co_await engine::run_blocking(std::move(job));
        if (fd < 0) co_return std::unexpected(std::error_code(-fd, std::generic_category()));
        co_return PartWriter(std::move(target), fd, -1);
    }
    auto job = [root = *beneath, target]() { return open_part_beneath(root, target); };
    const OpenedBeneath opened = co_await engine::run_blocking(std::move(job));
    if (opened.error != 0) co_return std::unexpected(std::error_code(opened.error, std::generic_category()));
    co_return PartWriter(std::move(target), opened.part, opened.folder);
}

asio::awaitable<std::expected<void, std::error_code>> PartWriter::write(std::span<const std::uint8_t> bytes) {
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    written_ += bytes.size();
    // The block size is a threshold, not an exact length: with 200 KiB pending, a chunk of 100 KiB
    // sends all 300 KiB out in one job.
    if (pending_.size() < block_bytes) co_return std::expected<void, std::error_code>{};
    co_return co_await flush();
}

asio::awaitable<std::expected<void, std::error_code>> PartWriter::flush() {
    if (pending_.empty()) co_return std::expected<void, std::error_code>{};
    // The job takes the bytes and leaves the buffer empty for the next write.
    auto job = [fd = fd_, bytes = std::exchange(pending_, {})]() { return write_all(*fd, bytes); };
    const std::error_code error = co_await engine::run_blocking(std::move(job));
    if (error) co_return std::unexpected(error);
    co_return std::expected<void, std::error_code>{};
}

asio::awaitable<std::expected<void, std::error_code>> PartWriter::commit() {
    auto job = [fd = fd_, folder_fd = folder_, bytes = std::exchange(pending_, {}), target = target_]() -> std::error_code {
        const int folder = *folder_fd;
        if (auto error = write_all(*fd, bytes)) return error;
        // The data must reach the disk before the rename, or a crash could leave the target's name
        // on an incomplete file.
        if (::fdatasync(*fd) != 0) return last_error();
        // Set to -1 before closing, so that the deleter does not close the same number again after
        // it has been given to another file.
        const int held = std::exchange(*fd, -1);
        // On Linux the descriptor is already gone when close reports EINTR, so that counts as
        // closed and is not retried.
        if (::close(held) != 0 && errno != EINTR) return last_error();
        if (folder >= 0) {
            const std::string name = target.filename().native();
            const std::string part = engine::part_path(target).filename().native();
            // Both names are resolved in the folder held since opening, so a path changed
            // meanwhile can't lead the rename elsewhere.
            if (::renameat(folder, part.c_str(), folder, name.c_str()) != 0) return last_error();
            return {};
        }
        if (::rename(engine::part_path(target).c_str(), target.c_str()) != 0) return last_error();
        return {};
    };
    const std::error_code error = co_await engine::run_blocking(std::move(job));
    if (error) co_return std::unexpected(error);
    co_return std::expected<void, std::error_code>{};
}

}  // namespace harvel::tools::pieces
