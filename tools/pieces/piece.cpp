/*
 * Writes a sequence number into an IV from the last byte backwards: 258 ends in 1, 2.
 */
#include "tools/pieces/piece.h"

namespace harvel::tools::pieces {

Iv sequence_iv(std::uint64_t sequence) {
    Iv iv{};
    for (int i = 15; i >= 8; --i) {
        iv[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(sequence & 0xFF);
        sequence >>= 8;
    }
    return iv;
}

}  // namespace harvel::tools::pieces
