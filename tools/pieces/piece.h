#pragma once
// One piece of a stream as the pieces downloader fetches it: a whole
// resource or a byte range of one, clear or under an AES-128 key.

#include <array>
#include <cstdint>
#include <optional>

#include "engine/url.h"

namespace harvel::tools::pieces {

struct ByteRange {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;  // 0 is asked for as the one byte at offset
    bool operator==(const ByteRange&) const = default;
};

using Iv = std::array<std::uint8_t, 16>;

struct PieceKey {
    engine::Url url;
    Iv iv{};
    bool operator==(const PieceKey&) const = default;
};

struct Piece {
    engine::Url url;
    std::optional<ByteRange> range;
    std::optional<PieceKey> key;
    bool operator==(const Piece&) const = default;
};

// The IV a key without its own IV takes: eight zero bytes, then the media
// sequence number big-endian.
Iv sequence_iv(std::uint64_t sequence);

}  // namespace harvel::tools::pieces
