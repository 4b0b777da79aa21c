// zlib's deflate with the gzip wrapper (window bits 15 + 16), in one call.

#include "testing/detail/gzip.h"

#include <zlib.h>

#include <stdexcept>

namespace harvel::testing::detail {

namespace {

constexpr int gzip_window_bits = 15 + 16;
constexpr int memory_level = 8;

}  // namespace

std::string gzip(std::string_view bytes) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, gzip_window_bits, memory_level,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2 failed");
    }
    // deflateBound gives an upper limit for this stream's settings, wrapper included, so the
    // single Z_FINISH call below has room for the whole output and can end with Z_STREAM_END.
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    // Freed before the result is tested, so the throw below leaves no zlib state behind.
    deflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
    // The buffer was sized for the worst case; only the bytes written are kept.
    out.resize(stream.total_out);
    return out;
}

}  // namespace harvel::testing::detail
