// Single gzip and xz files: the output name from the archive's name, all
// members and streams decoded, damage told apart from the disk's faults.

#include <gtest/gtest.h>

#include "extract/single/tar_reader.h"
#include "extract_test_support.h"

namespace harvel::extract {
namespace {

namespace fs = std::filesystem;
using test::extract_into;
using test::run_tool;

TEST(SingleFiles, TakeTheirNameFromTheArchive) {
    struct Case {
        std::string archive;
        std::string output;
    };
    // The suffix is matched without regard to case, and only the last one is taken off, so
    // "dump.gz.xz" becomes "dump.gz". Where that would leave nothing, as with ".gz", or where the
    // suffix is not a known one, ".out" is added instead.
    const Case cases[] = {
        {"report.txt.gz", "report.txt"}, {"DATA.XZ", "DATA"},       {"dump.gz.xz", "dump.gz"},
        {".gz", ".gz.out"},              {"backup.gzip", "backup.gzip.out"},
    };
    for (const Case& c : cases) EXPECT_EQ(single_output_name(fs::path("/x") / c.archive), c.output) << c.archive;
}

class SingleFileArchives : public test::ArchiveTest {
protected:
    // The kind is passed in and not detected, so a test can pair any name with any decoder. Each
    // archive gets a destination of its own, which keeps the trees apart.
    test::Extracted extract(const std::string& name, ArchiveKind kind) {
        return extract_into(folder.path() / ("dest-" + name),
                            [&](ExtractContext& c) { return extract_single(folder.path() / name, kind, c); });
    }
};

TEST_F(SingleFileArchives, DecodeEveryMemberAndStream) {
    shell("printf 'first part\\n' > one && printf 'second part\\n' > two");
    // Gzip members placed one after the other form a valid file whose content is all of them
    // joined. A decoder that stops at the first end mark would lose the second part.
    shell("gzip -c one > notes.txt.gz && gzip -c two >> notes.txt.gz");
    // The zero bytes between the two streams are stream padding, which the xz format allows in
    // multiples of four.
    shell("xz -c one > notes.txt.xz && printf '\\0\\0\\0\\0\\0\\0\\0\\0' >> notes.txt.xz && xz -c two >> notes.txt.xz");
    // An archive of nothing must still give an empty file. The other one holds gzip data under an
    // xz name: the kind chooses the decoder, while the name only decides what the output is
    // called.
    shell(": | gzip -c > empty.gz && gzip -c one > gzip-named.xz");
    struct Case {
        std::string name;
        ArchiveKind kind;
        std::map<std::string, std::string> tree;
    };
    const Case cases[] = {
        {"notes.txt.gz", ArchiveKind::Gz, {{"notes.txt", "first part\nsecond part\n"}}},
        {"notes.txt.xz", ArchiveKind::Xz, {{"notes.txt", "first part\nsecond part\n"}}},
        {"empty.gz", ArchiveKind::Gz, {{"empty", ""}}},
        {"gzip-named.xz", ArchiveKind::Gz, {{"gzip-named", "first part\n"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto extracted = extract(c.name, c.kind);
        ASSERT_TRUE(extracted.result) << test::error_text(extracted.result.error());
        EXPECT_EQ(extracted.tree, c.tree);
    }
}

TEST_F(SingleFileArchives, DamageIsNotADiskFault) {
    shell("seq 1 200000 > noise && gzip -c noise > bad.gz && xz -c noise > bad.xz && gzip -c noise | head -c 20000 > cut.gz");
    // Bytes overwritten in the middle of the compressed data.
    shell("printf 'XXXXXXXXXXXXXXXX' | dd of=bad.gz bs=1 seek=50000 conv=notrunc 2>/dev/null");
    // conv=notrunc keeps everything after the overwritten bytes, so the file is damaged inside and
    // not cut short; cut.gz covers that other case.
    shell("printf 'XXXXXXXXXXXXXXXX' | dd of=bad.xz bs=1 seek=50000 conv=notrunc 2>/dev/null");
    for (const auto& [name, kind] : {std::pair{"bad.gz", ArchiveKind::Gz}, std::pair{"bad.xz", ArchiveKind::Xz},
                                     std::pair{"cut.gz", ArchiveKind::Gz}}) {
        const auto extracted = extract(name, kind);
        ASSERT_FALSE(extracted.result) << name;
        EXPECT_TRUE(extracted.result.error().is<ExtractError::Damaged>())
            << name << ": " << test::error_text(extracted.result.error());
    }
    // A file that cannot be opened is reported as an Io error, not as damage.
    const auto missing = extract("missing.gz", ArchiveKind::Gz);
    ASSERT_FALSE(missing.result);
    EXPECT_TRUE(missing.result.error().is<ExtractError::Io>());
}

}  // namespace
}  // namespace harvel::extract
