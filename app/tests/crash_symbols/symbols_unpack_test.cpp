// A symbols package unpacked into its store, on zips made by bsdtar:
// names that leave the store and links are skipped while the rest
// unpacks; a package over the entry or byte limits, or one that does not
// read, leaves no store and no unpacking folder behind.

#include "app/crashui/symbols_unpack.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/programs/child_program.h"
#include "testing/temp_folder.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;
using harvel::testing::read_file;
using harvel::testing::TempFolder;
using harvel::testing::write_file;

// bsdtar's zip of `names` in `folder`, renamed by its `-s` rules and with
// absolute and ".." names kept (-P).
fs::path bsdtar_zip(const fs::path& folder, const fs::path& zip, const std::vector<std::string>& names,
                    const std::vector<std::string>& renames = {}) {
    // With -C bsdtar looks the names up below `folder`, so the entries get relative names such as
    // .build-id/ab/cdef.debug.
    std::vector<std::string> command = {"bsdtar", "-cf", zip.string(), "--format", "zip", "-P", "-C", folder.string()};
    for (const std::string& rename : renames) command.insert(command.end(), {"-s", rename});
    command.insert(command.end(), names.begin(), names.end());
    const auto ran = platform::run_program(command, platform::ProgramLookup::on_path);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so work
    // only in void functions. After a failure the path still goes back to the caller, and the test
    // runs on.
    EXPECT_TRUE(ran && *ran == 0) << "bsdtar failed";
    return zip;
}

