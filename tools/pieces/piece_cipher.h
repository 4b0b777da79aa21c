#pragma once
// AES-128-CBC decryption of a stream's pieces. The PKCS#7 padding is
// checked whole (OpenSSL's own check): a wrong key almost never leaves a
// valid padding behind, so it gives nothing instead of garbage saved as a
// good piece.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "tools/pieces/piece.h"

namespace harvel::tools::pieces {

using Key = std::array<std::uint8_t, 16>;

// The clear data; none for empty data, a length that is no multiple of 16,
// or a padding that does not check.
std::optional<std::vector<std::uint8_t>> decrypt_piece(std::span<const std::uint8_t> data, const Key& key,
                                                       const Iv& iv);

// The same chunk by chunk, so a piece never has to be held whole: each
// `update` gives the clear bytes it can (the last block waits for
// `finish`), `finish` the rest or none when the padding does not check.
class PieceDecryptor {
public:
    PieceDecryptor(const Key& key, const Iv& iv);
    PieceDecryptor(PieceDecryptor&&) noexcept;
    PieceDecryptor& operator=(PieceDecryptor&&) noexcept;
    ~PieceDecryptor();

    // False when the cipher failed (the piece can't be decrypted).
    bool update(std::span<const std::uint8_t> data, std::vector<std::uint8_t>& clear);
    bool finish(std::vector<std::uint8_t>& clear);

private:
    struct Context;
    std::unique_ptr<Context> context_;
    bool fed_ = false;
};

}  // namespace harvel::tools::pieces
