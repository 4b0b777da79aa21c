// RAR 4 archives from our stored writer (testing/python/rar_writer.py),
// single and in two volumes: unar and unrar-free, independent readers,
// extract the same tree; an encrypted entry goes to 7-Zip; a missing first
// or middle volume is named.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "extract/lib/archive_kind.h"
#include "extract/lib/records.h"
#include "extract/single/rar_reader.h"
#include "extract/volumes/volume_name.h"
#include "extract_test_support.h"

namespace harvel::extract {
namespace {

namespace fs = std::filesystem;
using test::extract_into;
using test::run_tool;
using test::tree_of;

// Packs small archives with the test writer, reads them with extract_rar in a new staging folder,
// and compares the tree with what other readers produce or with literal values. The helpers name
// their output folders after the archive, so one test can extract several volumes without mixing
// results. Besides plain extraction, the tests cover sets started from either volume, gaps in a
// set, unsafe names and links, and an encrypted entry that this reader hands on.
class RarArchives : public test::ArchiveTest {
protected:
    // The stem has no extension because the writer adds it: "single" becomes single.rar, and "set"
    // with a split becomes set.part1.rar and set.part2.rar.
    void write_rar(const std::string& stem, const nlohmann::json& layout) { run_writer("rar_writer.py", layout.dump(), stem); }
    std::map<std::string, std::string> unar_tree(const fs::path& archive) {
        const fs::path out = at("unar-" + archive.filename().string());
        // -no-directory keeps unar from wrapping the files in a folder of its own, which would
        // shift each path and break the comparison of trees.
        run_tool({"unar", "-q", "-no-directory", "-o", out.string(), archive.string()});
        return tree_of(out);
    }
    test::Extracted extract(const fs::path& archive) {
        return extract_into(at("dest-" + archive.filename().string()),
                            [&](ExtractContext& c) { return extract_rar(archive, c); });
    }
    // Covers a folder, a file of 5000 bytes, an executable and a last file that is read correctly
    // only if the reader ends the earlier ones at the right place. The varied text in big.bin
    // makes a lost piece visible.
    nlohmann::json entries = nlohmann::json::array({
        {{"name", "docs"}, {"dir", true}},
        {{"name", "docs/a.txt"}, {"data", std::string(5000, 'a')}},
        {{"name", "big.bin"}, {"data", "0123456789abcdefghij0123456789"}},
        {{"name", "run.sh"}, {"data", "#!/bin/sh\n"}, {"mode", 0100755}},
        {{"name", "tail.txt"}, {"data", "after\n"}},
    });
};

TEST_F(RarArchives, ASingleArchiveExtractsLikeUnar) {
    write_rar("single", {{"entries", entries}});
    const auto kind = archive_kind(at("single.rar"));
    ASSERT_TRUE(kind);
    EXPECT_EQ(*kind, ArchiveKind::Rar);
    const auto extracted = extract(at("single.rar"));
    ASSERT_TRUE(extracted.result) << test::error_text(extracted.result.error());
    // tree_of records paths, kinds and bytes but no permissions, so the execute bit of run.sh
    // plays no part in this comparison.
    EXPECT_EQ(extracted.tree, unar_tree(at("single.rar")));
    // A second, older reader agrees (it reads no volume sets).
    fs::create_directories(at("unrar-free"));
    run_tool({"unrar-free", "-x", at("single.rar").string(), at("unrar-free").string() + "/"});
    EXPECT_EQ(extracted.tree, tree_of(at("unrar-free")));
    // A literal value as well, so the check doesn't rest only on the readers agreeing with each
    // other.
    EXPECT_EQ(extracted.tree.at("big.bin"), "0123456789abcdefghij0123456789");
    EXPECT_TRUE(extracted.left_out.empty());
}

TEST_F(RarArchives, TwoVolumesReadAsOneFromEitherVolume) {
    write_rar("set", {{"entries", entries}, {"split", {2, 12}}});
    const auto expected = unar_tree(at("set.part1.rar"));
    // Makes sure unar itself joined big.bin correctly before its tree serves as the reference for
    // both rounds below.
    ASSERT_EQ(expected.at("big.bin"), "0123456789abcdefghij0123456789");
    // Starting from part2 has to find part1 by itself and still give the complete tree, not just
    // the second half.
    for (const std::string start : {"set.part1.rar", "set.part2.rar"}) {
        SCOPED_TRACE(start);
        const auto volume = parse_volume_name(start);
        ASSERT_TRUE(volume);
        EXPECT_EQ(volume->style, VolumeStyle::PartRar);
        const auto extracted = extract(at(start));
        ASSERT_TRUE(extracted.result) << test::error_text(extracted.result.error());
        EXPECT_EQ(extracted.tree, expected);
    }
    // With only part2 left, the answer has to be volume 1, though extraction was started from a
    // volume that exists.
    fs::remove(at("set.part1.rar"));
    EXPECT_EQ(test::missing_volume(extract(at("set.part2.rar")).result), 1u);
}

// The set is found by name before a byte is read: a gap below the last
// volume there names the volume, in either naming style.
TEST_F(RarArchives, AMissingMiddleVolumeIsNamed) {
    write_rar("set", {{"entries", entries}, {"split", {2, 12}}});
    struct Case {
        std::vector<std::string> names;  // the set's files, the second volume's name left out
        std::uint32_t missing;
    };
    // In the old style the .rar is volume 1, .r00 volume 2 and .r01 volume 3, so old.rar with
    // old.r01 lacks 2. In the padded names, 01, 02 and 04 lack 3.
    const Case cases[] = {
        {{"gap.part1.rar", "gap.part3.rar"}, 2},
        {{"gap.part01.rar", "gap.part02.rar", "gap.part04.rar"}, 3},
        {{"old.rar", "old.r01"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.front());
        // Files after the first are copies of the same second volume, so their contents can't tell
        // 2 from 4; the right answer can come only from their names.
        for (std::size_t i = 0; i < c.names.size(); ++i)
            fs::copy_file(at(i == 0 ? "set.part1.rar" : "set.part2.rar"), at(c.names[i]));
        EXPECT_EQ(test::missing_volume(extract(at(c.names.front())).result), c.missing);
    }
}

TEST_F(RarArchives, NamesAndLinksFollowTheSameRules) {
    write_rar("unsafe", {{"entries", nlohmann::json::array({
                                         {{"name", "../escape.txt"}, {"data", "out"}},
                                         {{"name", "CON"}, {"data", "device name"}},
                                         {{"name", "link"}, {"data", "/etc/passwd"}, {"mode", 0120777}},
                                         {{"name", "ok.txt"}, {"data", "fine"}},
                                     })}});
    // Refused entries don't fail the extraction: it succeeds, and ok.txt after them is still
    // written. CON is renamed and therefore absent from left_out. The link is recognised by the
    // file type in its mode, 0120777, its data being the target.
    const auto extracted = extract(at("unsafe.rar"));
    ASSERT_TRUE(extracted.result) << test::error_text(extracted.result.error());
    EXPECT_EQ(extracted.tree, (std::map<std::string, std::string>{{"_CON", "device name"}, {"ok.txt", "fine"}}));
    EXPECT_EQ(extracted.left_out, (std::vector<LeftOut>{{"../escape.txt", "goes outside the folder"},
                                                        {"link", "link or device"}}));
    EXPECT_FALSE(fs::exists(folder.path() / "escape.txt"));
}

TEST_F(RarArchives, AnEncryptedEntryGoesToSevenZip) {
    write_rar("locked", {{"entries", nlohmann::json::array({
                                         {{"name", "secret.txt"}, {"data", "xxxxxxxxxxxxxxxx"}, {"encrypted", true}},
                                     })}});
    // The reader must fail with NeedsSevenZip rather than write the stored bytes as if they were
    // the content. The empty tree shows that no partial file is left either.
    const auto extracted = extract(at("locked.rar"));
    ASSERT_FALSE(extracted.result);
    EXPECT_TRUE(extracted.result.error().is<ExtractError::NeedsSevenZip>()) << test::error_text(extracted.result.error());
    EXPECT_TRUE(extracted.tree.empty());
}

}  // namespace
}  // namespace harvel::extract
