/*
 * Decodes a gzip file piece by piece, with `read` driving zlib and `fill` topping up its input
 * from the file. zlib's `stream_` carries the position in both buffers from call to call, while
 * `in_member_` tells a clean end between members from a file cut short. A file of zero bytes
 * decodes to nothing, without an error.
 */
#include "extract/single/gzip_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace harvel::extract {
namespace {

constexpr std::size_t input_bytes = 32768;
// 15 window bits, plus 16: a gzip header and trailer, not zlib's.
constexpr int gzip_window_bits = 15 + 16;

ReadFailure damaged(std::string text) { return {ReadFailure::Kind::InvalidData, {}, std::move(text)}; }

}  // namespace

std::expected<std::unique_ptr<GzipStream>, ExtractError> GzipStream::open(const std::filesystem::path& path) {
    i18n::OwnedFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) return std::unexpected(ExtractError::io(errno));
    std::unique_ptr<GzipStream> stream(new GzipStream(std::move(file)));
    // `stream_` starts zeroed, which makes zlib use its own allocator. zlib's state points back to
    // its `z_stream`, so the object is placed on the heap before this call and is not moved
    // afterwards.
    if (inflateInit2(&stream->stream_, gzip_window_bits) != Z_OK)
        return std::unexpected(ExtractError::io(ENOMEM));
    return stream;
}

GzipStream::GzipStream(i18n::OwnedFd file) : file_(std::move(file)), input_(input_bytes) {}

GzipStream::~GzipStream() { inflateEnd(&stream_); }

std::expected<bool, ReadFailure> GzipStream::fill() {
    // Input zlib has not consumed yet must not be overwritten, so the file is read only once the
    // buffer is used up.
    if (stream_.avail_in > 0) return true;
    if (at_file_end_) return false;
    for (;;) {
        const ssize_t got = ::read(file_.get(), input_.data(), input_.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::unexpected(ReadFailure{ReadFailure::Kind::Io, {errno, std::generic_category()}, {}});
        stream_.next_in = input_.data();
        stream_.avail_in = static_cast<uInt>(got);
        at_file_end_ = got == 0;
        return got > 0;
    }
}

std::expected<std::size_t, ReadFailure> GzipStream::read(std::span<char> buffer) {
    stream_.next_out = reinterpret_cast<Bytef*>(buffer.data());
    stream_.avail_out = static_cast<uInt>(buffer.size());
    // A member's trailer is checked only when the loop gets that far. Output that exactly fills
    // the buffer can stop short of it, so a caller has to read on until 0 to have the last member
    // checked.
    while (!finished_ && stream_.avail_out > 0) {
        auto more = fill();
        if (!more) return std::unexpected(more.error());
        if (!*more) {
            if (in_member_) return std::unexpected(damaged("the gzip data ends early"));
            finished_ = true;
            break;
        }
        in_member_ = true;
        const int result = inflate(&stream_, Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            // The member's CRC-32 and length matched; another may follow.
            in_member_ = false;
            // The reset keeps `next_in` and `avail_in`, so bytes already read past this member
            // start the next one. Bytes there that are no gzip header fail as damage.
            inflateReset(&stream_);
            continue;
        }
        if (result == Z_BUF_ERROR) continue;  // needs more input
        if (result != Z_OK)
            return std::unexpected(damaged(stream_.msg != nullptr ? stream_.msg : "the gzip data is damaged"));
    }
    return buffer.size() - stream_.avail_out;
}

}  // namespace harvel::extract
