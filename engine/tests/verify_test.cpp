// Checksums: the text users type, the headers servers send, and hashing
// files, checked against coreutils' own tools.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <fcntl.h>
#include <random>
#include <string>
#include <vector>

#include "engine/hash.h"
#include "engine/tests/rig/basics.h"
#include "engine/verify/hash_file.h"
#include "engine/verify/hash_text.h"
#include "engine/verify/server_checksum.h"

// Checks the reading of typed checksums, the choice among server headers, file hashing and file
// verification. Typed text goes through Hash::parse; header lists go through server_checksum and
// header_checksum, which must give the same answer for each list. For file hashing, bytes made
// from a seed are written to a temporary folder and hashed twice, by hash_file and by a coreutils
// program run as a child process. That program's output is read back with Hash::parse, so a parser
// fault can also surface in the file tests. The digest programs are looked up on the PATH.
extern char** environ;

namespace harvel::engine {
namespace {

std::vector<std::uint8_t> hex(std::string_view text) { return from_hex(text).value(); }

std::string upper(std::string text) {
    // toupper is undefined for negative values other than EOF, and a plain char may be negative,
    // so each character passes through unsigned char first.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The first line a coreutils digest tool prints for the file.
std::string run_tool(const char* tool, const std::filesystem::path& file) {
    int pipe_ends[2];
    // Close-on-exec keeps both pipe ends out of the child, while the copy that dup2 places on its
    // standard output does not inherit that flag and stays open. If no pipe can be made, the empty
    // result is refused by Hash::parse.
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    const std::string path = file.string();
    char* argv[] = {const_cast<char*>(tool), const_cast<char*>(path.c_str()), nullptr};
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, tool, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_ends[1]);
    std::string output;
    char buffer[4096];
    // A read returns 0 only when no write end is left open, so the parent's own copy has to be
    // closed before this loop, or it would block after the child ends. A failed spawn skips the
    // loop, and an interrupted read is tried again.
    for (ssize_t n; spawned == 0 && (n = ::read(pipe_ends[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipe_ends[0]);
    int status = 0;
    // The child is reaped only after its output is drained, so it cannot be stuck writing to a
    // full pipe while the parent waits. After a failed spawn there is no child, and status stays
    // 0, which leaves the report to the spawn check below.
    if (spawned == 0) ::waitpid(child, &status, 0);
    EXPECT_EQ(spawned, 0) << tool;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << tool;
    // Without a newline, find gives npos and substr returns the whole output.
    return output.substr(0, output.find('\n'));
}

// The standard fixes the sequence of mt19937, so the same size and seed give the same bytes on
// each run and a failing case can be repeated. Each byte is the low eight bits of one draw.
std::string random_bytes(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
    return bytes;
}

TEST(HashText, ParsesTypedChecksums) {
    struct Case {
        std::string text;
        // No value means that the text must be refused.
        std::optional<HashAlgo> algo;
    };
    const std::string d64(64, 'a');
    const Case cases[] = {
        {d64, HashAlgo::Sha256},
        {std::string(40, 'b'), HashAlgo::Sha1},
        {std::string(8, 'c'), HashAlgo::Crc32},
        {std::string(32, 'D'), HashAlgo::Md5},
        {std::string(128, 'e'), HashAlgo::Sha512},
        {std::string(41, 'a'), std::nullopt},          // odd
        {std::string(42, 'a'), std::nullopt},          // 21 bytes: no such digest
        {std::string(63, 'a') + "g", std::nullopt},
        {"sha256:" + d64, HashAlgo::Sha256},
        {"SHA-256=" + d64, HashAlgo::Sha256},
        {"sha-256:" + d64, HashAlgo::Sha256},
        {"Sha256: " + upper(d64), HashAlgo::Sha256},
        {"CRC32:deadbeef", HashAlgo::Crc32},
        {"sha256:" + std::string(40, 'a'), std::nullopt},  // wrong length for the name
        {"sha384:" + std::string(96, 'a'), std::nullopt},
        {":" + d64, std::nullopt},                         // an empty name
        {"  " + d64 + "  report.pdf\n", HashAlgo::Sha256}, // a sha256sum line
        {"sha256:" + d64 + " and more", HashAlgo::Sha256},
        {"my sum:" + d64, std::nullopt},  // not a name: the whole text is the value, "my"
        {"", std::nullopt},
        {"sha256:", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<Hash> hash = Hash::parse(c.text);
        // A refused parse is mapped to an empty optional, so one comparison covers both outcomes
        // and a refused text is never dereferenced.
        EXPECT_EQ(hash ? std::optional(hash->algo) : std::nullopt, c.algo) << c.text;
    }
    // The table compares algorithms only, so the decoded value is checked here: 64 digits make 32
    // bytes, each pair "AA" giving 0xAA.
    EXPECT_EQ(Hash::parse("Sha256: " + upper(d64))->value, std::vector<std::uint8_t>(32, 0xAA));
}

TEST(HashText, TextFormRoundTrips) {
    // The leading zero bytes must survive as digits: four bytes give eight characters, where
    // printing the value as a plain number would give only "12ab".
    const Hash crc{HashAlgo::Crc32, {0x00, 0x00, 0x12, 0xAB}};
    EXPECT_EQ(crc.to_text(), "crc32:000012ab");
    EXPECT_EQ(Hash::parse(crc.to_text()), crc);
    const Hash sha{HashAlgo::Sha512, std::vector<std::uint8_t>(64, 0x5C)};
    EXPECT_EQ(Hash::parse(sha.to_text()), sha);
}

TEST(ServerChecksum, StrongestAndLastWins) {
    using Headers = std::vector<std::pair<std::string, std::string>>;
    // The headers below carry these digests in base64. The two sets differ so that a result shows
    // which header or item was chosen.
    const std::string md5_hello = "5d41402abc4b2a76b9719d911017c592";
    const std::string md5_other = "795f3202b17cb6bc3d4b771d8c6c9eaf";
    const std::string sha256_hello = "2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824";
    const std::string sha256_other = "d9298a10d1b0735837dc4bd85dac641b0f3cef27a47e5d53a54f2f3f5b2fcffa";
    const std::string sha1_hello = "aaf4c61ddcc5e8a2dabede0f3b482cd9aea9434d";
    const std::string sha512_hello =
        "9b71d224bd62f3785d96d46ad3ea3d73319bfbc2890caadae2dff72519673ca7"
        "2323c3d99ba5c11d7c7acc6e14b8c5da0c4663475c2e5c3adef46f73bcdec043";
    struct Case {
        const char* what;
        Headers headers;
        std::optional<Hash> hash;
    };
    // The first rows fix precedence. SHA-512 wins over SHA-256, and SHA-1 over MD5; at equal
    // strength x-goog-hash comes before Content-MD5, and that before Digest. A repeated digest
    // header yields its later value, a repeated Content-MD5 its first. The malformed rows must
    // yield nothing. For the spare bits: 16 bytes are 128 bits, but 22 base64 characters hold 132,
    // so the last four must be zero; ending in "g" (32) they are, in "h" (33) they are not.
    const Case cases[] = {
        {"structured repr-digest",
         {{"Repr-Digest", "sha-256=:LPJNul+wow4m6DsqxbninhsWHlwfp0JecwQzYpOLmCQ=:"}},
         Hash{HashAlgo::Sha256, hex(sha256_hello)}},
        {"stronger digest beats repr-digest",
         {{"repr-digest", "sha-256=:LPJNul+wow4m6DsqxbninhsWHlwfp0JecwQzYpOLmCQ=:"},
          {"Digest", "SHA-512=m3HSJL1i83hdltRq0+o9czGb+8KJDKra4t/3JRlnPKcjI8PZm6XBHXx6zG4UuMXaDEZjR1wuXDre9G9zvN7AQw=="}},
         Hash{HashAlgo::Sha512, hex(sha512_hello)}},
        {"items of one value",
         {{"digest", "md5=XUFAKrxLKna5cZ2REBfFkg==, unknown=abc, sha=qvTGHdzF6KLavt4PO0gs2a6pQ00="}},
         Hash{HashAlgo::Sha1, hex(sha1_hello)}},
        {"x-goog-hash over content-md5",
         {{"x-goog-hash", "crc32c=n03x6A==, md5=XUFAKrxLKna5cZ2REBfFkg=="},
          {"Content-MD5", "eV8yArF8trw9S3cdjGyerw=="}},
         Hash{HashAlgo::Md5, hex(md5_hello)}},
        {"content-md5 over digest",
         {{"Content-MD5", "eV8yArF8trw9S3cdjGyerw=="}, {"digest", "md5=XUFAKrxLKna5cZ2REBfFkg=="}},
         Hash{HashAlgo::Md5, hex(md5_other)}},
        {"later value of one header",
         {{"digest", "sha-256=LPJNul+wow4m6DsqxbninhsWHlwfp0JecwQzYpOLmCQ="},
          {"digest", "sha-256=2SmKENGwc1g33EvYXaxkGw887yekfl1TpU8vP1svz/o="}},
         Hash{HashAlgo::Sha256, hex(sha256_other)}},
        {"only the first content-md5",
         {{"content-md5", "eV8yArF8trw9S3cdjGyerw=="}, {"content-md5", "3VyL9RVY/8vlAHBxkI6VJA=="}},
         Hash{HashAlgo::Md5, hex(md5_other)}},
        {"31 bytes", {{"digest", "sha-256=LPJNul+wow4m6DsqxbninhsWHlwfp0JecwQzYpOLmA=="}}, std::nullopt},
        {"missing padding", {{"digest", "md5=XUFAKrxLKna5cZ2REBfFkg"}}, std::nullopt},
        {"non-zero spare bits", {{"digest", "md5=XUFAKrxLKna5cZ2REBfFkh=="}}, std::nullopt},
        {"space inside", {{"digest", "md5=XUFAKrxL Kna5cZ2REBfFkg=="}}, std::nullopt},
        {"upper-case goog key", {{"x-goog-hash", "MD5=XUFAKrxLKna5cZ2REBfFkg=="}}, std::nullopt},
        {"not visible ASCII", {{"digest", "md5=XUFAKrxLKna5cZ2REBfFkg==\x80"}}, std::nullopt},
        {"unrelated headers", {{"content-type", "text/plain"}, {"etag", "\"x\""}}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(server_checksum(c.headers), c.hash) << c.what;
        EXPECT_EQ(header_checksum(c.headers), c.hash) << c.what;
    }
}

TEST(HashFile, DigestsMatchCoreutils) {
    struct Tool {
        HashAlgo algo;
        const char* program;
    };
    // CRC-32 has no program here and is checked against fixed values in the next test.
    const Tool tools[] = {{HashAlgo::Md5, "md5sum"}, {HashAlgo::Sha1, "sha1sum"},
                          {HashAlgo::Sha256, "sha256sum"}, {HashAlgo::Sha512, "sha512sum"}};
    const test::TempFolder folder;
    // Empty, tiny, exactly one read buffer, and several buffers with a tail.
    const std::size_t sizes[] = {0, 1, 1024 * 1024, 3 * 1024 * 1024 + 5};
    for (const std::size_t size : sizes) {
        // The size doubles as the seed, so each size has its own repeatable contents, and size 0
        // makes an empty file.
        const auto file = folder.write("data-" + std::to_string(size), random_bytes(size, static_cast<unsigned>(size)));
        for (const Tool& tool : tools) {
            // The printed line names no algorithm, so the parser goes by the number of digits: 32,
            // 40, 64 or 128. The file name after the digest is ignored.
            const std::optional<Hash> expected = Hash::parse(run_tool(tool.program, file));
            ASSERT_TRUE(expected) << tool.program;
            ASSERT_EQ(expected->algo, tool.algo);
            // A fresh counter for each run lets the check below demand exactly the file's size.
            std::atomic<std::uint64_t> progress{0};
            const auto digest = hash_file(file, tool.algo, progress);
            ASSERT_TRUE(digest) << digest.error().message();
            EXPECT_EQ(*digest, expected->value) << tool.program << " of " << size << " bytes";
            EXPECT_EQ(progress.load(), size);
        }
    }
}

TEST(HashFile, Crc32KnownVectors) {
    const test::TempFolder folder;
    std::atomic<std::uint64_t> progress{0};
    // The result equals the bytes only if hashing succeeded, so an error fails this comparison
    // too. "123456789" is the customary check input for CRCs.
    EXPECT_EQ(hash_file(folder.write("check", "123456789"), HashAlgo::Crc32, progress),
              hex("cbf43926"));
    EXPECT_EQ(hash_file(folder.write("empty", ""), HashAlgo::Crc32, progress), hex("00000000"));
    // Both calls share the counter: nine bytes from the first file and none from the empty one,
    // which also shows that the second call does not reset it.
    EXPECT_EQ(progress.load(), 9u);
}

TEST(VerifyFile, MatchesTypedChecksumsAndReportsMismatches) {
    const test::TempFolder folder;
    const std::string bytes = random_bytes(100'000, 7);
    const auto file = folder.write("file.bin", bytes);
    const std::string line = run_tool("sha256sum", file);
    const std::string digest = line.substr(0, line.find(' '));
    std::atomic<std::uint64_t> progress{0};

    // Case and an algorithm prefix do not matter.
    for (const std::string& typed : {digest, upper(digest), "SHA-256:" + upper(digest), "sha256=" + digest}) {
        const auto expected = Hash::parse(typed);
        ASSERT_TRUE(expected) << typed;
        // The result is compared with true because it can also hold an error; tested as a
        // condition, it would say only that there was no error, and a mismatch would pass.
        EXPECT_EQ(verify_file(file, *expected, progress), true) << typed;
        EXPECT_EQ(file_matches(file, *expected, progress), true);
    }

    std::string changed = bytes;
    // One flipped bit leaves the size unchanged, so only the contents can give the difference
    // away.
    changed[50'000] ^= 0x01;
    const auto other = folder.write("changed.bin", changed);
    EXPECT_EQ(verify_file(other, *Hash::parse(digest), progress), false);
    // A value of the wrong length is a mismatch, not an error.
    EXPECT_EQ(verify_file(file, Hash{HashAlgo::Sha256, {0x01, 0x02}}, progress), false);

    const auto missing = verify_file(folder.path() / "missing.bin", *Hash::parse(digest), progress);
    // A file that cannot be read must come back as an error, kept apart from the false that means
    // a mismatch.
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), std::errc::no_such_file_or_directory);
}

}  // namespace
}  // namespace harvel::engine
