// The whole call on real archives: the kind decides the road, what the
// readers hand on goes to 7-Zip, and every road ends in place with no
// staging folder left behind.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "extract/external/seven_zip.h"
#include "extract/lib/extract_archive.h"
#include "extract_test_support.h"

namespace harvel::extract {
namespace {

namespace fs = std::filesystem;
using test::run_tool;
using test::tree_of;

// Calls extract_archive with archives of several kinds and checks where the files end up, which
// errors come back and that no staging folder stays in the destination. The fixture's extract()
// empties the list of reported files before each call, so counts belong to one archive. The
// options and the destination last for the whole test, and earlier output therefore influences the
// folder names that later archives get. The 7-Zip path is unset unless a test sets it, which is
// how the refusals without that tool are reached.
class ExtractEntry : public test::ArchiveTest {
protected:
    void SetUp() override {
        make_source_tree(150000);
        fs::create_directories(destination);
        options.destination = destination;
        options.limits = limits_for_archive(0);
        options.on_file = [&](const fs::path& file) { placed.push_back(file.lexically_relative(destination)); };
    }
    std::expected<ExtractOutcome, ExtractError> extract(const std::string& name) {
        placed.clear();
        return extract_archive(at(name), options);
    }
    bool staging_left() const {
        // Staging folders are made directly in the destination, so a look at its top level is
        // enough.
        for (const auto& entry : fs::directory_iterator(destination))
            if (entry.path().filename().string().starts_with(".qrv-extract-")) return true;
        return false;
    }
    void write_rar(const std::string& stem, const nlohmann::json& layout) { run_writer("rar_writer.py", layout.dump(), stem); }
    fs::path destination = folder.path() / "dest";
    ExtractOptions options;
    std::vector<fs::path> placed;
};

TEST_F(ExtractEntry, EveryKindEndsInPlace) {
    shell("cd src && zip -q -r ../photos.zip . && tar -czf ../photos.tar.gz readme.txt docs");
    shell("gzip -c src/readme.txt > notes.txt.gz");
    struct Case {
        std::string archive;
        std::string folder;  // where the files are, relative to the destination
        std::uint64_t files;
    };
    // The order matters. "photos.zip" takes the folder "photos", so "photos.tar.gz", which loses
    // both suffixes, has to go to "photos (1)". The single file from the gzip gets no folder.
    for (const Case& c : {Case{"photos.zip", "photos", 3}, Case{"photos.tar.gz", "photos (1)", 3},
                          Case{"notes.txt.gz", "", 1}}) {
        SCOPED_TRACE(c.archive);
        const auto outcome = extract(c.archive);
        ASSERT_TRUE(outcome) << test::error_text(outcome.error());
        // The empty case is kept apart because joining a path with "" adds a trailing separator,
        // and the result would not compare equal to the destination.
        EXPECT_EQ(outcome->folder, c.folder.empty() ? destination : destination / c.folder);
        EXPECT_EQ(outcome->files, c.files);
        EXPECT_EQ(placed.size(), c.files);
        EXPECT_FALSE(outcome->archive_gone);
        EXPECT_FALSE(staging_left());
    }
    EXPECT_EQ(tree_of(destination / "photos"), tree_of(src));
    EXPECT_EQ(testing::read_file(destination / "notes.txt"), "read me\n");
}

TEST_F(ExtractEntry, NoArchiveAndMissingToolsAreRefusedCleanly) {
    folder.write("letter.zip", "just a letter, not a zip");
    // Asking for an in-place run must not change the answer for a file that is no archive.
    options.in_place = true;
    const auto text = extract("letter.zip");
    ASSERT_FALSE(text);
    EXPECT_TRUE(text.error().is<ExtractError::NotAnArchive>());
    options.in_place = false;

    write_rar("plain", {{"entries", nlohmann::json::array({{{"name", "a.txt"}, {"data", "in a rar"}}})}});
    write_rar("locked", {{"entries", nlohmann::json::array({{{"name", "s.txt"}, {"data", "xx"}, {"encrypted", true}}})}});
    shell("7zz a -bd seven.7z ./src/readme.txt > /dev/null");
    // A plain RAR is read without 7-Zip. Its only file goes straight into the destination, without
    // a folder of its own.
    const auto rar = extract("plain.rar");
    ASSERT_TRUE(rar) << test::error_text(rar.error());
    EXPECT_EQ(testing::read_file(destination / "a.txt"), "in a rar");
    // An encrypted RAR and a 7z both need the external program, so without a path to it they end
    // in NeedsSevenZip.
    for (const std::string name : {"locked.rar", "seven.7z"}) {
        const auto refused = extract(name);
        ASSERT_FALSE(refused) << name;
        EXPECT_TRUE(refused.error().is<ExtractError::NeedsSevenZip>()) << test::error_text(refused.error());
        EXPECT_FALSE(staging_left()) << name;
    }
}

TEST_F(ExtractEntry, WhatTheReadersHandOnGoesTo7Zip) {
    options.seven_zip = find_7zip();
    if (!options.seven_zip) GTEST_SKIP() << "7-Zip is not installed (scripts/setup installs 7zip)";
    shell("7zz a -bd -tzip -mm=Deflate64 wide.zip ./src/* > /dev/null");
    // With -mx0 nothing is compressed, so the 150012 bytes of the tree at 50 KiB a volume make
    // three parts.
    shell("7zz a -bd -mx0 -v50k split.7z ./src/* > /dev/null");
    // Both archives hold the same tree, so one listing made by 7-Zip itself serves for both
    // comparisons.
    const auto expected = test::seven_zip_tree(at("wide.zip"), at("oracle"));
    options.subfolder = 1;
    const auto wide = extract("wide.zip");
    ASSERT_TRUE(wide) << test::error_text(wide.error());
    EXPECT_EQ(tree_of(wide->folder), expected);
    EXPECT_EQ(wide->bytes, 0u) << "7-Zip's bytes are not counted as ours";
    const auto split = extract("split.7z.001");
    ASSERT_TRUE(split) << test::error_text(split.error());
    // The volume number and the ".7z" are both dropped from the folder name.
    EXPECT_EQ(split->folder, destination / "split");
    EXPECT_EQ(tree_of(split->folder), expected);
    // The first part is still there to open, and the gap is in the middle. The error must name
    // part 2.
    fs::remove(at("split.7z.002"));
    const auto missing = extract("split.7z.001");
    ASSERT_FALSE(missing);
    ASSERT_TRUE(missing.error().is<ExtractError::MissingVolume>());
    EXPECT_EQ(missing.error().as<ExtractError::MissingVolume>().number, 2u);
    EXPECT_FALSE(staging_left());
}

}  // namespace
}  // namespace harvel::extract
