// AES zips made by 7-Zip (AE-2) and rewritten as AE-1: a whole one comes
// out byte for byte; damage to its stored bytes is refused as damage,
// never as a wrong password, and nothing of it reaches the destination.

#include <gtest/gtest.h>

#include <fcntl.h>

#include <optional>
#include <random>

#include "extract/lib/extract_archive.h"
#include "extract/single/zip_directory.h"
#include "extract/single/zip_reader.h"
#include "extract_test_support.h"

namespace harvel::extract {
namespace {

namespace fs = std::filesystem;
using test::run_tool;

constexpr std::size_t aes256_header_bytes = 16 + 2;  // salt and password verifier

// Every test starts from the one archive that SetUp makes. Damage is done to copies of `good` in
// memory, and aes.zip on disk stays as 7-Zip wrote it, so offsets found in the file hold for the
// copies as well.
class AesZips : public test::ArchiveTest {
protected:
    void SetUp() override {
        make_source_tree(300000);
        // Random bytes hardly shrink and the numbered lines shrink a lot, so the entries differ in
        // how their data is compressed before it is encrypted.
        shell("head -c 200000 /dev/urandom > src/noise.bin && seq 1 30000 > src/lines.txt");
        shell("cd src && 7zz a -bd -tzip -mem=AES256 -pSECRET ../aes.zip . > /dev/null");
        good = testing::read_file(at("aes.zip"));
    }

    // The stored bytes of every file entry: the encrypted data and its
    // authentication code, past the salt and the verifier.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> stored_spans() {
        // The directory reader takes a chain, so the single file is wrapped as a chain of one
        // part. Its length comes from `good`, which was read from this same file.
        std::vector<VolumeChain::Part> parts;
        parts.push_back({i18n::OwnedFd(::open(at("aes.zip").c_str(), O_RDONLY | O_CLOEXEC)), good.size()});
        auto chain = std::optional<VolumeChain>(VolumeChain(std::move(parts)));
        auto records = read_zip_directory(*chain);
        EXPECT_TRUE(records);
        std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;
        for (const ZipRecord& record : *records) {
            // An entry with nothing past the header, such as a folder, has no bytes to damage.
            // Skipping it keeps the unsigned subtraction below from wrapping and gives each span a
            // length of at least 1.
            if (record.compressed <= aes256_header_bytes) continue;
            const auto start = entry_data_offset(*chain, record);
            EXPECT_TRUE(start);
            // An entry of 118 compressed bytes whose data starts at 1,000 gives the span 1,018
            // with length 100.
            spans.emplace_back(*start + aes256_header_bytes, record.compressed - aes256_header_bytes);
        }
        return spans;
    }

    // The archive written with `bytes` into a destination of its own, and
    // extracted there; the destination's files after the run.
    struct Run {
        std::expected<ExtractOutcome, ExtractError> result;
        std::vector<std::string> names;
    };
    Run extract_copy(const std::string& bytes, const std::string& password) {
        // The counter gives each run a fresh folder, so nothing left by an earlier run can show up
        // in the names.
        const fs::path destination = at("dest-" + std::to_string(++runs));
        fs::create_directories(destination);
        // The archive lies in its own destination, so a run that places nothing leaves exactly one
        // name, "aes.zip", and anything placed adds another.
        testing::write_file(destination / "aes.zip", bytes);
        ExtractOptions options;
        options.destination = destination;
        options.password = password;
        options.limits = test::roomy_limits;
        Run run{extract_archive(destination / "aes.zip", options), {}};
        // Only the top level is listed, which is enough: a file placed in a folder shows up as
        // that folder's name.
        for (const auto& entry : fs::directory_iterator(destination)) run.names.push_back(entry.path().filename());
        // The names are taken first, as this removes them. Hundreds of runs would otherwise leave
        // hundreds of copies on disk.
        fs::remove_all(destination);
        return run;
    }

