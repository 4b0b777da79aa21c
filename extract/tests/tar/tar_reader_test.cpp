// Tars made by GNU tar and python's tarfile, plain and under gzip and xz:
// files and folders come out as 7-Zip extracts them; links, devices,
// FIFOs and sparse files are left out; damage ends the walk.

#include <gtest/gtest.h>

#include "extract/single/tar_reader.h"
#include "extract_test_support.h"

namespace harvel::extract {
namespace {

namespace fs = std::filesystem;
using test::extract_into;
using test::run_tool;
using test::tree_of;

class TarArchives : public test::ArchiveTest {
protected:
    // The number is the size of docs/a.txt, which the tests below expect as 100000 letters.
    void SetUp() override { make_source_tree(100000); }
    test::Extracted extract(const std::string& name, ArchiveKind kind) {
        return extract_into(folder.path() / ("dest-" + name),
                            [&](ExtractContext& c) { return extract_tar(folder.path() / name, kind, c); });
    }
};

TEST_F(TarArchives, ExtractLike7ZipInEveryCompression) {
    shell("tar -C src -cf plain.tar . && tar -C src -czf packed.tar.gz . && tar -C src -cJf packed.tar.xz .");
    // Naming the members instead of "." gives a tar without an entry for the top folder, so
    // nothing is left out of this one.
    shell("tar -C src --format=ustar -cf old.tar readme.txt docs");
    struct Case {
        std::string name;
        ArchiveKind kind;
    };
    for (const Case& c : {Case{"plain.tar", ArchiveKind::Tar}, Case{"packed.tar.gz", ArchiveKind::TarGz},
                          Case{"packed.tar.xz", ArchiveKind::TarXz}, Case{"old.tar", ArchiveKind::Tar}}) {
        SCOPED_TRACE(c.name);
        const auto extracted = extract(c.name, c.kind);
        ASSERT_TRUE(extracted.result) << test::error_text(extracted.result.error());
        // "." itself is an entry of the first three; an empty name is no file.
        if (c.name != "old.tar") {
            EXPECT_EQ(extracted.left_out, (std::vector<LeftOut>{{"./", "empty name"}}));
        } else {
            EXPECT_TRUE(extracted.left_out.empty());
        }
        // 7-Zip takes only the outer layer off a compressed tar and would leave the tar itself, so
        // those two are compared with the source tree instead.
        const auto expected = c.kind == ArchiveKind::Tar
                                  ? test::seven_zip_tree(folder.path() / c.name, folder.path() / ("7z-" + c.name))
                                  : tree_of(src);
        EXPECT_EQ(extracted.tree, expected);
        // Checked on its own, so that two trees wrong in the same way cannot pass as equal.
        EXPECT_EQ(extracted.tree.at("docs/a.txt"), std::string(100000, 'a'));
    }
}

TEST_F(TarArchives, LinksDevicesFifosAndSparseFilesAreLeftOut) {
    fs::create_symlink("/etc/passwd", src / "to-passwd");
    fs::create_hard_link(src / "readme.txt", src / "hard.txt");
    // Making a device node needs root rights.
    shell("mkfifo src/pipe && mknod src/null-device c 1 3");
    // Four mebibytes with only a few bytes written are nearly all hole, which makes tar's --sparse
    // option store the file as a sparse entry.
    shell("truncate -s 4M src/sparse.img && printf data | dd of=src/sparse.img bs=1 seek=1000000 conv=notrunc 2>/dev/null");
    // readme.txt has to come before hard.txt: tar stores the first name it meets as the file and
    // later ones as links to it. docs comes last, so its files come out right only if the walk
    // stays in step past the entries left out before it.
    shell("tar -C src --sparse -cf mixed.tar readme.txt hard.txt to-passwd pipe null-device sparse.img docs");
    const auto extracted = extract("mixed.tar", ArchiveKind::Tar);
    ASSERT_TRUE(extracted.result) << test::error_text(extracted.result.error());
    std::vector<std::string> left;
    for (const auto& entry : extracted.left_out) {
        EXPECT_EQ(entry.reason, "link or device") << entry.name;
        left.push_back(entry.name);
    }
    // Sorted because the test is about which entries are left out, not about their order.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"hard.txt", "null-device", "pipe", "sparse.img", "to-passwd"}));
    EXPECT_EQ(extracted.tree, (std::map<std::string, std::string>{{"readme.txt", "read me\n"},
                                                                  {"docs", "dir"},
                                                                  {"docs/a.txt", std::string(100000, 'a')},
                                                                  {"docs/deep", "dir"},
                                                                  {"docs/deep/b.bin", std::string("\0\1\2\3", 4)}}));
}

TEST_F(TarArchives, LongNamesAndPaxHeadersAreApplied) {
    // At 204 characters the name does not fit the 100-byte name field of a tar header, so each
    // format must carry it in an extra record; it is still short enough for a single file name on
    // disk.
    const std::string long_name = std::string(200, 'l') + ".txt";
    run_tool({"python3", "-c",
              "import io, sys, tarfile\n"
              "def add(t, name, data):\n"
              "    info = tarfile.TarInfo(name); info.size = len(data); t.addfile(info, io.BytesIO(data))\n"
              "with tarfile.open(sys.argv[1], 'w', format=tarfile.GNU_FORMAT) as t: add(t, sys.argv[3], b'gnu')\n"
              "with tarfile.open(sys.argv[2], 'w', format=tarfile.PAX_FORMAT) as t:\n"
              "    add(t, 'p\\u00e4x/' + sys.argv[3], b'pax')\n"
              "    add(t, 'caf\\u00e9.txt', b'accent')\n",
              (folder.path() / "gnu.tar").string(), (folder.path() / "pax.tar").string(), long_name});
    const auto gnu = extract("gnu.tar", ArchiveKind::Tar);
    ASSERT_TRUE(gnu.result) << test::error_text(gnu.result.error());
    // The tree holds a single file, so the record that carries the long name was applied to the
    // next entry and not extracted as a file itself.
    EXPECT_EQ(gnu.tree, (std::map<std::string, std::string>{{long_name, "gnu"}}));
    const auto pax = extract("pax.tar", ArchiveKind::Tar);
    ASSERT_TRUE(pax.result) << test::error_text(pax.result.error());
    // The folder has no entry in the tar; it appears because the file inside it needs it. The
    // names are spelled out as UTF-8 bytes.
    EXPECT_EQ(pax.tree, (std::map<std::string, std::string>{
                            {"p\xC3\xA4x", "dir"}, {"p\xC3\xA4x/" + long_name, "pax"}, {"caf\xC3\xA9.txt", "accent"}}));
}

TEST_F(TarArchives, DamageAndOddEndingsGiveTheirOutcome) {
    // A tar is made of 512-byte blocks, so a cut at 700 ends 188 bytes into the second one.
    shell("tar -C src -cf whole.tar . && head -c 700 whole.tar > cut.tar");
    // A gzip file ends with four bytes of checksum and four of length. Overwriting the checksum
    // leaves all the tar data readable, so the damage is found only by a reader that goes on to
    // the end of the gzip stream.
    shell("gzip -c whole.tar > crc.tar.gz && printf 'XXXX' | dd of=crc.tar.gz bs=1 seek=$(( $(stat -c %s crc.tar.gz) - 8 )) conv=notrunc 2>/dev/null");
    // Blocks of zeros mark the end of a tar, so zeros.tar is a valid archive without entries.
    // empty.tar.gz decodes to no bytes at all, and that too counts as an empty archive.
    shell("head -c 10240 /dev/zero > zeros.tar && gzip -c zeros.tar > zeros.tar.gz && : | gzip -c > empty.tar.gz");
    // In Latin-1 the accented letter is the single byte E9, which is not valid UTF-8 in this
    // place; such a name is treated as damage.
    run_tool({"python3", "-c",
              "import io, sys, tarfile\n"
              "with tarfile.open(sys.argv[1], 'w', format=tarfile.GNU_FORMAT, encoding='latin-1') as t:\n"
              "    info = tarfile.TarInfo('caf\\u00e9.txt'); info.size = 1; t.addfile(info, io.BytesIO(b'x'))\n",
              (folder.path() / "latin1.tar").string()});
    struct Case {
        std::string name;
        ArchiveKind kind;
        bool damaged;
    };
    for (const Case& c : {Case{"cut.tar", ArchiveKind::Tar, true}, Case{"latin1.tar", ArchiveKind::Tar, true},
                          Case{"crc.tar.gz", ArchiveKind::TarGz, true},
                          Case{"zeros.tar", ArchiveKind::Tar, false}, Case{"zeros.tar.gz", ArchiveKind::TarGz, false},
                          Case{"empty.tar.gz", ArchiveKind::TarGz, false}}) {
        SCOPED_TRACE(c.name);
        const auto extracted = extract(c.name, c.kind);
        if (c.damaged) {
            ASSERT_FALSE(extracted.result);
            EXPECT_TRUE(extracted.result.error().is<ExtractError::Damaged>()) << test::error_text(extracted.result.error());
        } else {
            // Success alone would not be enough here; the tree must be empty as well.
            EXPECT_TRUE(extracted.result) << test::error_text(extracted.result.error());
            EXPECT_TRUE(extracted.tree.empty());
        }
    }
    const auto missing = extract("missing.tar", ArchiveKind::Tar);
    ASSERT_FALSE(missing.result);
    EXPECT_TRUE(missing.result.error().is<ExtractError::Io>()) << test::error_text(missing.result.error());
}

TEST_F(TarArchives, ConcatenatedMembersAndStreamsAreAllRead) {
    // One tar cut at a block boundary, each half compressed on its own.
    shell("tar -C src -cf whole.tar readme.txt docs && head -c 10240 whole.tar > first && tail -c +10241 whole.tar > rest && "
          "gzip -c first > two.tar.gz && gzip -c rest >> two.tar.gz && "
          "xz -c first > two.tar.xz && printf '\\0\\0\\0\\0' >> two.tar.xz && xz -c rest >> two.tar.xz");
    for (const auto& [name, kind] : {std::pair{"two.tar.gz", ArchiveKind::TarGz}, std::pair{"two.tar.xz", ArchiveKind::TarXz}}) {
        SCOPED_TRACE(name);
        const auto extracted = extract(name, kind);
        ASSERT_TRUE(extracted.result) << test::error_text(extracted.result.error());
        EXPECT_EQ(extracted.tree, tree_of(src));
    }
}

}  // namespace
}  // namespace harvel::extract
