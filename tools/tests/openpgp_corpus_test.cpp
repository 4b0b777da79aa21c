// Our signature check against a corpus that gpg and sq make at test time,
// each case also asked of gpgv and sqv. They agree except where our check
// is narrower on purpose, and each such row names why. Then every prefix
// and single-bit flip of signatures and key blocks: no crash, and for the
// binary signature every answer is gpgv's.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "testing/program_output.h"
#include "testing/temp_folder.h"
#include "tools/openpgp/packets.h"
#include "tools/openpgp/verify.h"
#include "tools/signed_lists.h"

namespace harvel::tools::openpgp {
namespace {

namespace fs = std::filesystem;
using harvel::testing::read_file;

class Corpus : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = std::make_unique<harvel::testing::TempFolder>();
        ::setenv("GNUPGHOME", (folder->path() / "gnupg").c_str(), 1);
        auto made = harvel::testing::program_output(
            {"sh", "-c", std::string("sh '") + HARVEL_TEST_DATA "/make_signatures.sh' '" + folder->path().string() +
                             "' >/dev/null 2>&1"},
            std::chrono::seconds(120));
        ASSERT_TRUE(made && made->exit_code == 0) << (made ? made->output : made.error());
    }
    static void TearDownTestSuite() { folder.reset(); }

    static fs::path at(const std::string& name) { return folder->path() / name; }
    static std::string file(const std::string& name) { return read_file(at(name)); }
    static fs::path write(const std::string& name, std::string_view bytes) { return folder->write(name, bytes); }

    static bool ours(const std::string& key, const std::string& signature, const std::string& message = "list.txt") {
        return verify_detached_signature(file(key + ".asc"), file(message), file(signature));
    }
    static bool oracle(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"sh", "-c", "exec \"$@\" >/dev/null 2>&1", "oracle"});
        auto ran = harvel::testing::program_output(std::move(arguments));
        EXPECT_TRUE(ran) << ran.error();
        return ran && ran->exit_code == 0;
    }
    static bool gpgv(const std::string& key, const std::string& signature, const std::string& message = "list.txt") {
        return oracle({"gpgv", "--keyring", at(key + ".gpg").string(), at(signature).string(), at(message).string()});
    }
    static bool sqv(const std::string& key, const std::string& signature, const std::string& message = "list.txt") {
        return oracle({"sqv", "--keyring", at(key + ".asc").string(), at(signature).string(), at(message).string()});
    }

    static inline std::unique_ptr<harvel::testing::TempFolder> folder;
};

struct Row {
    std::string key;
    std::string signature;
    std::string message = "list.txt";
    bool ours = true;
    bool gpgv = true;
    bool sqv = true;
    const char* divergence = "";
};

void check(const std::vector<Row>& rows, auto&& ours, auto&& gpgv, auto&& sqv) {
    for (const auto& row : rows) {
        SCOPED_TRACE(row.signature + " with " + row.key + " over " + row.message + " " + row.divergence);
        EXPECT_EQ(ours(row.key, row.signature, row.message), row.ours);
        EXPECT_EQ(gpgv(row.key, row.signature, row.message), row.gpgv);
        EXPECT_EQ(sqv(row.key, row.signature, row.message), row.sqv);
    }
}

TEST_F(Corpus, EverySignerAndKeyFormAgreesWithTheOracles) {
    const std::vector<Row> rows = {
        {"rsa2048", "rsa2048.sha256.sig"},
        {"rsa2048", "rsa2048.sha512.asc"},
        {"rsa3072", "rsa3072.sha256.asc"},
        {"sq-rsa4096", "sq-rsa4096.asc.sig"},
        {"sq-rsa4096", "sq-rsa4096.bin.sig"},
        {"ed25519", "ed25519.sha256.sig"},
        {"ed25519", "ed25519.sha512.asc"},
        {"sq-ed25519", "sq-ed25519.asc.sig"},
        {"sq-ed25519", "sq-ed25519.bin.sig"},
        {"primary", "subkey.sha256.asc"},  // made by the signing subkey, which the issuer names
        {"ed25519", "ed25519.notation.sig"},
        // A signature made while its key was valid, the key expired since:
        // its self-signature is not examined, and neither oracle minds.
        {"old", "old.keyexpired.sig"},
    };
    check(rows, ours, gpgv, sqv);
}