    std::string good;
    int runs = 0;
};

std::string outcome_text(const std::expected<ExtractOutcome, ExtractError>& result) {
    return result ? "extracted" : test::error_text(result.error());
}

TEST_F(AesZips, AWholeOneComesOutByteForByte) {
    // This one calls the zip reader directly and compares whole trees with the source, while the
    // damage tests go through extract_archive to see what reaches the destination.
    const auto extracted = test::extract_into(at("whole"), [&](ExtractContext& c) {
        return extract_zip(at("aes.zip"), c, "SECRET");
    });
    ASSERT_TRUE(extracted.result) << test::error_text(extracted.result.error());
    EXPECT_EQ(extracted.tree, test::tree_of(src));
}

TEST_F(AesZips, OneFlippedByteInAnyEntryIsDamageAndNothingIsPlaced) {
    for (const auto& [start, length] : stored_spans()) {
        // The first byte is encrypted data and the last belongs to the authentication code; a span
        // of 100 is hit at offsets 0, 50 and 99.
        for (const std::uint64_t at_byte : {start, start + length / 2, start + length - 1}) {
            SCOPED_TRACE("byte " + std::to_string(at_byte));
            std::string bytes = good;
            // XOR with a nonzero mask changes the byte whatever it held, so no copy can equal the
            // good archive by chance.
            bytes[at_byte] = static_cast<char>(bytes[at_byte] ^ 0x40);
            const Run run = extract_copy(bytes, "SECRET");
            // Must stop here on success, because a result that holds a value has no error to read
            // in the next line.
            ASSERT_FALSE(run.result);
            EXPECT_TRUE(run.result.error().is<ExtractError::Damaged>()) << outcome_text(run.result);
            EXPECT_EQ(run.names, std::vector<std::string>{"aes.zip"});
        }
    }
}

TEST_F(AesZips, TwoHundredRandomFlipsAreEachRefusedAsDamage) {
    const auto spans = stored_spans();
    // An empty list would make the modulo below divide by zero, so the test ends first.
    ASSERT_FALSE(spans.empty());
    std::mt19937_64 random(20270101);
    for (int flip = 0; flip < 200; ++flip) {
        const auto& [start, length] = spans[random() % spans.size()];
        // The remainder runs from 0 to length - 1, so the byte stays inside the entry's data or
        // code and never touches the salt, the verifier or a zip header.
        const std::uint64_t at_byte = start + random() % length;
        const int bit = static_cast<int>(random() % 8);
        SCOPED_TRACE("bit " + std::to_string(bit) + " of byte " + std::to_string(at_byte));
        std::string bytes = good;
        bytes[at_byte] = static_cast<char>(bytes[at_byte] ^ (1 << bit));
        const Run run = extract_copy(bytes, "SECRET");
        ASSERT_FALSE(run.result) << "a damaged entry came out as extracted";
        EXPECT_TRUE(run.result.error().is<ExtractError::Damaged>()) << outcome_text(run.result);
        EXPECT_EQ(run.names, std::vector<std::string>{"aes.zip"});
    }
}

TEST_F(AesZips, AWrongPasswordAndDamageAreToldApart) {
    std::string damaged = good;
    const auto spans = stored_spans();
    // The second byte past the verifier is changed, so the verifier itself stays whole and can
    // still tell a wrong password from the right one.
    damaged[spans.front().first + 1] ^= 1;
    struct Case {
        const std::string* bytes;
        std::string password;
        std::string outcome;
    };
    // The second row fixes the order of the checks: with a wrong password on a damaged archive the
    // password is reported, because the verifier is tested before the damage is found.
    const Case cases[] = {
        {&good, "wrong", "variant 1"},  // WrongPassword
        {&damaged, "wrong", "variant 1"},
        {&damaged, "SECRET", "Damaged"},
        {&good, "SECRET", "extracted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password + (c.bytes == &good ? " on the whole zip" : " on the damaged zip"));
        const std::string outcome = outcome_text(extract_copy(*c.bytes, c.password).result);
        // Only the beginning is compared, as the text for damage goes on with its reason after
        // "Damaged".
        EXPECT_EQ(outcome.substr(0, c.outcome.size()), c.outcome);
    }
}

// AE-1 keeps the CRC beside the HMAC: a CRC that differs is damage though
// the HMAC passes.
TEST_F(AesZips, AnAe1EntryIsCheckedByItsCrcToo) {
    const std::string rewrite = std::string(HARVEL_TEST_WRITERS) + "/zip_ae1.py";
    // Both rewritten archives come from the same aes.zip; the extra last argument of the second
    // call is what makes its CRC differ.
    run_tool({"python3", rewrite, at("aes.zip").string(), at("ae1.zip").string(), src.string()});
    run_tool({"python3", rewrite, at("aes.zip").string(), at("ae1-bad.zip").string(), src.string(), "wrong"});
    const Run whole = extract_copy(testing::read_file(at("ae1.zip")), "SECRET");
    EXPECT_TRUE(whole.result) << outcome_text(whole.result);
    const Run bad = extract_copy(testing::read_file(at("ae1-bad.zip")), "SECRET");
    ASSERT_FALSE(bad.result);
    EXPECT_TRUE(bad.result.error().is<ExtractError::Damaged>()) << outcome_text(bad.result);
    // The name is "aes.zip" here too, since extract_copy writes whatever bytes it is given under
    // that name.
    EXPECT_EQ(bad.names, std::vector<std::string>{"aes.zip"});
}

}  // namespace
}  // namespace harvel::extract
