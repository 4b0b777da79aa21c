/*
 * Keeps a stream's pieces in a folder and turns them into one file at the end. claim_pieces_folder
 * compares the folder's record with the stream in hand and empties the folder when they differ, so
 * pieces present afterwards belong to that stream. join_pieces then copies the numbered files
 * through one JoinBuffer. Both the record and the joined file are written under another name,
 * synced, closed and renamed into place.
 */
#include "tools/pieces/pieces_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/state/sidecar_paths.h"
#include "i18n/owned_fd.h"

namespace harvel::tools::pieces {

namespace fs = std::filesystem;

namespace {

// Must directly follow the failing call. In a return statement it runs before local descriptors
// are destroyed, so their closing cannot alter the code reported.
std::error_code last_error() { return {errno, std::generic_category()}; }

using Descriptor = i18n::OwnedFd;

// Closes now, so that a failing close is seen.
std::expected<void, std::error_code> close_seen(Descriptor& fd) {
    // EINTR is not reported: Linux has released the descriptor by then, and closing again could
    // hit one reused elsewhere.
    if (fd.close() != 0 && errno != EINTR) return std::unexpected(last_error());
    return {};
}

std::expected<void, std::error_code> write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(last_error());
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return {};
}

// Streams one piece file through the join's buffer.
class JoinBuffer {
public:
    explicit JoinBuffer(int out) : out_(out) {}

    // Leaves the tail of a piece in the buffer so that the next one continues behind it. With two
    // 5000-byte pieces and full reads, the second fills the last 3192 bytes, 8192 are written, and
    // 1808 wait for flush; both calls return 5000.
    std::expected<std::uint64_t, std::error_code> copy(const fs::path& piece) {
        Descriptor in(::open(piece.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (in.get() < 0) return std::unexpected(last_error());
        std::uint64_t copied = 0;
        for (;;) {
            // A full buffer must be emptied first: a read of zero bytes would return 0 and look
            // like the end of the piece.
            if (used_ == sizeof buffer_)
                if (auto flushed = flush(); !flushed) return std::unexpected(flushed.error());
            const ssize_t got = ::read(in.get(), buffer_ + used_, sizeof buffer_ - used_);
            if (got < 0) {
                if (errno == EINTR) continue;
                return std::unexpected(last_error());
            }
            if (got == 0) return copied;
            used_ += static_cast<std::size_t>(got);
            copied += static_cast<std::uint64_t>(got);
        }
    }

    std::expected<void, std::error_code> flush() {
        auto written = write_all(out_, buffer_, used_);
        used_ = 0;
        return written;
    }

private:
    int out_;
    char buffer_[8192];
    std::size_t used_ = 0;
};

constexpr std::string_view stream_record_name = "stream";

// The record written beside, then renamed over the old one: a crash
// leaves the old record or the new, never half of one.
std::expected<void, std::error_code> write_stream_record(const fs::path& folder, const PiecesStream& stream) {
    const fs::path record = folder / stream_record_name;
    fs::path written = record;
    written += ".new";
    Descriptor out(::open(written.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (out.get() < 0) return std::unexpected(last_error());
    const std::string text = std::to_string(stream.count) + "\n" + stream.address + "\n";
    if (auto wrote = write_all(out.get(), text.data(), text.size()); !wrote) return wrote;
    if (::fdatasync(out.get()) != 0) return std::unexpected(last_error());
    if (auto closed = close_seen(out); !closed) return closed;
    if (::rename(written.c_str(), record.c_str()) != 0) return std::unexpected(last_error());
    return {};
}

}  // namespace

std::optional<PiecesStream> recorded_stream(const fs::path& folder) {
    std::ifstream in(folder / stream_record_name);
    PiecesStream stream;
    std::string count;
    if (!std::getline(in, count) || !std::getline(in, stream.address)) return std::nullopt;
    if (count.empty() || count.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    stream.count = std::strtoull(count.c_str(), nullptr, 10);
    return stream;
}

std::expected<bool, std::error_code> claim_pieces_folder(const fs::path& folder, const PiecesStream& stream) {
    const auto recorded = recorded_stream(folder);
    // A missing record compares unequal too, so a new folder also takes the path below; with
    // nothing in it the result is still false.
    if (recorded == stream) return false;
    std::error_code error;
    bool emptied = false;
    // Removes the old record along with the pieces and writes the new one last, so an interruption
    // leaves the old record or none, and the next claim by this stream empties the folder again.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        emptied = true;
        fs::remove_all(it->path(), error);
        if (error) return std::unexpected(error);
    }
    if (error) return std::unexpected(error);
    if (auto written = write_stream_record(folder, stream); !written) return std::unexpected(written.error());
    return emptied;
}

fs::path pieces_folder_for(const fs::path& destination) {
    fs::path folder = destination;
    folder += std::string(pieces_suffix);
    return folder;
}

fs::path piece_file_path(const fs::path& folder, std::uint64_t index) {
    char name[24];
    // Six digits are a minimum: 7 gives 000007 and 1234567 keeps all seven. The longest 64-bit
    // number has 20 digits, which fits.
    std::snprintf(name, sizeof name, "%06llu", static_cast<unsigned long long>(index));
    return folder / name;
}

fs::path piece_target_path(const PiecesLayout& layout, std::uint64_t index) {
    if (layout.paths) return (*layout.paths)[static_cast<std::size_t>(index)];
    return piece_file_path(layout.folder, index);
}

std::expected<void, std::error_code> make_pieces_folder(const fs::path& folder) {
    std::error_code error;
    if (folder.has_parent_path()) {
        fs::create_directories(folder.parent_path(), error);
        if (error) return std::unexpected(error);
    }
    if (::mkdir(folder.c_str(), 0700) == 0) return {};
    if (errno != EEXIST) return std::unexpected(last_error());
    struct stat seen {};
    // lstat does not follow links, so a link to a directory is refused with ENOTDIR, while a real
    // folder from an earlier run is accepted.
    if (::lstat(folder.c_str(), &seen) != 0) return std::unexpected(last_error());
    if (!S_ISDIR(seen.st_mode)) return std::unexpected(std::error_code(ENOTDIR, std::generic_category()));
    return {};
}

std::expected<std::uint64_t, std::error_code> join_pieces(const fs::path& folder, std::uint64_t count,
                                                          const fs::path& destination) {
    const fs::path part = engine::part_path(destination);
    Descriptor out(::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (out.get() < 0) return std::unexpected(last_error());
    JoinBuffer buffer(out.get());
    std::uint64_t total = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        auto copied = buffer.copy(piece_file_path(folder, i));
        if (!copied) return std::unexpected(copied.error());
        total += *copied;
    }
    if (auto flushed = buffer.flush(); !flushed) return std::unexpected(flushed.error());
    // The pieces are still needed if anything fails, so the joined file is synced, closed and
    // renamed before they are removed. A failure before the rename leaves an older destination
    // untouched.
    if (::fdatasync(out.get()) != 0) return std::unexpected(last_error());
    if (auto closed = close_seen(out); !closed) return std::unexpected(closed.error());
    if (::rename(part.c_str(), destination.c_str()) != 0) return std::unexpected(last_error());
    // The destination is complete by now, so a folder that cannot be removed does not turn the
    // join into a failure.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return total;
}

}  // namespace harvel::tools::pieces
