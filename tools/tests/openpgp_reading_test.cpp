// The armour and packet readers on their own: what a well-formed armour
// may vary (line ends, trailing blanks, a header, no CRC) and what makes it
// unreadable; strict lengths in packets and numbers.

#include <gtest/gtest.h>

#include "tools/openpgp/armor.h"
#include "tools/openpgp/keys.h"
#include "tools/openpgp/packets.h"

namespace harvel::tools::openpgp {
namespace {

// "hello" with its CRC-24 line.
constexpr std::string_view body = "aGVsbG8=";

// `headers` and `crc` go in as given, so each must bring its own line end. The blank line that
// closes the headers comes from `eol`, so empty headers still give BEGIN, a blank line and the
// body.
std::string armour(std::string_view headers, std::string_view crc, std::string_view eol = "\n") {
    std::string text = "-----BEGIN PGP SIGNATURE-----" + std::string(eol) + std::string(headers) + std::string(eol) +
                       std::string(body) + std::string(eol);
    text += crc;
    text += "-----END PGP SIGNATURE-----" + std::string(eol);
    return text;
}

// The CRC's 24 bits split into exactly four base64 digits of 6 bits, taken from the top with
// shifts 18, 12, 6 and 0, so no padding is needed after the leading `=`.
std::string crc_line() {
    const std::uint32_t crc = crc24("hello");
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string line = "=";
    for (int shift = 18; shift >= 0; shift -= 6) line += alphabet[(crc >> shift) & 0x3F];
    return line + "\n";
}

TEST(Armour, ReadsStrictlyWhatGpgWrites) {
    struct Case {
        std::string name;
        std::string text;
        bool reads;
    };
    // Two rows need working out. In `aGVsbG9=` the digit before the padding carries 4 data bits
    // and 2 spare ones: `8` is 111100, `9` is 111101, so the spare bits are not zero and the text
    // is refused although its data bits still spell "hello". The label row replaces the 9 letters
    // after the 15 of `-----BEGIN PGP `, padding MESSAGE with blanks to keep the length.
    const Case cases[] = {
        {"plain", armour("", crc_line()), true},
        {"no CRC", armour("", ""), true},
        {"a header", armour("Comment: made here\n", crc_line()), true},
        {"CR LF", armour("Version: 1\r\n", "", "\r\n"), true},
        {"trailing blanks", "-----BEGIN PGP SIGNATURE-----  \n\n" + std::string(body) + " \t\n-----END PGP SIGNATURE-----\n", true},
        {"a header without its colon", armour("Comment\n", crc_line()), false},
        {"body right after BEGIN", "-----BEGIN PGP SIGNATURE-----\n" + std::string(body) + "\n-----END PGP SIGNATURE-----\n", false},
        {"wrong CRC", armour("", "=AAAA\n"), false},
        {"CRC not before END", armour("", crc_line() + "AAAA\n"), false},
        {"padding not canonical", "-----BEGIN PGP SIGNATURE-----\n\naGVsbG9=\n-----END PGP SIGNATURE-----\n", false},
        {"no END", "-----BEGIN PGP SIGNATURE-----\n\n" + std::string(body) + "\n", false},
        {"another label", armour("", "").replace(15, 9, "MESSAGE  "), false},
        {"leading blank before BEGIN", " " + armour("", ""), false},
        {"not UTF-8", armour("Comment: \xC3\n", ""), false},
    };
    for (const auto& row : cases) {
        const auto read = openpgp_dearmor(row.text, "SIGNATURE");
        EXPECT_EQ(read.has_value(), row.reads) << row.name;
        if (read) {
            EXPECT_EQ(*read, "hello") << row.name;
        }
    }
    // The first byte has its top bit set, as a packet header must, so the input is taken as binary
    // and comes back unchanged.
    EXPECT_EQ(openpgp_dearmor("\x88\x01\x02", "SIGNATURE"), "\x88\x01\x02");  // binary passes
}

TEST(Packets, LengthsAreCheckedInBothHeaderForms) {
    struct Case {
        std::string data;
        std::optional<std::vector<std::size_t>> sizes;  // body sizes, none: refused
    };
    // The strings with zero bytes need their explicit length, or they would end at the first one.
    // In the two-octet row C0 00 means ((0xC0 - 192) << 8) + 0 + 192 = 192, the smallest length of
    // that form. In the old form the low two bits of the header choose the length: 0x88 one octet,
    // 0x89 two, 0x8B none given.
    const Case cases[] = {
        {"", std::vector<std::size_t>{}},
        {std::string("\xC2\x01x", 3), std::vector<std::size_t>{1}},          // new form, one octet
        {std::string("\xC2\xC0\x00", 3) + std::string(192, 'x'), std::vector<std::size_t>{192}},  // two octets
        {std::string("\xC2\xFF\x00\x00\x00\x01x", 7), std::vector<std::size_t>{1}},  // four octets
        {std::string("\xC2\xE0x", 3), std::nullopt},                         // partial length
        {std::string("\x88\x01x\x89\x00\x01y", 7), std::vector<std::size_t>{1, 1}},  // old forms
        {std::string("\x8B", 1), std::nullopt},                              // indeterminate
        {std::string("\x88\x05x", 3), std::nullopt},                         // runs past the end
        {std::string("\x08\x01x", 3), std::nullopt},                         // no top bit
    };
    for (const auto& row : cases) {
        const auto packets = openpgp_packets(row.data);
        // Stops the test on a mismatch, so past the `continue` below `row.sizes` is known to hold
        // a value.
        ASSERT_EQ(packets.has_value(), row.sizes.has_value()) << ::testing::PrintToString(row.data);
        if (!packets) continue;
        std::vector<std::size_t> sizes;
        for (const auto& packet : *packets) sizes.push_back(packet.body.size());
        EXPECT_EQ(sizes, *row.sizes);
    }
}

// A number is a two-byte bit count, then (bits + 7) / 8 bytes, and the count must match the
// highest set bit. 01 FF has 1 + 8 = 9 bits; a count of 10 also asks for two bytes, but bit 10 is
// not set.
TEST(Numbers, MpisAreStrictAndPaddingNeverCuts) {
    const std::pair<std::string, bool> cases[] = {
        {std::string("\x00\x09\x01\xFF", 4), true},    // 9 bits: 0x01FF
        {std::string("\x00\x0A\x01\xFF", 4), false},   // claims a bit more than it has
        {std::string("\x00\x10\x00\xFF", 4), false},   // a leading zero byte
        {std::string("\x00\x00", 2), true},            // zero: no bytes
        {std::string("\x00\x10\xFF", 3), false},       // short
    };
    for (const auto& [data, reads] : cases) {
        std::size_t at = 0;
        EXPECT_EQ(read_mpi(data, at).has_value(), reads) << ::testing::PrintToString(data);
    }
    EXPECT_EQ(pad_to_length("\x01\x02", 4), std::string("\x00\x00\x01\x02", 4));
    // Three bytes do not fit in two: the answer is no value, since dropping a byte would change
    // the number.
    EXPECT_FALSE(pad_to_length("\x01\x02\x03", 2));
}

}  // namespace
}  // namespace harvel::tools::openpgp
