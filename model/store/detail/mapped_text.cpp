// A private read-only mapping of a regular file; anything else is read
// whole as before.

#include "model/store/detail/mapped_text.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>

#include "model/store/detail/whole_file.h"

namespace harvel::model::store::detail {

MappedText::~MappedText() {
    if (mapped_ != nullptr) ::munmap(mapped_, size_);
}

// Clearing the source's pointer leaves its destructor nothing to unmap, so one object owns the
// mapping at a time. Views of a mapped text stay good across the move; views of a text in held_
// may not, as a short string's bytes can live inside the object itself.
MappedText::MappedText(MappedText&& other) noexcept
    : mapped_(std::exchange(other.mapped_, nullptr)), size_(std::exchange(other.size_, 0)),
      held_(std::move(other.held_)), identity_(std::exchange(other.identity_, std::nullopt)) {}

MappedText& MappedText::operator=(MappedText&& other) noexcept {
    if (this != &other) {
        // The old mapping has to go before its address is overwritten; views into it end here.
        if (mapped_ != nullptr) ::munmap(mapped_, size_);
        mapped_ = std::exchange(other.mapped_, nullptr);
        size_ = std::exchange(other.size_, 0);
        held_ = std::move(other.held_);
        identity_ = std::exchange(other.identity_, std::nullopt);
    }
    return *this;
}

void MappedText::release(std::string_view part) const {
    if (mapped_ == nullptr || part.empty()) return;
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(part.data());
    const auto end = begin + part.size();
    // Rounded inward, since madvise needs a page-aligned start and the pages at the edges also
    // hold bytes outside the part. With 4096-byte pages, a part from 5000 to 15000 gives 8192 to
    // 12288, one page; a part covering no whole page drops nothing.
    const std::uintptr_t first = (begin + page - 1) / page * page;
    const std::uintptr_t last = end / page * page;
    if (first >= last) return;
    ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

std::expected<MappedText, int> map_whole_file(const std::filesystem::path& path) {
    const int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0) return std::unexpected(errno);
    struct stat info {};
    MappedText mapped;
    // mmap refuses a length of zero, so an empty file takes the read below.
    if (::fstat(handle, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        const auto size = static_cast<std::size_t>(info.st_size);
        void* at = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, handle, 0);
        if (at != MAP_FAILED) {
            ::close(handle);
            mapped.mapped_ = static_cast<char*>(at);
            mapped.size_ = size;
            // Taken from the descriptor that was mapped, not from the path, which may name another
            // file by now.
            mapped.identity_ = FileIdentity{info.st_dev, info.st_ino, info.st_size, info.st_mtim};
            return mapped;
        }
    }
    ::close(handle);
    auto bytes = read_whole_file(path);
    if (!bytes) return std::unexpected(bytes.error());
    mapped.held_ = std::move(*bytes);
    return mapped;
}

}  // namespace harvel::model::store::detail
