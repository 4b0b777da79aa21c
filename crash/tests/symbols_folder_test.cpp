// Whether a version's symbol store already holds its debug files: a
// ".debug" file counts down to three folder levels below the store.

#include "crash/symbols_folder.h"

#include <gtest/gtest.h>

#include "testing/temp_folder.h"

namespace harvel::crash {
namespace {

using harvel::testing::TempFolder;

TEST(SymbolsFolder, IsTheVersionsFolderUnderSymbols) {
    EXPECT_EQ(version_symbols_folder("/data", "1.2.3"), std::filesystem::path("/data/symbols/1.2.3"));
}

TEST(SymbolsFolder, ADebugFileCountsDownToThreeLevels) {
    struct Case {
        const char* file;  // below the store; none: nothing written
        bool present;
    };
    const Case cases[] = {
        {nullptr, false},
        {"a.debug", true},
        {".build-id/ab/cdef.debug", true},
        {"one/two/three/x.debug", true},
        {"one/two/three/four/x.debug", false},
        {".build-id/ab/cdef.DEBUG", false},
        {".build-id/ab/cdef.sym", false},
        {".build-id/ab/cdef.debug.part", false},
    };
    for (const Case& test : cases) {
        const TempFolder data;
        std::filesystem::create_directories(version_symbols_folder(data.path(), "1.0.0"));
        if (test.file != nullptr) {
            const auto path = version_symbols_folder(data.path(), "1.0.0") / test.file;
            std::filesystem::create_directories(path.parent_path());
            harvel::testing::write_file(path, "ELF");
        }
        EXPECT_EQ(symbols_present(data.path(), "1.0.0"), test.present) << (test.file ? test.file : "(none)");
    }
}

TEST(SymbolsFolder, OnlyTheVersionsOwnStoreCountsAndAMissingOneIsEmpty) {
    const TempFolder data;
    EXPECT_FALSE(symbols_present(data.path(), "1.0.0"));
    const auto other = version_symbols_folder(data.path(), "0.9.0") / ".build-id" / "ab" / "cd.debug";
    std::filesystem::create_directories(other.parent_path());
    harvel::testing::write_file(other, "ELF");
    EXPECT_FALSE(symbols_present(data.path(), "1.0.0"));
    EXPECT_TRUE(symbols_present(data.path(), "0.9.0"));
    // A folder named like a debug file is no debug file.
    std::filesystem::create_directories(version_symbols_folder(data.path(), "1.0.0") / "x.debug");
    EXPECT_FALSE(symbols_present(data.path(), "1.0.0"));
}

}  // namespace
}  // namespace harvel::crash
