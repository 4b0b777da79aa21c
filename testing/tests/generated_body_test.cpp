/*
 * Checks the content and digests that tests use as expected values. Generated bytes must depend
 * only on their offset and the first argument, so that ranges can be compared with slices of the
 * whole, and the digests are held both to each other and to fixed known strings.
 */
#include "testing/generated_body.h"

#include <gtest/gtest.h>

#include "testing/body.h"
#include "testing/digest.h"

namespace harvel::testing {
namespace {

TEST(GeneratedBody, AnyRangeEqualsTheSameBytesOfTheWhole) {
    const std::string whole = generated_bytes(7, 0, 1000);
    struct Case {
        std::uint64_t offset;
        std::size_t count;
    };
    // Ranges start and end both on and off multiples of eight (3+8 ends at 11, 8+16 at 24), and
    // 999+1 is the very last byte.
    for (Case c : {Case{0, 1}, {1, 7}, {3, 8}, {5, 17}, {8, 16}, {123, 500}, {999, 1}}) {
        EXPECT_EQ(generated_bytes(7, c.offset, c.count), whole.substr(c.offset, c.count))
            << c.offset << "+" << c.count;
    }
    EXPECT_EQ(generated_bytes(7, 0, 1000), whole);
    EXPECT_NE(generated_bytes(8, 0, 1000), whole);
}

TEST(GeneratedBody, Sha256IsThatOfTheGeneratedBytes) {
    const std::uint64_t size = 3 * 1024 * 1024 + 5;  // crosses the helper's chunks unevenly
    auto expected = digest_of(DigestAlgo::Sha256, generated_bytes(11, 0, size));
    auto actual = generated_sha256(11, size);
    EXPECT_EQ(to_hex(actual), to_hex(expected));
}

TEST(Body, VersionsChangeTheContentAndDigestsCoverAnyPart) {
    Body generated = Body::generated(5, 64);
    std::string read(64, '\0');
    // Version 2 is added to the body's 5, which gives the bytes of 7.
    generated.read(0, read, 2);
    EXPECT_EQ(read, generated_bytes(7, 0, 64));

    Body bytes = Body::bytes("abc");
    std::string flipped(3, '\0');
    bytes.read(0, flipped, 1);
    // Version 1 changes only the first byte, 'a' (0x61) to '`' (0x60), and keeps the length.
    EXPECT_EQ(flipped, "`cb");

    Body text = Body::bytes("The quick brown fox");
    // Version 0, offset 4, length 5: "The " fills bytes 0 to 3, so the part is "quick".
    EXPECT_EQ(text.digest(DigestAlgo::Md5, 0, 4, 5), digest_of(DigestAlgo::Md5, "quick"));
    EXPECT_EQ(text.digest(DigestAlgo::Sha1), digest_of(DigestAlgo::Sha1, "The quick brown fox"));
}

TEST(Digest, TextFormsAreTheStandardOnes) {
    EXPECT_EQ(to_base64(digest_of(DigestAlgo::Md5, "")), "1B2M2Y8AsgTpgAmY7PhCfg==");
    EXPECT_EQ(to_hex(digest_of(DigestAlgo::Sha256, "abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace harvel::testing
