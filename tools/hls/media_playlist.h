#pragma once
// An HLS media playlist: one rendition's segments, EXT-X-MAP sections in
// their place, byte ranges and AES-128 keys. The look-up reads it for the
// stream's length, the stream downloader for the pieces it fetches; both
// through the one reader here, its lines and attributes read by
// playlist_text.h and its addresses resolved by playlist_url.h.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/url.h"
#include "tools/pieces/piece.h"

namespace harvel::tools::hls {

struct PlaylistError {
    struct Live {
        bool operator==(const Live&) const = default;
    };
    struct UnsupportedMethod {
        std::string method;  // "?" when the key tag names none
        bool operator==(const UnsupportedMethod&) const = default;
    };
    struct NoPieces {
        bool operator==(const NoPieces&) const = default;
    };
    struct MalformedIv {
        bool operator==(const MalformedIv&) const = default;
    };
    struct TooManyLines {  // more than `max_lines` lines
        bool operator==(const TooManyLines&) const = default;
    };
    // A piece's or a key's address that is not on the web (file:, data:, ...):
    // never fetched, as the list came from a server.
    struct NotWeb {
        std::string scheme;
        bool key = false;
        bool operator==(const NotWeb&) const = default;
    };
    std::variant<Live, UnsupportedMethod, NoPieces, MalformedIv, TooManyLines, NotWeb> kind;
    bool operator==(const PlaylistError&) const = default;
};

// The pieces of a finished list, clear or under AES-128 keys with their
// explicit or sequence-made IVs. `base` is the address the list was finally
// served from; the queries (empty counts as none) are appended to every
// segment and key address, fragments dropped. The first refusal in line
// order wins, then an address that does not resolve, then a list without
// its end tag (Live), then an empty one.
std::expected<std::vector<pieces::Piece>, PlaylistError> read_media_pieces(
    std::string_view text, const engine::Url& base, std::optional<std::string_view> segment_query = std::nullopt,
    std::optional<std::string_view> key_query = std::nullopt);

// The list's length in whole seconds (the EXTINF durations added, then
// truncated); none for a list the pieces reader refuses or that is
// protected beyond AES-128, a negative or unreadable duration, or a total
// under one second.
std::optional<double> hls_media_duration(std::string_view text);

// "length[@offset]"; none unless both are unsigned decimals.
std::optional<pieces::ByteRange> parse_byte_range(std::string_view text, std::uint64_t default_offset);

}  // namespace harvel::tools::hls
