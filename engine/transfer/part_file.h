#pragma once
// The part file: one open descriptor shared by the download task, its
// writers and the state writer. Every read and write names its own offset,
// so any number of writers may fill disjoint ranges through it; their
// writes take turns.
// The calls block; the engine makes them on the blocking pool.
//
// A download's part file can also be held against other processes (the
// command-line program runs an engine of its own beside the window's): an
// exclusive flock on the descriptor, kept for as long as the file is open.

#include <sys/uio.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "i18n/io_error.h"

namespace harvel::engine {

using IoResult = std::expected<void, i18n::IoError>;

class PartFile {
public:
    enum class Open : std::uint8_t {
        CreateNew,      // fails when anything is at the path
        CreateOrEmpty,  // made when missing, emptied when present
        Existing,       // read and written as it is (a resume)
    };
    enum class Lock : std::uint8_t {
        None,
        // Held by no other open file: otherwise the open fails with
        // EWOULDBLOCK (is_held_elsewhere) and the file is left as it was,
        // so CreateOrEmpty empties it only once the lock is taken.
        Exclusive,
    };

    static std::expected<std::shared_ptr<PartFile>, i18n::IoError> open(
        const std::filesystem::path& path, Open how, Lock lock = Lock::None);

    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;
    ~PartFile();

    int fd() const { return fd_; }
    const std::filesystem::path& path() const { return path_; }

    // Positional writes until every byte is written; a call that writes
    // nothing ends with an I/O error rather than looping forever.
    IoResult write_all_at(std::uint64_t offset, std::span<const std::uint8_t> bytes) const;
    // Each buffer in order from `offset` on; the first error ends it.
    IoResult write_chunks_at(std::uint64_t offset,
                             std::span<const std::vector<std::uint8_t>> buffers) const;
    // `count` bytes from `offset`; the end of the file before that is an error.
    std::expected<std::vector<std::uint8_t>, i18n::IoError> read_exact_at(std::uint64_t offset,
                                                                          std::size_t count) const;

    // The file's length. Growing leaves a hole, so a file of known size takes
    // no disk space for bytes that have not arrived yet.
    IoResult set_len(std::uint64_t length) const;
    IoResult sync_data() const;
    // Access and modification times.
    IoResult set_times(std::chrono::system_clock::time_point when) const;

    // Runs once before every write call (a batch of buffers counts as one)
    // with its offset and length, on the thread that writes. Tests use it to stand in for a slow
    // disk or to watch the batches; it is not for production code.
    using WriteHook = std::function<void(std::uint64_t offset, std::uint64_t length)>;
    void set_write_hook(WriteHook hook);

private:
    PartFile(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
    void before_write(std::uint64_t offset, std::uint64_t length) const;
    IoResult write_pieces_at(std::uint64_t offset, std::span<iovec> pieces) const;
    void start_writeback(std::uint64_t written) const;

    int fd_;
    std::filesystem::path path_;
    mutable std::mutex hook_mutex_;
    std::shared_ptr<const WriteHook> hook_;
    mutable std::mutex write_mutex_;  // held for one write
    mutable std::atomic<std::uint64_t> unstarted_{0};  // written since the last writeback
};

// The open failed because another open file (another process's download)
// holds the part file's lock.
bool is_held_elsewhere(const i18n::IoError& error);

}  // namespace harvel::engine