TEST_F(Corpus, RefusalsAgreeWithTheOraclesOrSayWhyNot) {
    const std::vector<Row> rows = {
        {"rsa2048", "rsa2048.sha1.sig", "list.txt", false, true, false, "only SHA-256 and SHA-512 verify"},
        {"rsa2048", "rsa2048.text.sig", "list.txt", false, true, true, "a text-mode signature is refused"},
        {"ed25519", "ed25519.critical.sig", "list.txt", false, false, false},
        {"old", "old.expired.sig", "list.txt", false, false, false},
        {"ed25519", "rsa2048.sha256.sig", "list.txt", false, false, false},  // another key's signature
        {"rsa2048", "rsa2048.sha256.sig", "changed.txt", false, false, false},
        {"sq-ed25519", "sq-ed25519.bin.sig", "changed.txt", false, false, false},
    };
    check(rows, ours, gpgv, sqv);
}

// The armour's CRC line may be left out, never wrong; a binary signature
// answers as its armoured form; a block that opens with a user ID holds
// no key.
TEST_F(Corpus, DerivedFormsAgreeWithTheOracles) {
    const std::string armoured = file("rsa2048.sha512.asc");
    const auto crc = armoured.rfind("\n=");  // the last such line; padding may stand alone before it
    ASSERT_NE(crc, std::string::npos);
    const auto crc_end = armoured.find('\n', crc + 1);
    write("no-crc.asc", armoured.substr(0, crc + 1) + armoured.substr(crc_end + 1));
    std::string wrong = armoured;
    wrong[crc + 2] = wrong[crc + 2] == 'A' ? 'B' : 'A';
    write("wrong-crc.asc", wrong);

    const std::string block = file("rsa2048.gpg");
    const auto packets = openpgp_packets(block);
    ASSERT_TRUE(packets && packets->size() >= 3);
    ASSERT_EQ((*packets)[0].tag, 6);
    const auto after_key = static_cast<std::size_t>((*packets)[1].body.data() - block.data()) - 2;
    write("user-first.gpg", block.substr(after_key));
    write("user-first.asc", block.substr(after_key));

    EXPECT_TRUE(ours("rsa2048", "no-crc.asc"));
    // gpgv finds the armour's end without its CRC line only after padding:
    // a body of whole three-byte groups (one signature in three here, as its
    // length falls) runs on into the end line, which gpgv reads as data.
    if (armoured[crc - 1] == '=') {
        EXPECT_TRUE(gpgv("rsa2048", "no-crc.asc"));
    }
    EXPECT_TRUE(sqv("rsa2048", "no-crc.asc"));
    EXPECT_FALSE(ours("rsa2048", "wrong-crc.asc"));
    EXPECT_FALSE(gpgv("rsa2048", "wrong-crc.asc"));
    // sqv reads past a wrong armour checksum; ours refuses it.
    EXPECT_FALSE(ours("user-first", "rsa2048.sha256.sig"));
    EXPECT_FALSE(gpgv("user-first", "rsa2048.sha256.sig"));
    EXPECT_FALSE(sqv("user-first", "rsa2048.sha256.sig"));
}

// Inputs a bit or a tail away from good ones.
std::vector<std::string> damaged(const std::string& good) {
    std::vector<std::string> inputs;
    for (std::size_t size = 0; size < good.size(); ++size) inputs.push_back(good.substr(0, size));
    for (std::size_t at = 0; at < good.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string flipped = good;
            flipped[at] = static_cast<char>(flipped[at] ^ (1 << bit));
            inputs.push_back(std::move(flipped));
        }
    }
    return inputs;
}

// Where our reading is narrower than gpgv's on purpose, for a flip of the
// old-format signature `good` (input `i` of `damaged`): a packet length that
// runs past the input is refused, and so is an issuer key ID in the
// unhashed area that names none of the block's keys (gpgv goes by the
// hashed issuer fingerprint alone).
bool named_divergence(const std::string& good, std::size_t i) {
    if (i < good.size()) return false;
    const std::size_t at = (i - good.size()) / 8;
    const std::size_t hashed = (static_cast<unsigned char>(good[6]) << 8) | static_cast<unsigned char>(good[7]);
    const std::size_t unhashed_area = 8 + hashed + 2;
    const bool key_id = static_cast<unsigned char>(good[unhashed_area + 1]) == 16 && at >= unhashed_area + 2 &&
                        at < unhashed_area + 10;
    // gpgv checks neither the digest's left 16 bits nor that an MPI's bit
    // count is its exact length; we refuse both.
    const std::size_t left16 = unhashed_area + static_cast<unsigned char>(good[unhashed_area - 1]);
    const std::size_t r_count = left16 + 2;
    const std::size_t r_bits = (static_cast<unsigned char>(good[r_count]) << 8) | static_cast<unsigned char>(good[r_count + 1]);
    const std::size_t s_count = r_count + 2 + (r_bits + 7) / 8;
    const bool lenient = at == left16 || at == left16 + 1 || at == r_count || at == r_count + 1 || at == s_count ||
                         at == s_count + 1;
    return at == 1 || key_id || lenient;
}

