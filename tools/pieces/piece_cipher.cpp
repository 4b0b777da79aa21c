/*
 * Decrypts through one OpenSSL context and appends the clear bytes to the caller's vector. Data
 * goes through `update` in chunks of any length, then `finish` checks the padding; `decrypt_piece`
 * runs both over data held whole. A failed setup, a failed update or a completed `finish` leaves
 * the context unusable, and later calls return false.
 */
#include "tools/pieces/piece_cipher.h"

#include <openssl/evp.h>

#include <climits>

namespace harvel::tools::pieces {

struct PieceDecryptor::Context {
    EVP_CIPHER_CTX* cipher = nullptr;
    bool good = false;
    ~Context() { EVP_CIPHER_CTX_free(cipher); }
};

PieceDecryptor::PieceDecryptor(const Key& key, const Iv& iv) : context_(std::make_unique<Context>()) {
    context_->cipher = EVP_CIPHER_CTX_new();
    // The constructor reports no failure itself; a setup that fails shows as false from the first
    // `update` or `finish`.
    context_->good = context_->cipher != nullptr &&
                     EVP_DecryptInit_ex(context_->cipher, EVP_aes_128_cbc(), nullptr, key.data(), iv.data()) == 1 &&
                     EVP_CIPHER_CTX_set_padding(context_->cipher, 1) == 1;
}

// Defaulted here because destroying the unique_ptr needs the complete Context, which the header
// only declares.
PieceDecryptor::PieceDecryptor(PieceDecryptor&&) noexcept = default;
PieceDecryptor& PieceDecryptor::operator=(PieceDecryptor&&) noexcept = default;
PieceDecryptor::~PieceDecryptor() = default;

bool PieceDecryptor::update(std::span<const std::uint8_t> data, std::vector<std::uint8_t>& clear) {
    if (!context_->good) return false;
    while (!data.empty()) {
        // OpenSSL takes the length as an int, so larger data goes in several steps, with room left
        // for the extra block.
        const std::size_t step = std::min<std::size_t>(data.size(), INT_MAX - 32);
        const std::size_t before = clear.size();
        // A call can give more than it was fed, by up to a block held back earlier. Feeding 16
        // bytes gives 0, and the next 16 give the first 16.
        clear.resize(before + step + 16);
        int written = 0;
        if (EVP_DecryptUpdate(context_->cipher, clear.data() + before, &written, data.data(),
                              static_cast<int>(step)) != 1) {
            clear.resize(before);
            context_->good = false;
            return false;
        }
        clear.resize(before + static_cast<std::size_t>(written));
        data = data.subspan(step);
        fed_ = true;
    }
    return true;
}

bool PieceDecryptor::finish(std::vector<std::uint8_t>& clear) {
    // No data at all is no piece, though OpenSSL would answer an error too.
    if (!context_->good || !fed_) return false;
    const std::size_t before = clear.size();
    clear.resize(before + 16);
    int written = 0;
    const bool ok = EVP_DecryptFinal_ex(context_->cipher, clear.data() + before, &written) == 1;
    // The last block gives 0 to 15 bytes once its padding is off. On failure only this call's room
    // is taken back: what earlier updates appended stays in `clear`, and the caller must not take
    // it for a good piece.
    clear.resize(before + (ok ? static_cast<std::size_t>(written) : 0));
    context_->good = false;
    return ok;
}

std::optional<std::vector<std::uint8_t>> decrypt_piece(std::span<const std::uint8_t> data, const Key& key,
                                                       const Iv& iv) {
    if (data.empty() || data.size() % 16 != 0) return std::nullopt;
    PieceDecryptor decryptor(key, iv);
    std::vector<std::uint8_t> clear;
    clear.reserve(data.size());
    if (!decryptor.update(data, clear) || !decryptor.finish(clear)) return std::nullopt;
    return clear;
}

}  // namespace harvel::tools::pieces