// What lies below `folder`, as relative names, folders with a "/".
std::vector<std::string> tree(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // The error_code overloads do not throw: a missing or unreadable folder ends the walk, so its
    // tree reads as empty.
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        std::string name = fs::relative(it->path(), folder).string();
        // is_directory follows links, so without the second test a link to a folder would be
        // listed as a folder.
        if (it->is_directory() && !it->is_symlink()) name += "/";
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Each test gets a fresh work folder with one debug file under source() and an empty symbols().
// store() is not created here, so when it exists after a call, the unpacking or the test itself
// made it.
class SymbolsUnpack : public ::testing::Test {
protected:
    SymbolsUnpack() {
        fs::create_directories(source() / ".build-id" / "ab");
        write_file(source() / ".build-id" / "ab" / "cdef.debug", "ELF debug bytes");
        fs::create_directories(symbols());
    }
    fs::path source() const { return work_.path() / "source"; }
    fs::path symbols() const { return work_.path() / "data" / "symbols"; }
    fs::path store() const { return symbols() / "1.2.3"; }

    TempFolder work_;
};

TEST_F(SymbolsUnpack, NamesLeavingTheStoreAndLinksAreSkippedWhileTheRestUnpacks) {
    write_file(source() / "climbing", "outside");
    write_file(source() / "rooted", "outside");
    fs::create_symlink("/etc/passwd", source() / "link");
    fs::create_symlink("/etc", source() / ".build-id" / "ef");
    // Only the entry names change; the files on disk stay. A rule's first character is its
    // delimiter: with commas the slashes in the paths need no escape, and ^ and $ tie each rule to
    // one name.
    const fs::path zip = bsdtar_zip(source(), work_.path() / "package.zip", {".build-id", "climbing", "rooted", "link"},
                                    {",^climbing$,../../climbing,", ",^rooted$," + (work_.path() / "rooted").string() + ","});
    const auto unpacked = unpack_symbols(zip, symbols(), "1.2.3");
    ASSERT_TRUE(unpacked) << unpacked.error();
    EXPECT_EQ(tree(store()), (std::vector<std::string>{".build-id/", ".build-id/ab/", ".build-id/ab/cdef.debug"}));
    EXPECT_EQ(read_file(store() / ".build-id" / "ab" / "cdef.debug"), "ELF debug bytes");
    // Where ../../climbing would land: work_/climbing when counted from symbols(),
    // work_/data/climbing when counted from the store or a folder beside it.
    EXPECT_FALSE(fs::exists(work_.path() / "climbing"));
    EXPECT_FALSE(fs::exists(work_.path() / "data" / "climbing"));
    EXPECT_FALSE(fs::exists(work_.path() / "rooted"));
    EXPECT_EQ(tree(symbols()), (std::vector<std::string>{"1.2.3/", "1.2.3/.build-id/", "1.2.3/.build-id/ab/",
                                                          "1.2.3/.build-id/ab/cdef.debug"}))
        << "no unpacking folder stays";
}

TEST_F(SymbolsUnpack, AStoreThatStandsIsReplacedWhole) {
    // stale.txt is not in the package, so unpacking over the old store would keep it and the tree
    // below would show it.
    fs::create_directories(store() / "old");
    write_file(store() / "old" / "stale.txt", "stale");
    const fs::path zip = bsdtar_zip(source(), work_.path() / "package.zip", {".build-id"});
    ASSERT_TRUE(unpack_symbols(zip, symbols(), "1.2.3"));
    EXPECT_EQ(tree(store()), (std::vector<std::string>{".build-id/", ".build-id/ab/", ".build-id/ab/cdef.debug"}));
}

TEST_F(SymbolsUnpack, APackageOverTheLimitsOrUnreadableLeavesNoStore) {
    for (int n = 0; n < 4; ++n) write_file(source() / ("extra-" + std::to_string(n)), std::string(1000, 'x'));
    const fs::path zip = bsdtar_zip(source(), work_.path() / "package.zip",
                                    {".build-id", "extra-0", "extra-1", "extra-2", "extra-3"});
    const fs::path not_zip = work_.path() / "not.zip";
    write_file(not_zip, "this is no zip archive at all, only text");
    struct Case {
        const char* what;
        fs::path package;
        SymbolUnpackLimits limits;
        std::string text;
    };
    // The zip has 7 entries: two folders, cdef.debug and four extras. Only 5 are files, so the
    // limit of 6 is passed just when folders count too. The files add up to 15 + 4 * 1000 = 4015
    // bytes, over 3000. Each of these two cases keeps its other limit wide, so that only the named
    // one can refuse.
    const Case cases[] = {
        {"entries", zip, {.max_entries = 6, .max_bytes = 1 << 20}, "the symbols package holds more than 6 entries"},
        {"bytes", zip, {.max_entries = 100, .max_bytes = 3000}, "the symbols package unpacks to more than 3000 bytes"},
        {"not a zip", not_zip, {}, ""},
        {"missing", work_.path() / "missing.zip", {}, ""},
    };
    for (const Case& test : cases) {
        const auto unpacked = unpack_symbols(test.package, symbols(), "1.2.3", test.limits);
        ASSERT_FALSE(unpacked) << test.what;
        if (!test.text.empty()) {
            EXPECT_EQ(unpacked.error(), test.text) << test.what;
        }
        EXPECT_TRUE(fs::is_empty(symbols())) << test.what << ": " << ::testing::PrintToString(tree(symbols()));
    }
}

// 3 GiB of zeros in one entry, a few MiB zipped: refused at the 2 GiB
// limit before anything of it is written.
TEST_F(SymbolsUnpack, AZipBombStopsAtTheLimitAndLeavesNoStore) {
    const fs::path bomb = source() / ".build-id" / "ab" / "bomb.debug";
    {
        // ftruncate on a new file makes a hole, so the 3 GiB read as zeros without being written.
        // off_t{3} does the shift in off_t; as an int, 3 << 30 would overflow.
        const int fd = ::creat(bomb.c_str(), 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, off_t{3} << 30), 0);
        ::close(fd);
    }
    const fs::path zip = bsdtar_zip(source(), work_.path() / "bomb.zip", {".build-id"});
    fs::remove(bomb);
    // Shows that the zeros were really compressed, 64 << 20 being 64 MiB: the package is small,
    // and only its unpacked size is large.
    ASSERT_LT(fs::file_size(zip), std::uintmax_t{64} << 20);
    const auto unpacked = unpack_symbols(zip, symbols(), "1.2.3");
    ASSERT_FALSE(unpacked);
    EXPECT_EQ(unpacked.error(), "the symbols package unpacks to more than 2 GiB");
    EXPECT_TRUE(fs::is_empty(symbols())) << ::testing::PrintToString(tree(symbols()));
}

}  // namespace
}  // namespace harvel::app
