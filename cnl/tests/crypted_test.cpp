// Encrypted link lists: the key read out of the page's script text, the
// Base64 rules, and lists encrypted by python3-cryptography posted to a
// real listener.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cnl/crypted.h"
#include "cnl_rig.h"
#include "engine/verify/hash_text.h"
#include "testing/program_output.h"

namespace harvel::cnl {
namespace {

using ::testing::ElementsAre;

// The 32 digits spell the 16 bytes of `key` below, 0x31 being '1' and 0x66 being 'f'. The tests
// compare the two, so a change to one needs the same change in the other.
constexpr std::string_view key_hex = "31323334353637383930616263646566";
const Key key = {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', 'a', 'b', 'c', 'd', 'e', 'f'};

TEST(KeyFromJk, TheKeyIsTheQuotedTextAfterTheFirstReturn) {
    struct Case {
        std::string jk;
        bool found;
    };
    const std::string hex(key_hex);
    // The length has to come out at exactly 32 digits: substr(1) leaves 31 and the added "0" makes
    // 33. The "g6" case keeps the length at 32 and breaks a digit. In the `var k` case the first
    // return is followed by a name, and the quoted key after the second return is not tried
    // instead.
    const Case cases[] = {
        {"function f(){ return '" + hex + "'; }", true},
        {"function f(){ return \"" + hex + "\"; }", true},
        {"function f(){ return\n\t  '" + hex + "'; }", true},
        {"function f(){ return ' \t" + hex + "  '; }", true},
        {"function f(){ return '" + hex, true},  // no closing quote: the rest of the text
        {"function f(){ var k = '" + hex + "'; return k; } function g(){ return '" + hex + "'; }", false},
        {"function f(){ Return '" + hex + "'; }", false},
        {"function f(){ return '" + hex.substr(1) + "'; }", false},
        {"function f(){ return '" + hex + "0'; }", false},
        {"function f(){ return '" + hex.substr(0, 30) + "g6'; }", false},
        {"function f(){ return '" + hex + "\"; }", false},  // the other quote does not close it
        {"function f(){ return; }", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jk);
        const auto found = key_from_jk(c.jk);
        EXPECT_EQ(found.has_value(), c.found);
        if (found) {
            EXPECT_EQ(*found, key);
        }
    }
    // Upper-case digits and "+d" pairs read the same bytes.
    const auto upper = key_from_jk("return 'ABCDEF0123456789abcdef+1+f+a0000';");
    ASSERT_TRUE(upper);
    // ABCDEF gives 3 bytes, 0123456789 gives 5 and abcdef 3; then +1, +f and +a read as 01, 0F and
    // 0A, and 0000 ends it with two zeros, 16 bytes in all.
    EXPECT_EQ(*upper, (Key{0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x0F, 0x0A, 0x00, 0x00}));
    // Thirty good digits follow the pair, so the length is right and the refusal is down to the
    // pair: a plus sign stands for the first digit of a pair, not the second, and needs a hex
    // digit after it.
    EXPECT_FALSE(key_from_jk("return '+g" + hex.substr(2) + "'"));
    EXPECT_FALSE(key_from_jk("return '1+" + hex.substr(2) + "'"));
}

TEST(DecodeCrypted, BlanksAndEndPaddingGoTheRestMustBeStandardBase64) {
    struct Case {
        std::string text;
        std::optional<std::string> bytes;
    };
    // The byte strings that start with \x00 are given their length of 16, as a literal would
    // otherwise end at its first byte. One symbol past a group of four carries 6 bits, too few for
    // a byte. In "AAECAx==" the last two symbols hold 12 bits, 8 for the byte 03 and 4 spare; x is
    // 49, 110001 in bits, so the spare ones are 0001 and the text is refused.
    const Case cases[] = {
        {"AAECAwQFBgcICQoLDA0ODw==", std::string("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f", 16)},
        {"AAECAwQF\r\nBgcICQoL\nDA0ODw", std::string("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f", 16)},
        {"AAECAwQFBgcICQoLDA0ODw=", std::string("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f", 16)},
        {"+/+/", std::string("\xFB\xFF\xBF")},
        {"-_-_", std::nullopt},
        {"AAEC=AwQF", std::nullopt},
        {"AAECA", std::nullopt},    // 4n+1 symbols
        {"AAECAx==", std::nullopt},  // spare bits set
        {"AAE*", std::nullopt},
        {"", std::string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto bytes = decode_crypted(c.text);
        // Ends the test on a mismatch, so that inside the `if` both optionals are known to hold a
        // value.
        ASSERT_EQ(bytes.has_value(), c.bytes.has_value());
        if (bytes) {
            EXPECT_EQ(std::string(bytes->begin(), bytes->end()), *c.bytes);
        }
    }
}

// Base64 of `plain` encrypted as the senders do: AES-128-CBC, the key as
// IV, the last block filled with zeros.
std::string encrypted(std::string_view plain, std::string_view hex_key = key_hex, std::size_t cut = 0) {
    // `-len(plain) % 16` is not negative in Python: 61 bytes get 3 zeros and a multiple of 16 gets
    // none. A `cut` of 0 means the whole cipher text.
    const char* script =
        "import base64, sys\n"
        "from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes\n"
        "key = bytes.fromhex(sys.argv[1]); plain = bytes.fromhex(sys.argv[2]); cut = int(sys.argv[3])\n"
        "plain += b'\\0' * (-len(plain) % 16)\n"
        "e = Cipher(algorithms.AES(key), modes.CBC(key)).encryptor()\n"
        "data = e.update(plain) + e.finalize()\n"
        "sys.stdout.write(base64.b64encode(data[:cut] if cut else data).decode())\n";
    // Hex carries bytes a program argument can't, such as a zero, and spares the script any
    // decoding of text that is not UTF-8.
    const std::string plain_hex = engine::to_hex({reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size()});
    const auto run = testing::program_output({"python3", "-c", script, std::string(hex_key), plain_hex,
                                              std::to_string(cut)});
    EXPECT_TRUE(run && run->exit_code == 0) << (run ? run->output : run.error());
    return run ? run->output : "";
}

std::string jk_of(std::string_view hex) { return "function f(){ return '" + std::string(hex) + "'; }"; }

TEST(DecryptCrypted, ListsEncryptedByTheSendersCipherComeBackWithTheirZeroFill) {
    const std::string plain = "https://a.example/1\r\nhttps://a.example/2\r\nhttps://a.example/3";
    const auto text = decrypt_crypted(encrypted(plain), jk_of(key_hex));
    ASSERT_TRUE(text);
    // The 61 bytes come back as 64: the fill is left on the text here and goes when the lines are
    // trimmed into links.
    EXPECT_EQ(text->size() % 16, 0u);
    EXPECT_EQ(text->substr(0, plain.size()), plain);
    EXPECT_EQ(text->find_first_not_of('\0', plain.size()), std::string::npos);

    // Bytes that are not UTF-8 read as U+FFFD.
    const auto odd = decrypt_crypted(encrypted("https://a.example/\xFF\n"), jk_of(key_hex));
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->substr(0, 22), "https://a.example/\xEF\xBF\xBD\n");

    // Cut to 15 or 17 bytes, or empty: not whole blocks.
    for (const std::size_t cut : {15u, 17u}) EXPECT_FALSE(decrypt_crypted(encrypted(plain, key_hex, cut), jk_of(key_hex)));
    // Empty text is valid Base64 for no bytes, so the refusal comes from decryption, not decoding.
    EXPECT_FALSE(decrypt_crypted("", jk_of(key_hex)));
    EXPECT_TRUE(decrypt_crypted(encrypted(plain, key_hex, 16), jk_of(key_hex)));
}

// The same lists posted to "/flash/addcrypted2" as a page's form does.
TEST(DecryptCrypted, PostsOfEncryptedListsAreAnsweredByWhatTheyHold) {
    test::Rig rig;
    const std::string plain = "https://a.example/1\r\nhttps://a.example/2\r\nhttp://nas/x\r\nhttps://a.example/3";
    const std::string crypted = encrypted(plain);
    std::string url_safe = crypted;
    for (char& c : url_safe) c = c == '+' ? '-' : c == '/' ? '_' : c;
    ASSERT_NE(url_safe, crypted) << "pick a plain text whose Base64 holds + or /";
    // Well formed, so the key is read and decryption runs; the answer is then about the links and
    // not about the reading.
    const std::string wrong_key = "00000000000000000000000000000000";
    struct Case {
        std::vector<std::string> form;
        std::string answer;
    };
    // Absent fields and empty ones are told apart: with one missing the answer is that both are
    // needed, with both present and empty it is that the links can't be read.
    const Case cases[] = {
        {{"crypted=" + crypted, "jk=" + jk_of(key_hex), "package=Holiday"}, "success"},
        {{"crypted=" + crypted, "jk=function f(){\r\n  return \"" + std::string(key_hex) + "\";\r\n}"}, "success"},
        {{"crypted=" + url_safe, "jk=" + jk_of(key_hex)}, "failed: the links can't be read"},
        {{"crypted=" + crypted.substr(0, 8) + "=" + crypted.substr(8), "jk=" + jk_of(key_hex)},
         "failed: the links can't be read"},
        {{"crypted=" + encrypted(plain, key_hex, 15), "jk=" + jk_of(key_hex)}, "failed: the links can't be read"},
        {{"crypted=" + encrypted(plain, key_hex, 17), "jk=" + jk_of(key_hex)}, "failed: the links can't be read"},
        {{"crypted=" + crypted, "jk=function f(){ var k = 1; return k; }"}, "failed: the links can't be read"},
        {{"crypted=" + crypted, "jk=" + jk_of(wrong_key)}, "failed: no links"},
        {{"crypted=" + crypted}, "failed: crypted and jk are needed"},
        {{"jk=" + jk_of(key_hex)}, "failed: crypted and jk are needed"},
        {{"crypted=", "jk="}, "failed: the links can't be read"},
        {{"crypted=not base64!", "jk=" + jk_of(key_hex)}, "failed: the links can't be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form[0]);
        std::vector<std::string> arguments;
        // curl escapes what follows the first =, so + and = in the Base64 arrive unchanged.
        for (const std::string& field : c.form) arguments.insert(arguments.end(), {"--data-urlencode", field});
        EXPECT_EQ(rig.post("/flash/addcrypted2", arguments).body, c.answer + "\r\n");
    }
    const auto posts = rig.recorder->taken();
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_THAT(posts[0].links, ElementsAre("https://a.example/1", "https://a.example/2", "https://a.example/3"));
    EXPECT_EQ(posts[0].package, "Holiday");
    EXPECT_EQ(posts[1].links, posts[0].links);
}

// A "+" the page left unescaped arrives as a blank and is dropped, so
// the text reads as other bytes.
TEST(DecryptCrypted, AnUnescapedPlusIsLostToTheForm) {
    test::Rig rig;
    std::string crypted;
    for (int i = 0; crypted.find('+') == std::string::npos; ++i)
        crypted = encrypted("https://a.example/" + std::to_string(i));
    // --data-raw sends the + as it stands. The 32 encrypted bytes take 43 symbols and one =; with
    // one + lost, 42 symbols hold 31 bytes, which are not whole blocks.
    const test::Reply reply = rig.post("/flash/addcrypted2", {"--data-raw", "crypted=" + crypted, "--data-urlencode",
                                                          "jk=" + jk_of(key_hex)});
    EXPECT_NE(reply.body, "success\r\n");
    EXPECT_TRUE(rig.recorder->taken().empty());
}

}  // namespace
}  // namespace harvel::cnl
