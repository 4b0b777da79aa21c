// Reads through one descriptor, sized by fstat and continued to the real end.

#include "model/store/detail/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace harvel::model::store::detail {

namespace {

constexpr std::size_t read_chunk = 1 << 16;

}  // namespace

std::expected<std::string, int> read_whole_file(const std::filesystem::path& path) {
    const int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0) return std::unexpected(errno);
    struct stat info {};
    std::size_t expected = 0;
    // The size is only a first guess at the room needed: where none is reported, the loop starts
    // with one byte and grows.
    if (::fstat(handle, &info) == 0 && info.st_size > 0) expected = static_cast<std::size_t>(info.st_size);
    // Read straight into the result; one byte more than the size shows the
    // end without another call when the file did not grow meanwhile.
    std::string bytes(expected + 1, '\0');
    std::size_t filled = 0;
    for (;;) {
        // A full buffer means the end has not been seen yet. For a file of 100 bytes the buffer
        // has 101: once 100 are in, the next read asks for one more and gets 0. If that byte does
        // arrive, the file is longer than reported and room is added.
        if (filled == bytes.size()) bytes.resize(bytes.size() + read_chunk);
        const ssize_t got = ::read(handle, bytes.data() + filled, bytes.size() - filled);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            // Saved first, as close may overwrite errno.
            const int err = errno;
            ::close(handle);
            return std::unexpected(err);
        }
        filled += static_cast<std::size_t>(got);
    }
    ::close(handle);
    bytes.resize(filled);
    return bytes;
}

// A file put in place by a rename shows as another inode, and a rewrite of the same length as
// another time, so every field has to match.
bool FileIdentity::operator==(const FileIdentity& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

std::optional<FileIdentity> file_identity(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

bool copy_bytes_to(const std::filesystem::path& target, std::string_view bytes) {
    // O_EXCL fails on a name already taken, even by a symbolic link, so the unlink below is
    // reached only when this call made the file.
    const int handle = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (handle < 0) return false;
    bool whole = true;
    while (!bytes.empty()) {
        const ssize_t put = ::write(handle, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            whole = false;
            break;
        }
        // A write may take fewer bytes than asked; the loop goes on with the rest.
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    // A failed flush counts as a failed copy, since write can succeed before the bytes reach the
    // disk.
    whole = ::fsync(handle) == 0 && whole;
    ::close(handle);
    if (!whole) ::unlink(target.c_str());
    return whole;
}

}  // namespace harvel::model::store::detail
