#include "torrent/blocklist/blocklist_convert.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <system_error>
#include <utility>

namespace harvel::torrent {
namespace {

// The list's bytes piece after piece; an empty piece ends them.
using NextPiece = std::function<std::string_view()>;

bool is_gzip(std::string_view data) { return data.size() >= 2 && data[0] == '\x1f' && data[1] == '\x8b'; }

// Inflates piece by piece into the reader, so that only the converted text
// grows in memory. False when the data is no gzip stream.
bool inflate_into(std::string_view first, const NextPiece& next, BlocklistLineReader& reader) {
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK) return false;
    std::array<char, 64 * 1024> piece{};
    std::size_t left = blocklist_text_cap;
    std::string_view input = first;
    bool ok = true;
    while (left > 0) {
        if (stream.avail_in == 0) {
            if (input.empty()) input = next();
            const std::size_t take = std::min<std::size_t>(input.size(), std::numeric_limits<uInt>::max());
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
            stream.avail_in = static_cast<uInt>(take);
            input.remove_prefix(take);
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
            // reads them; anything else after the end is ignored. A next
            // member that starts in the next piece is looked for there.
            std::string_view rest(reinterpret_cast<const char*>(stream.next_in), stream.avail_in);
            if (rest.empty() && input.empty()) input = next();
            if (rest.empty()) rest = input;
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

// The one reader of lists: the first piece tells gzip from plain text,
// and either form stops at the cap.
bool feed_pieces(const NextPiece& next, BlocklistLineReader& reader) {
    std::string_view piece = next();
    bool ok = true;
    if (is_gzip(piece)) {
        ok = inflate_into(piece, next, reader);
    } else {
        for (std::size_t left = blocklist_text_cap; !piece.empty() && left > 0; piece = next()) {
            const std::string_view taken = piece.substr(0, left);
            reader.feed(taken);
            left -= taken.size();
        }
    }
    reader.finish();
    return ok;
}

// A file's pieces through one buffer; the first read error is kept.
class FilePieces {
public:
    explicit FilePieces(const std::filesystem::path& path) : file_(std::fopen(path.c_str(), "rbe"), &std::fclose) {
        if (!file_) error_ = errno;
    }
    std::string_view next() {
        if (!file_ || error_ != 0) return {};
        const std::size_t got = std::fread(buffer_->data(), 1, buffer_->size(), file_.get());
        if (got == 0 && std::ferror(file_.get())) error_ = errno != 0 ? errno : EIO;
        return {buffer_->data(), got};
    }
    int error() const { return error_; }

private:
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
    std::unique_ptr<std::array<char, 256 * 1024>> buffer_ = std::make_unique<std::array<char, 256 * 1024>>();
    int error_ = 0;
};

// A reader that writes each range in the kept form.
BlocklistLineReader converting_reader(ConvertedBlocklist& converted) {
    return BlocklistLineReader([&converted](const BlocklistRange& range) {
        converted.text += "qrv:";
        converted.text += blocklist_address_text(range.first);
        converted.text += '-';
        converted.text += blocklist_address_text(range.last);
        converted.text += '\n';
    });
}

std::optional<ConvertedBlocklist> converted_or_none(ConvertedBlocklist converted, const BlocklistLineReader& reader) {
    if (reader.ranges() == 0) return std::nullopt;
    converted.ranges = reader.ranges();
    converted.skipped = reader.skipped();
    return converted;
}

}  // namespace

bool feed_blocklist(std::string_view data, BlocklistLineReader& reader) {
    return feed_pieces([&data] { return std::exchange(data, {}); }, reader);
}

std::expected<bool, std::string> feed_blocklist_file(const std::filesystem::path& path, BlocklistLineReader& reader) {
    FilePieces pieces(path);
    if (pieces.error() != 0) return std::unexpected(std::generic_category().message(pieces.error()));
    const bool ok = feed_pieces([&pieces] { return pieces.next(); }, reader);
    if (pieces.error() != 0) return std::unexpected(std::generic_category().message(pieces.error()));
    return ok;
}

std::optional<ConvertedBlocklist> convert_blocklist(std::string_view data) {
    ConvertedBlocklist converted;
    BlocklistLineReader reader = converting_reader(converted);
    if (!feed_blocklist(data, reader)) return std::nullopt;
    return converted_or_none(std::move(converted), reader);
}

std::expected<std::optional<ConvertedBlocklist>, std::string> convert_blocklist_file(
    const std::filesystem::path& path) {
    ConvertedBlocklist converted;
    BlocklistLineReader reader = converting_reader(converted);
    const auto fed = feed_blocklist_file(path, reader);
    if (!fed) return std::unexpected(fed.error());
    if (!*fed) return std::optional<ConvertedBlocklist>{};
    return converted_or_none(std::move(converted), reader);
}

}  // namespace harvel::torrent
