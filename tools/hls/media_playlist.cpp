/*
 * Reads a media playlist in two stages. ListReader goes through the lines once, in file order,
 * because tags set the key, sequence number and byte range for what follows them; it gathers
 * pieces whose addresses are still as written. read_media_pieces then resolves those addresses and
 * demands a finished list. hls_media_duration shares the first stage but uses only the summed
 * time, so it is stricter about durations and does not look at the addresses.
 */
#include "tools/hls/media_playlist.h"

#include <algorithm>
#include <cmath>

#include "engine/whatwg/whatwg_url.h"
#include "i18n/text_pieces.h"
#include "i18n/whole_number.h"
#include "tools/hls/playlist_text.h"
#include "tools/hls/playlist_url.h"

namespace harvel::tools::hls {
namespace {

using Error = PlaylistError;
using pieces::ByteRange;
using pieces::Iv;

std::optional<std::uint64_t> whole(std::string_view text) {
    auto number = i18n::parse_whole_number(i18n::trim_unicode_space(text));
    if (!number) return std::nullopt;
    return *number;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads "0x" and 1 to 32 hex digits as a 16-byte number, filled with zeros on the left: "0x1F"
// gives fifteen zero bytes and then 0x1F. Longer text or a character that is no hex digit gives
// nothing.
std::optional<Iv> read_iv(std::string_view text) {
    if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return std::nullopt;
    const std::string_view digits = text.substr(2);
    if (digits.size() > 32) return std::nullopt;
    const std::string padded = std::string(32 - digits.size(), '0') + std::string(digits);
    Iv iv{};
    for (std::size_t i = 0; i < iv.size(); ++i) {
        const int high = hex_value(padded[2 * i]);
        const int low = hex_value(padded[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        iv[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return iv;
}

std::optional<std::string_view> after(std::string_view line, std::string_view tag) {
    if (!line.starts_with(tag)) return std::nullopt;
    return line.substr(tag.size());
}

// A segment or map section as the list writes it, its address not yet resolved.
struct ListedKey {
    std::string uri;
    Iv iv{};
};
// Holds its own copy of the key in force when it was listed, so a later key line does not alter
// it.
struct ListedPiece {
    std::string uri;
    std::optional<ByteRange> range;
    std::optional<ListedKey> key;
};

struct MediaList {
    std::vector<ListedPiece> pieces;
    double seconds = 0;
    bool seconds_read = true;  // false once a duration does not read or is negative
    bool ended = false;
};

// An empty `iv` means that the key line gave none, and each piece then gets one from its own
// sequence number.
struct CurrentKey {
    std::string uri;
    std::optional<Iv> iv;
};

// Holds the state that tags pass on to later lines. Feed it lines in order, stop at the first
// false, then call finish() once, since that moves the list out.
class ListReader {
public:
    // False once a refusal was met; `error_` holds it.
    bool line(std::string_view line) {
        if (!line.starts_with('#')) return segment(line);
        if (auto rest = after(line, "#EXTINF:")) {
            duration(*rest);
            return true;
        }
        if (auto rest = after(line, "#EXT-X-MEDIA-SEQUENCE:")) {
            // The number of the next segment; one that does not read counts as 0. It matters for
            // decryption, as piece_key() makes the IV from it when the key line has none.
            sequence_ = whole(*rest).value_or(0);
            return true;
        }
        if (line.starts_with("#EXT-X-KEY:")) return key(line);
        if (line.starts_with("#EXT-X-MAP:")) return map(line);
        if (auto rest = after(line, "#EXT-X-BYTERANGE:")) {
            // A range without an offset starts where the last one ended: "1000@0" followed by
            // "500" gives offset 1000 and length 500, and leaves the running offset at 1500.
            if (auto range = parse_byte_range(*rest, running_offset_)) {
                pending_range_ = range;
                running_offset_ = range->offset + range->length;
            }
            return true;
        }
        if (line.starts_with("#EXT-X-ENDLIST")) {
            // Reading goes on after this mark, because the format lets the tag stand anywhere in
            // the list.
            list_.ended = true;
            return true;
        }
        // This tag belongs to a master playlist, whose addresses are further playlists and not
        // media.
        if (line.starts_with("#EXT-X-STREAM-INF")) return fail(Error::NoPieces{});
        return true;
    }

    std::expected<MediaList, PlaylistError> finish() {
        // A refusal outweighs the pieces gathered before it, so no partial list gets out.
        if (error_) return std::unexpected(*error_);
        return std::move(list_);
    }

private:
    // The result is always false, so a handler can store the refusal and stop the reading in one
    // return.
    bool fail(auto kind) {
        error_ = Error{kind};
        return false;
    }

    void duration(std::string_view rest) {
        // The number ends at the comma, and a title may follow: "9.009,Intro" is read as 9.009.
        // Without a comma the whole rest is taken.
        const Reading<double> seconds = parse_decimal(rest.substr(0, rest.find(',')));
        if (seconds.state != ReadState::Value || !(seconds.value >= 0)) {
            // Only flagged, not refused: the pieces can still be listed, while hls_media_duration
            // gives no answer.
            list_.seconds_read = false;
            return;
        }
        list_.seconds += seconds.value;
    }

    std::optional<ListedKey> piece_key() const {
        if (!key_) return std::nullopt;
        return ListedKey{key_->uri, key_->iv.value_or(pieces::sequence_iv(sequence_))};
    }

    bool segment(std::string_view reference) {
        // The key must be taken before the sequence number goes up, or a derived IV would belong
        // to the next segment. The pending range is cleared because it holds for one segment only.
        list_.pieces.push_back(ListedPiece{std::string(reference), pending_range_, piece_key()});
        pending_range_.reset();
        ++sequence_;
        return true;
    }

    bool key(std::string_view line) {
        const auto attributes = parse_attribute_list(line);
        if (!attributes) return fail(Error::UnsupportedMethod{"?"});
        const auto method = attributes->find("METHOD");
        if (method == attributes->end()) return fail(Error::UnsupportedMethod{"?"});
        // Ends encryption for the pieces that follow; those already listed keep their key.
        if (method->second == "NONE") {
            key_.reset();
            return true;
        }
        if (method->second != "AES-128") return fail(Error::UnsupportedMethod{method->second});
        // A key only a DRM system can read is no key this program can use.
        if (const auto format = attributes->find("KEYFORMAT");
            format != attributes->end() && format->second != "identity")
            return fail(Error::UnsupportedMethod{method->second});
        const auto uri = attributes->find("URI");
        if (uri == attributes->end()) return fail(Error::NoPieces{});
        std::optional<Iv> iv;
        if (const auto given = attributes->find("IV"); given != attributes->end()) {
            // An IV that does not read refuses the list. Falling back to the sequence number would
            // decrypt with the wrong IV and garble the start of each piece.
            iv = read_iv(given->second);
            if (!iv) return fail(Error::MalformedIv{});
        }
        // Replaces the previous key as a whole, so an IV from an earlier key line is not carried
        // over.
        key_ = CurrentKey{uri->second, iv};
        return true;
    }

    // Lists the map section as a piece of its own, ahead of the segments that follow it. It leaves
    // the sequence number, the pending range and the running offset alone, so the segments'
    // numbering and ranges are not shifted. A range without an offset starts at 0 here.
    bool map(std::string_view line) {
        const auto attributes = parse_attribute_list(line);
        if (!attributes) return fail(Error::NoPieces{});
        const auto uri = attributes->find("URI");
        if (uri == attributes->end()) return fail(Error::NoPieces{});
        std::optional<ByteRange> range;
        if (const auto given = attributes->find("BYTERANGE"); given != attributes->end())
            range = parse_byte_range(given->second, 0);
        list_.pieces.push_back(ListedPiece{uri->second, range, piece_key()});
        return true;
    }

    MediaList list_;
    std::uint64_t sequence_ = 0;
    std::optional<CurrentKey> key_;
    std::optional<ByteRange> pending_range_;
    std::uint64_t running_offset_ = 0;
    std::optional<PlaylistError> error_;
};

// Lines cut and read in order, each trimmed of Unicode space, blank ones
// passed over; text the line reader refuses lists nothing.
std::expected<MediaList, PlaylistError> read_list(std::string_view text) {
    const auto lines = split_playlist_lines(text);
    if (!lines) {
        // Refused either for its length or for what it holds.
        const auto count = static_cast<std::size_t>(
            std::max(std::ranges::count(text, '\n'), std::ranges::count(text, '\r')));
        return std::unexpected(count >= max_lines ? Error{Error::TooManyLines{}}
                                                  : Error{Error::NoPieces{}});
    }
    ListReader reader;
    for (std::string_view raw : *lines) {
        const std::string_view line = i18n::trim_unicode_space(raw);
        if (line.empty()) continue;
        if (!reader.line(line)) break;
    }
    return reader.finish();
}

// A piece's or key's address against the list's; NoPieces for one that
// does not read, NotWeb for one off the web.
std::expected<engine::Url, PlaylistError> resolve(const engine::WhatwgUrl& base,
                                                  std::string_view reference,
                                                  std::optional<std::string_view> query, bool key) {
    const auto url = resolve_playlist_url(base, reference);
    if (!url) {
        // Parsed again only to choose the error: an address that reads on its own but was refused
        // above is reported with its scheme. An empty reference is left out, as it would simply
        // parse to the base address.
        const auto other =
            reference.empty() ? std::nullopt : engine::parse_whatwg_url(reference, base);
        if (other) return std::unexpected(Error{Error::NotWeb{other->scheme, key}});
        return std::unexpected(Error{Error::NoPieces{}});
    }
    auto engine_url = engine::Url::parse(url->href_without_fragment());
    if (!engine_url) return std::unexpected(Error{Error::NoPieces{}});
    return engine::add_query(*engine_url, query);
}

}  // namespace

// Keys get their own query, while segments and map sections share the other. The first address
// that fails ends the work.
std::expected<std::vector<pieces::Piece>, PlaylistError> read_media_pieces(
    std::string_view text, const engine::Url& base, std::optional<std::string_view> segment_query,
    std::optional<std::string_view> key_query) {
    auto list = read_list(text);
    if (!list) return std::unexpected(list.error());
    const auto whatwg_base = engine::parse_whatwg_url(base.text());
    if (!whatwg_base) return std::unexpected(Error{Error::NoPieces{}});
    std::vector<pieces::Piece> found;
    found.reserve(list->pieces.size());
    for (const ListedPiece& listed : list->pieces) {
        auto url = resolve(*whatwg_base, listed.uri, segment_query, false);
        if (!url) return std::unexpected(url.error());
        std::optional<pieces::PieceKey> key;
        if (listed.key) {
            auto key_url = resolve(*whatwg_base, listed.key->uri, key_query, true);
            if (!key_url) return std::unexpected(key_url.error());
            key = pieces::PieceKey{std::move(*key_url), listed.key->iv};
        }
        found.push_back(pieces::Piece{std::move(*url), listed.range, std::move(key)});
    }
    // Tested after the addresses, so an address error is reported ahead of Live; an unfinished
    // list without pieces is Live, not NoPieces.
    if (!list->ended) return std::unexpected(Error{Error::Live{}});
    if (found.empty()) return std::unexpected(Error{Error::NoPieces{}});
    return found;
}

std::optional<double> hls_media_duration(std::string_view text) {
    const auto list = read_list(text);
    if (!list || !list->ended || !list->seconds_read) return std::nullopt;
    const auto lines = split_playlist_lines(text);
    if (!lines || is_protected_playlist(text, *lines)) return std::nullopt;
    // Cut after summing, not per segment: 9.5 and 3.4 give 12.9 and so 12. A total below one
    // second or one that is not finite gives no duration.
    const double whole_seconds = std::trunc(list->seconds);
    if (!std::isfinite(whole_seconds) || !(whole_seconds >= 1)) return std::nullopt;
    return whole_seconds;
}

// The text has the length first, "500@1000", while ByteRange takes the offset first: offset 1000,
// length 500. Without "@" the offset is `default_offset`; a part that does not read gives nothing.
std::optional<ByteRange> parse_byte_range(std::string_view text, std::uint64_t default_offset) {
    text = i18n::trim_unicode_space(text);
    const std::size_t at = text.find('@');
    const auto length = whole(text.substr(0, at));
    if (!length) return std::nullopt;
    if (at == std::string_view::npos) return ByteRange{default_offset, *length};
    const auto offset = whole(text.substr(at + 1));
    if (!offset) return std::nullopt;
    return ByteRange{*offset, *length};
}

}  // namespace harvel::tools::hls
