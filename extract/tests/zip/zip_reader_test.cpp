// Zips made by python, Info-ZIP's zip, 7-Zip and our byte-level writer:
// names, links, folders, passwords, methods, split sets, and the overlap
// and size checks that stop a zip bomb before or while it is written.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "extract/single/zip_reader.h"
#include "extract_test_support.h"

namespace harvel::extract {
namespace {

namespace fs = std::filesystem;
using test::extract_into;
using test::run_tool;
using test::tree_of;

// Archives are made beside the source tree in the test's folder and given straight to extract_zip,
// so a failed run can still be looked at: its tree shows what had been written up to the error.
class ZipArchives : public test::ArchiveTest {
protected:
    void SetUp() override { make_source_tree(300000); }
    // Our writer's zip from a list of entries (see zip_writer.py).
    fs::path written_zip(const std::string& name, const nlohmann::json& layout) {
        // The layout travels to the writer as JSON text, and dump() throws on a string that is not
        // valid UTF-8, so raw name bytes must be recoded before they get here.
        run_writer("zip_writer.py", layout.dump(), name);
        return at(name);
    }
    test::Extracted extract(const fs::path& archive, std::optional<std::string> password = std::nullopt,
                            ExtractLimits limits = test::roomy_limits) {
        // The name and a running number together keep destinations apart when a test extracts the
        // same archive several times, as the password table does with aes.zip.
        return extract_into(
            folder.path() / ("dest-" + archive.filename().string() + "-" + std::to_string(++runs)),
            [&](ExtractContext& c) { return extract_zip(archive, c, password); }, limits);
    }
    int runs = 0;
};

TEST_F(ZipArchives, BenignZipsExtractLike7Zip) {
    shell("cd src && zip -q -r ../infozip.zip . && cd .. && 7zz a -bd -tzip seven.zip ./src/* > /dev/null");
    shell("7zz a -bd -tzip -mem=AES256 -psecret aes.zip ./src/* > /dev/null && cd src && zip -q -r -P secret ../traditional.zip .");
    struct Case {
        std::string name;
        std::optional<std::string> password;
    };
    for (const Case& c : {Case{"infozip.zip", {}}, Case{"seven.zip", {}}, Case{"aes.zip", "secret"},
                          Case{"traditional.zip", "secret"}}) {
        SCOPED_TRACE(c.name);
        // No password means no -p switch at all. The same list serves the 7zz test here and the
        // 7-Zip extraction that the result is compared with.
        std::vector<std::string> extra;
        if (c.password) extra.push_back("-p" + *c.password);
        std::vector<std::string> check{"7zz", "t", "-bd"};
        check.insert(check.end(), extra.begin(), extra.end());
        check.push_back(at(c.name).string());
        run_tool(check);
        const auto extracted = extract(at(c.name), c.password);
        ASSERT_TRUE(extracted.result) << test::error_text(extracted.result.error());
        EXPECT_EQ(extracted.tree, test::seven_zip_tree(at(c.name), at("7z-" + c.name), extra));
        // A check that does not rest on 7-Zip: the content is known from make_source_tree(300000),
        // so two equally wrong trees would not pass.
        EXPECT_EQ(extracted.tree.at("docs/a.txt"), std::string(300000, 'a'));
    }
}

TEST_F(ZipArchives, NamesAreUnicodeRecordsUtf8OrCodePage437) {
    // Valid UTF-8 is taken as such even without the flag. The byte 0x81 is not valid UTF-8, so it
    // is read as code page 437, even when flag 0x800 claims UTF-8. A Unicode record replaces the
    // stored name only if its CRC fits. A trailing slash or backslash makes a folder, and data
    // under such a name is dropped; the DOS folder attribute alone does not make one.
    const nlohmann::json layout = nlohmann::json::array({
        {{"name", "utf8-no-flag-\xC3\xA4.txt"}, {"data", "1"}},
        {{"name", "cp437-\x81.txt"}, {"data", "2"}},
        {{"name", "cp437-flagged-\x81.txt"}, {"data", "3"}, {"flags", 0x800}},
        {{"name", "stored-name.txt"}, {"data", "4"}, {"unicode", "r\u00e9cord.txt"}},
        {{"name", "wrong-crc.txt"}, {"data", "5"}, {"unicode", "ignored.txt"}, {"unicode_crc", 1234}},
        {{"name", "docs/"}},
        {{"name", "win\\"}},
        {{"name", "folder-attribute"}, {"data", "6"}, {"made_by", 0}, {"external", 0x10}},
        {{"name", "with-data/"}, {"data", "ignored"}},
    });
    // Names in the layout are latin-1 bytes: UTF-8 text goes in byte by byte.
    nlohmann::json bytes_layout = layout;
    for (auto& entry : bytes_layout) {
        std::string name = entry["name"];
        std::string latin;
        // Each byte from 0x80 up becomes the two-byte UTF-8 form of the character with that
        // number: 0x81 turns into C2 81. The loop variable is unsigned so that such bytes compare
        // and shift as 128 to 255, not as negative numbers.
        for (unsigned char c : name) latin += c < 0x80 ? std::string(1, static_cast<char>(c))
                                                       : std::string{static_cast<char>(0xC0 | (c >> 6)),
                                                                     static_cast<char>(0x80 | (c & 0x3F))};
        entry["name"] = latin;
    }
    const auto extracted = extract(written_zip("names.zip", bytes_layout));
    ASSERT_TRUE(extracted.result) << test::error_text(extracted.result.error());
    // Keys are the UTF-8 names, folders without their trailing separator. The literal for
    // "récord.txt" is split after \xA9 because the "c" that follows is a hex digit and would be
    // read as part of the escape.
    EXPECT_EQ(extracted.tree, (std::map<std::string, std::string>{
                                  {"utf8-no-flag-\xC3\xA4.txt", "1"},
                                  {"cp437-\xC3\xBC.txt", "2"},
                                  {"cp437-flagged-\xC3\xBC.txt", "3"},
                                  {"r\xC3\xA9" "cord.txt", "4"},
                                  {"wrong-crc.txt", "5"},
                                  {"docs", "dir"},
                                  {"win", "dir"},
                                  {"folder-attribute", "6"},
                                  {"with-data", "dir"},
                              }));
}

TEST_F(ZipArchives, LinkEntriesAreLeftOutByTheirMode) {
    // The upper 16 bits of the external attributes hold a Unix mode, which counts only when
    // made_by is 3. The DOS entry carries the same link mode and still comes out as a plain file
    // with the target as its text. The link mode also wins over the slash in "link-folder/".
    const nlohmann::json layout = nlohmann::json::array({
        {{"name", "unix-link"}, {"data", "/etc/passwd"}, {"made_by", 3}, {"external", 0120777u << 16}},
        {{"name", "link-folder/"}, {"made_by", 3}, {"external", 0120777u << 16}},
        {{"name", "dos-file"}, {"data", "/etc/passwd"}, {"made_by", 0}, {"external", 0120777u << 16}},
        {{"name", "program"}, {"data", "#!/bin/sh\n"}, {"made_by", 3}, {"external", 0104755u << 16}},
    });
    const auto extracted = extract(written_zip("links.zip", layout));
    ASSERT_TRUE(extracted.result) << test::error_text(extracted.result.error());
    EXPECT_EQ(extracted.left_out, (std::vector<LeftOut>{{"unix-link", "link"}, {"link-folder/", "link"}}));
    EXPECT_EQ(extracted.tree, (std::map<std::string, std::string>{{"dos-file", "/etc/passwd"},
                                                                  {"program", "#!/bin/sh\n"}}));
}

TEST_F(ZipArchives, OverlappingEntriesWriteNothing) {
    const auto shared = written_zip("shared.zip", nlohmann::json::array({
                                                      {{"name", "one.txt"}, {"data", "shared bytes"}},
                                                      {{"name", "two.txt"}, {"same_local_as", 0}},
                                                  }));
    // This layout becomes a JSON object, since nlohmann reads a list of pairs that begin with
    // strings that way; the others use json::array to stay lists of entries.
    const auto bomb = written_zip("bomb.zip", {{"bomb", 20}, {"size", 1 << 20}});
    for (const fs::path& archive : {shared, bomb}) {
        const auto extracted = extract(archive);
        ASSERT_FALSE(extracted.result) << archive;
        EXPECT_EQ(test::error_text(extracted.result.error()), "Damaged: entries overlap");
        // Not even the first entry is written, so the overlap has to be found across all entries
        // before extraction starts.
        EXPECT_TRUE(extracted.tree.empty());
    }
    // The counterpart: an archive with one ordinary entry must not be taken for an overlap.
    const auto single = extract(written_zip("single.zip", nlohmann::json::array({{{"name", "only.txt"}, {"data", "x"}}})));
    EXPECT_TRUE(single.result);
}

TEST_F(ZipArchives, PasswordsAndMethodsGiveTheirOutcome) {
    shell("7zz a -bd -tzip -mem=AES256 -psecret aes.zip ./src/readme.txt > /dev/null");
    shell("7zz a -bd -tzip -mm=Deflate64 deflate64.zip ./src/* > /dev/null");
    shell("cd src && zip -q ../mixed.zip readme.txt && zip -q -P secret ../mixed.zip docs/a.txt");
    run_tool({"python3", "-c",
              "import sys, zipfile\n"
              "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_BZIP2) as z: z.writestr('b.txt', 'bz' * 1000)\n",
              at("bzip2.zip").string()});
    struct Case {
        std::string name;
        std::optional<std::string> password;
        std::string outcome;
    };
    // The two methods the reader does not decode end differently: Deflate64 asks for 7-Zip, while
    // bzip2 is refused as damage with a reason.
    const Case cases[] = {
        {"aes.zip", std::nullopt, "variant 0"},  // PasswordNeeded
        {"aes.zip", "wrong", "variant 1"},       // WrongPassword
        {"mixed.zip", std::nullopt, "variant 0"},
        {"mixed.zip", "wrong", "variant 1"},
        {"deflate64.zip", std::nullopt, "variant 6"},  // NeedsSevenZip
        {"bzip2.zip", std::nullopt, "Damaged: unsupported compression method"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " with " + c.password.value_or("no password"));
        const auto extracted = extract(at(c.name), c.password);
        ASSERT_FALSE(extracted.result);
        EXPECT_EQ(test::error_text(extracted.result.error()), c.outcome);
        // Entries are written in archive order, so without a password the reader fails at the
        // second one, after the first is complete.
        if (c.name == "mixed.zip" && !c.password) {
            EXPECT_EQ(extracted.tree, (std::map<std::string, std::string>{{"readme.txt", "read me\n"}}))
                << "the entries before the encrypted one are written";
        } else if (c.name == "mixed.zip") {
            // zip's encryption header is random, so about one wrong password
            // in 256 passes its check byte and the entry is opened; what it
            // decodes fails the checksum and stays in the staging folder,
            // which is dropped on failure. Only its real content must not
            // show up.
            EXPECT_EQ(extracted.tree.at("readme.txt"), "read me\n");
            // The count is asked first because at() throws on a missing key; a file that is not
            // there compares as empty text and passes.
            EXPECT_NE(extracted.tree.count("docs/a.txt") ? extracted.tree.at("docs/a.txt") : "",
                      std::string(300000, 'a'));
        } else {
            EXPECT_TRUE(extracted.tree.empty());
        }
    }
}

// The traditional scheme checks one byte of the password: one wrong
// password in about 256 passes it, and only the checksum finds it out.
TEST_F(ZipArchives, AWrongPasswordThatPassesTheCheckByteIsStillWrong) {
    // Stored without compression, wrongly decrypted bytes cannot trip the decompressor, so the
    // checksum alone finds them out. The search below relies on it, as it catches no error from
    // zlib.
    shell("cd src && zip -q -0 -P secret ../stored.zip readme.txt");
    // Python raises RuntimeError when the check byte fails and BadZipFile when just the checksum
    // does; the first password to give the second is printed. About 256 tries are expected, far
    // fewer than the 100,000 allowed.
    const auto found = testing::program_output(
        {"python3", "-c",
         "import sys, zipfile, zlib\n"
         "z = zipfile.ZipFile(sys.argv[1])\n"
         "for n in range(100000):\n"
         "    p = 'wrong%d' % n\n"
         "    try:\n"
         "        z.read('readme.txt', pwd=p.encode())\n"
         "    except RuntimeError:\n"
         "        continue\n"
         "    except zipfile.BadZipFile:\n"
         "        print(p); break\n",
         at("stored.zip").string()});
    ASSERT_TRUE(found);
    // The printed line ends in a newline that is not part of the password. If the search found
    // nothing, the text is empty and the assertion below stops the test.
    std::string password = found->output;
    while (!password.empty() && password.back() == '\n') password.pop_back();
    ASSERT_FALSE(password.empty()) << found->output;
    const auto extracted = extract(at("stored.zip"), password);
    ASSERT_FALSE(extracted.result);
    EXPECT_TRUE(extracted.result.error().is<ExtractError::WrongPassword>())
        << test::error_text(extracted.result.error());
}

TEST_F(ZipArchives, ASplitSetReadsAsOneZip) {
    // Without compression the 2,500,000 random bytes and the 300,000 of docs/a.txt make a zip of
    // about 2.8 MB, which needs three volumes of 1 MiB; the two assertions below confirm it.
    shell("head -c 2500000 /dev/urandom > src/noise.bin && cd src && zip -q -0 -r ../whole.zip .");
    shell("split -b 1M -d -a 3 --numeric-suffixes=1 whole.zip set.zip.");
    ASSERT_TRUE(fs::exists(at("set.zip.003")));
    ASSERT_FALSE(fs::exists(at("set.zip.004")));
    const auto extracted = extract(at("set.zip.001"));
    ASSERT_TRUE(extracted.result) << test::error_text(extracted.result.error());
    EXPECT_EQ(extracted.tree, test::seven_zip_tree(at("whole.zip"), at("7z-whole")));
    // With .003 still there the search passes over the gap, so the set is known to go on and
    // volume 2 is named as missing.
    fs::remove(at("set.zip.002"));
    EXPECT_EQ(test::missing_volume(extract(at("set.zip.001")).result), 2u);
}

TEST_F(ZipArchives, AGibibyteOfZerosIsRefusedWholeAtTheByteLimit) {
    // The zeros are written in 1,024 blocks of 1 MiB, so the 1 GiB entry is never held in memory
    // whole, and it compresses to a small file.
    run_tool({"python3", "-c",
              "import sys, zipfile\n"
              "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED, compresslevel=1) as z:\n"
              "    with z.open('zeros.bin', 'w', force_zip64=True) as f:\n"
              "        block = bytes(1 << 20)\n"
              "        for _ in range(1024): f.write(block)\n",
              at("zeros.zip").string()});
    // 64 MiB, a sixteenth of what the entry unpacks to.
    const std::uint64_t limit = 64ULL << 20;
    const auto extracted = extract(at("zeros.zip"), std::nullopt, {limit, 100, 64});
    ASSERT_FALSE(extracted.result);
    ASSERT_TRUE(extracted.result.error().is<ExtractError::TooLarge>()) << test::error_text(extracted.result.error());
    EXPECT_EQ(extracted.result.error().as<ExtractError::TooLarge>().limit, limit);
    // The error gives the full 1 GiB and not the amount at which the limit was passed, and no part
    // of the file exists: the entry is refused by its size before it is written.
    EXPECT_EQ(extracted.result.error().as<ExtractError::TooLarge>().size, 1ULL << 30) << "the entry's whole size";
    EXPECT_FALSE(extracted.tree.contains("zeros.bin")) << "none of it is written";
}

}  // namespace
}  // namespace harvel::extract