TEST_F(Corpus, DamagedSignaturesAnswerAsGpgvDoes) {
    const std::string key = file("ed25519.asc");
    const std::string list = file("list.txt");
    const std::string good = file("ed25519.sha256.sig");
    const auto inputs = damaged(good);
    std::vector<std::string> differing;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const bool answer = verify_detached_signature(key, list, inputs[i]);
        write("damaged.sig", inputs[i]);
        if (answer != gpgv("ed25519", "damaged.sig") && !(!answer && named_divergence(good, i))) {
            differing.push_back(i < good.size() ? "prefix " + std::to_string(i)
                                                : "byte " + std::to_string((i - good.size()) / 8) + " bit " +
                                                      std::to_string((i - good.size()) % 8) + (answer ? " (ours true)" : ""));
        }
    }
    std::string all;
    for (const auto& d : differing) all += d + "; ";
    EXPECT_TRUE(differing.empty()) << all;
}

// No crash and no sanitizer report on any of them; whatever we accept, gpgv
// accepts too.
TEST_F(Corpus, DamagedInputsNeverCrash) {
    const std::string list = file("list.txt");
    struct Good {
        std::string key;
        std::string signature;
    };
    const Good goods[] = {{"rsa2048", "rsa2048.sha512.asc"}, {"ed25519", "ed25519.sha512.asc"},
                          {"sq-ed25519", "sq-ed25519.asc.sig"}, {"rsa2048", "rsa2048.sha256.sig"},
                          {"sq-rsa4096", "sq-rsa4096.bin.sig"}, {"sq-ed25519", "sq-ed25519.bin.sig"}};
    for (const auto& good : goods) {
        const std::string key = file(good.key + ".asc");
        for (const auto& input : damaged(file(good.signature))) {
            if (!verify_detached_signature(key, list, input)) continue;
            write("accepted.sig", input);
            EXPECT_TRUE(gpgv(good.key, "accepted.sig")) << good.signature << ::testing::PrintToString(input);
        }
    }
    const std::string signature = file("ed25519.sha256.sig");
    for (const char* block : {"ed25519.asc", "sq-rsa4096.asc", "primary.asc", "ed25519.gpg", "rsa3072.gpg", "primary.gpg"}) {
        for (const auto& input : damaged(file(block))) verify_detached_signature(input, list, signature);
    }
}

// The build's key, and a test key only for releases served from this
// computer. Each check runs in a child: the switches are read once.
TEST_F(Corpus, ATestKeyCountsOnlyForLoopbackReleases) {
#ifdef HARVEL_KEY_YTDLP_FILE
    const std::string configured = HARVEL_KEY_YTDLP_FILE;
    EXPECT_EQ(builtin_key(ListKey::YtDlp), configured.empty() ? std::string() : read_file(configured));
#endif
    const std::string list = file("list.txt");
    const std::string signature = file("ed25519.sha256.sig");
    harvel::testing::TempFolder keys;
    keys.write("ytdlp.asc", file("ed25519.asc"));
    keys.write("gallery-dl.asc", file("rsa2048.asc"));
    auto verifies_in_child = [&](const char* releases, bool (*check)(std::string_view, std::string_view)) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::setenv("QRV_TEST_KEYS", keys.path().c_str(), 1);
            if (releases != nullptr) ::setenv("QRV_TEST_RELEASES", releases, 1);
            ::_exit(check(list, signature) ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    // A build without the key refuses every list; a test key alone changes
    // nothing.
    if (builtin_key(ListKey::YtDlp).empty()) {
        EXPECT_FALSE(verifies_in_child(nullptr, verify_ytdlp_signature));
    }
    EXPECT_TRUE(verifies_in_child("http://127.0.0.1:8080/releases", verify_ytdlp_signature));
    EXPECT_TRUE(verifies_in_child("http://[::1]:8080/releases", verify_ytdlp_signature));
    EXPECT_FALSE(verifies_in_child("https://releases.example/", verify_ytdlp_signature));
    EXPECT_FALSE(verifies_in_child("http://127.0.0.1:8080/", verify_gallery_dl_signature));  // another key's list
    EXPECT_FALSE(verifies_in_child("http://127.0.0.1:8080/", verify_update_signature));      // no release.asc
}

}  // namespace
}  // namespace harvel::tools::openpgp
