// Decryption of single blocks whose padding is chosen: only a whole, valid
// padding gives clear data.

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <vector>

#include "tools/pieces/piece_cipher.h"

namespace harvel::tools::pieces {
namespace {

const Key key{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
// encrypt_raw uses this IV for every call, so decryption in these tests must be given the same
// one.
const Iv iv{9, 9, 9, 9, 9, 9, 9, 9, 0, 0, 0, 0, 0, 0, 0, 7};

// The ciphertext of `clear` taken as whole blocks, no padding added.
std::vector<std::uint8_t> encrypt_raw(const std::vector<std::uint8_t>& clear, const Key& with = key) {
    // The context is owned here and must be freed before returning.
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(context, EVP_aes_128_cbc(), nullptr, with.data(), iv.data());
    // Without this, OpenSSL would add a padding block of its own and the chosen bytes would no
    // longer be the ones that decide. With padding off, the input must be a multiple of 16 bytes,
    // because the final step then fails on a partial block.
    EVP_CIPHER_CTX_set_padding(context, 0);
    // The spare block is room for OpenSSL's output, which may exceed the input by up to a block;
    // the resize below cuts it to what was written.
    std::vector<std::uint8_t> out(clear.size() + 16);
    int written = 0;
    int last = 0;
    EVP_EncryptUpdate(context, out.data(), &written, clear.data(), static_cast<int>(clear.size()));
    EVP_EncryptFinal_ex(context, out.data() + written, &last);
    EVP_CIPHER_CTX_free(context);
    out.resize(static_cast<std::size_t>(written + last));
    return out;
}

// Builds one 16-byte block: {3, 3, 3} gives thirteen 0x41 bytes and then three 3s. The tail may
// have at most 16 bytes, as the subtraction is unsigned.
std::vector<std::uint8_t> block_ending(std::vector<std::uint8_t> tail) {
    std::vector<std::uint8_t> block(16 - tail.size(), 0x41);
    block.insert(block.end(), tail.begin(), tail.end());
    return block;
}

// This is PKCS#7 padding: the last byte n must be from 1 to 16, and the last n bytes must all
// equal n. What remains is 16 - n bytes, so three 3s leave 13 and a block of sixteen 16s leaves
// none, which is still a success.
TEST(PieceCipher, PaddingDecidesWhatComesOut) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> clear_block;
        std::optional<std::size_t> clear_size;
    };
    // In {2, 3, 3} the last byte claims three bytes of padding, but the third from the end is 2,
    // so the block is refused.
    const std::vector<Case> cases{
        {"a whole block of padding", std::vector<std::uint8_t>(16, 16), 0},
        {"one byte of padding", block_ending({1}), 15},
        {"three bytes", block_ending({3, 3, 3}), 13},
        {"last byte 0", block_ending({0}), std::nullopt},
        {"last byte 17", block_ending({17}), std::nullopt},
        {"padding bytes that differ", block_ending({2, 3, 3}), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto clear = decrypt_piece(encrypt_raw(c.clear_block), key, iv);
        ASSERT_EQ(clear.has_value(), c.clear_size.has_value()) << c.name;
        if (clear) {
            EXPECT_EQ(clear->size(), *c.clear_size) << c.name;
            EXPECT_TRUE(std::equal(clear->begin(), clear->end(), c.clear_block.begin())) << c.name;
        }
    }
}

// Padded data always has at least one block, so empty input is refused too. 1000 bytes are 62
// blocks and 8 bytes over.
TEST(PieceCipher, LengthsThatAreNoBlocksGiveNothing) {
    EXPECT_FALSE(decrypt_piece(std::vector<std::uint8_t>{}, key, iv).has_value());
    EXPECT_FALSE(decrypt_piece(std::vector<std::uint8_t>(15, 1), key, iv).has_value());
    EXPECT_FALSE(decrypt_piece(std::vector<std::uint8_t>(1000, 1), key, iv).has_value());
}

TEST(PieceCipher, ChunkByChunkEqualsWhole) {
    std::vector<std::uint8_t> clear(1000);
    for (std::size_t i = 0; i < clear.size(); ++i) clear[i] = static_cast<std::uint8_t>(i * 7);
    std::vector<std::uint8_t> padded = clear;
    padded.insert(padded.end(), 8, 8);  // 1000 + 8 = 63 blocks
    const auto cipher = encrypt_raw(padded);
    PieceDecryptor decryptor(key, iv);
    std::vector<std::uint8_t> streamed;
    // 37 is no multiple of 16, so chunks end inside blocks and the decryptor must carry the rest
    // over. The 1008 bytes go in as 27 chunks of 37 and a last one of 9. Output is appended to
    // streamed across the calls.
    for (std::size_t at = 0; at < cipher.size(); at += 37)
        ASSERT_TRUE(decryptor.update(std::span(cipher).subspan(at, std::min<std::size_t>(37, cipher.size() - at)),
                                     streamed));
    ASSERT_TRUE(decryptor.finish(streamed));
    EXPECT_EQ(streamed, clear);
    EXPECT_EQ(decrypt_piece(cipher, key, iv), clear);

    // Finishing without any input fails, in line with decrypt_piece on empty data.
    PieceDecryptor unfed(key, iv);
    std::vector<std::uint8_t> nothing;
    EXPECT_FALSE(unfed.finish(nothing));
}

}  // namespace
}  // namespace harvel::tools::pieces
