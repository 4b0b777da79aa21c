// Archive kinds from real files made by the tools that make them: the
// content decides, the name only tells a compressed tar from a single
// compressed file.

#include <gtest/gtest.h>

#include "extract/lib/archive_kind.h"
#include "extract_test_support.h"

namespace harvel::extract {
namespace {

namespace fs = std::filesystem;
using test::run_tool;

std::string with_ustar_at_257(std::size_t size) {
    std::string bytes(size, '\0');
    const std::string mark = "ustar";
    // Writes only as much of the mark as fits. It takes up bytes 257 to 261, so a size of 262
    // holds all of it and a size of 261 loses the last letter; short.tar and just.tar test both
    // sides of that edge.
    for (std::size_t i = 0; i < mark.size() && 257 + i < size; ++i) bytes[257 + i] = mark[i];
    return bytes;
}

class ArchiveKinds : public test::ArchiveTest {
protected:
    void SetUp() override {
        folder.write("file.txt", "some text to pack, some text to pack, some text to pack\n");
        content = (folder.path() / "file.txt").string();
    }
    std::string content;
};

TEST_F(ArchiveKinds, ComeFromTheContent) {
    run_tool({"python3", "-m", "zipfile", "-c", at("real.zip").string(), content});
    fs::copy_file(at("real.zip"), at("zip-named.rar"));
    // A zip without entries holds only the end record, so it starts with other bytes than a zip
    // that has files in it.
    run_tool({"python3", "-c", "import zipfile; zipfile.ZipFile('" + at("empty.zip").string() + "', 'w').close()"});
    // All three files are the same gzip data with plain text inside, so only the name can make the
    // last two compressed tars.
    shell("gzip -k -c file.txt > single.gz && cp single.gz x.TGZ && cp single.gz y.tar.gz");
    // named.tar.gz holds xz data. The tar part of a name counts only if its compression matches
    // the content, so this one is a plain Xz.
    shell("xz -k -c file.txt > single.xz && cp single.xz named.tar.gz && cp single.xz z.TXZ && cp single.xz w.tar.xz");
    shell("tar --format=ustar -cf ustar.tar file.txt && tar --format=gnu -cf gnu.tar file.txt");
    // The v7 format predates the ustar mark, so the content has nothing to recognise and no kind
    // is found.
    shell("tar --format=v7 -cf v7.tar file.txt");
    shell(": > empty.bin");
    // The lengths are given because these signatures end in a zero byte, which a string built from
    // the bare literal would drop.
    folder.write("rar4.rar", std::string("Rar!\x1A\x07\x00", 7) + std::string(20, '\x01'));
    folder.write("rar5.rar", std::string("Rar!\x1A\x07\x01\x00", 8) + std::string(20, '\x01'));
    folder.write("short.tar", with_ustar_at_257(261));
    folder.write("just.tar", with_ustar_at_257(262));
    const bool seven_zip = test::have_program("7zz");
    if (seven_zip) run_tool({"7zz", "a", "-bd", "-y", at("real.7z").string(), content});

    struct Case {
        std::string name;
        std::optional<ArchiveKind> kind;
    };
    // std::nullopt stands for a file that was read but is of no known kind, which is an answer and
    // not an error.
    std::vector<Case> cases = {
        {"real.zip", ArchiveKind::Zip},       {"zip-named.rar", ArchiveKind::Zip}, {"empty.zip", ArchiveKind::Zip},
        {"single.gz", ArchiveKind::Gz},       {"x.TGZ", ArchiveKind::TarGz},      {"y.tar.gz", ArchiveKind::TarGz},
        {"single.xz", ArchiveKind::Xz},       {"named.tar.gz", ArchiveKind::Xz},  {"z.TXZ", ArchiveKind::TarXz},
        {"w.tar.xz", ArchiveKind::TarXz},     {"ustar.tar", ArchiveKind::Tar},    {"gnu.tar", ArchiveKind::Tar},
        {"v7.tar", std::nullopt},             {"empty.bin", std::nullopt},        {"file.txt", std::nullopt},
        {"rar4.rar", ArchiveKind::Rar},       {"rar5.rar", ArchiveKind::Rar},     {"short.tar", std::nullopt},
        {"just.tar", ArchiveKind::Tar},
    };
    // ADD_FAILURE marks the test as failed but lets it go on, so the other kinds are still checked
    // without 7zz.
    if (seven_zip) cases.push_back({"real.7z", ArchiveKind::SevenZip});
    else ADD_FAILURE() << "7zz is missing: scripts/setup installs the 7zip package";
    for (const Case& c : cases) {
        const auto kind = archive_kind(at(c.name));
        ASSERT_TRUE(kind) << c.name << ": " << kind.error().message();
        EXPECT_EQ(*kind, c.kind) << c.name;
    }
}

TEST_F(ArchiveKinds, AFileThatCannotBeReadIsAnErrorNotNoKind) {
    const auto missing = archive_kind(at("missing.zip"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), std::errc::no_such_file_or_directory);
    // Linux lets a folder be opened for reading and fails only at the read, so a failed read must
    // be reported as well as a failed open.
    fs::create_directory(at("folder.zip"));
    const auto folder_kind = archive_kind(at("folder.zip"));
    ASSERT_FALSE(folder_kind);
    EXPECT_EQ(folder_kind.error(), std::errc::is_a_directory);
}

}  // namespace
}  // namespace harvel::extract
