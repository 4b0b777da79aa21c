#include "torrent/blocklist/blocklist_convert.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <limits>

#include "torrent/blocklist/blocklist_lines.h"

namespace harvel::torrent {
namespace {

bool is_gzip(std::string_view data) { return data.size() >= 2 && data[0] == '\x1f' && data[1] == '\x8b'; }

// Inflates piece by piece into the reader, so that only the converted text
// grows in memory. False when the data is no gzip stream; reaching the cap
// is no failure.
bool inflate_into(std::string_view data, BlocklistLineReader& reader) {
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK) return false;
    std::array<char, 64 * 1024> piece{};
    std::size_t left = blocklist_inflated_cap;
    bool ok = true;
    while (left > 0) {
        if (stream.avail_in == 0) {
            const std::size_t take = std::min<std::size_t>(data.size(), std::numeric_limits<uInt>::max());
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
            stream.avail_in = static_cast<uInt>(take);
            data.remove_prefix(take);
        }
        const std::size_t room = std::min(piece.size(), left);
        stream.next_out = reinterpret_cast<Bytef*>(piece.data());
        stream.avail_out = static_cast<uInt>(room);
        const int status = inflate(&stream, Z_NO_FLUSH);
        const std::size_t made = room - stream.avail_out;
        reader.feed(std::string_view(piece.data(), made));
        left -= made;
        if (status == Z_STREAM_END) {
            // Members written one after another make one file, as gzip -d
            // reads them; anything else after the end is ignored.
            const std::string_view rest(reinterpret_cast<const char*>(stream.next_in), stream.avail_in);
            if (!is_gzip(rest) || inflateReset(&stream) != Z_OK) break;
            continue;
        }
        if (status == Z_OK) continue;
        // Z_BUF_ERROR here: the input ran out before the stream's end.
        ok = false;
        break;
    }
    inflateEnd(&stream);
    return ok;
}

}  // namespace

std::optional<ConvertedBlocklist> convert_blocklist(std::string_view data) {
    ConvertedBlocklist converted;
    BlocklistLineReader reader([&converted](const BlocklistRange& range) {
        converted.text += "qrv:";
        converted.text += blocklist_address_text(range.first);
        converted.text += '-';
        converted.text += blocklist_address_text(range.last);
        converted.text += '\n';
    });
    if (is_gzip(data)) {
        if (!inflate_into(data, reader)) return std::nullopt;
    } else {
        reader.feed(data);
    }
    reader.finish();
    if (reader.ranges() == 0) return std::nullopt;
    converted.ranges = reader.ranges();
    converted.skipped = reader.skipped();
    return converted;
}

}  // namespace harvel::torrent
