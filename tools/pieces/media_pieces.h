#pragma once
// An HLS media playlist read into the pieces the program downloads itself:
// one rendition, finished, clear or AES-128. Everything beyond that is
// refused with a kind the caller can fall back on or explain.

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/url.h"
#include "tools/pieces/piece.h"

namespace harvel::tools::pieces {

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
    std::variant<Live, UnsupportedMethod, NoPieces, MalformedIv> kind;
    bool operator==(const PlaylistError&) const = default;
};

// `base` is the address the playlist was finally served from; the queries
// (empty counts as none) are appended to every segment and key address.
std::expected<std::vector<Piece>, PlaylistError> parse_media_playlist(
    std::string_view text, const engine::Url& base, std::optional<std::string_view> segment_query = std::nullopt,
    std::optional<std::string_view> key_query = std::nullopt);

// NAME=value pairs of a key or map tag, names upper-cased (ASCII), a quoted
// value kept whole with its commas; a later name replaces an earlier one.
std::map<std::string, std::string, std::less<>> parse_attribute_list(std::string_view text);

// "length[@offset]"; none unless both are unsigned decimals.
std::optional<ByteRange> parse_byte_range(std::string_view text, std::uint64_t default_offset);

}  // namespace harvel::tools::pieces
