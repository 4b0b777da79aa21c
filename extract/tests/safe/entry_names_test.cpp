// Entry names written through a real context into a staging folder: what
// lands on disk, under which name, and which names are refused and why.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>

#include "extract/safe/context.h"
#include "extract/safe/entry_path.h"
#include "extract_test_support.h"

namespace harvel::extract {
namespace {

namespace fs = std::filesystem;
using test::MemoryData;
using test::tree_of;

// Sends entry names through ExtractContext into real staging folders and checks what ends up on
// disk, what is listed in left_out and why. A name is written as it is, changed to an acceptable
// one, numbered if taken, or left out with a reason, and in none of these cases does the call
// itself fail. Two tests call numbered_name and free_name directly for the numbering rules, and
// the last one checks the permissions that files and folders receive. These limits are roomy
// except for the depth of 64, which one table tests at its edge.
constexpr ExtractLimits roomy{1ULL << 30, 100000, 64};

// Builds a path of `count` parts: components(3) is "d0/d1/d2". With 64 the path just meets the
// depth limit, with 65 it is one past it.
std::string components(int count) {
    std::string name;
    for (int i = 0; i < count; ++i) name += (i ? "/d" : "d") + std::to_string(i);
    return name;
}

TEST(EntryNames, BecomeSafePathsOrAreLeftOutWithTheirReason) {
    struct Case {
        std::string name;
        std::optional<std::string> written;  // the file's path in the staging folder
        std::string_view reason = {};
    };
    const std::string long_name = std::string(300, 'n') + ".txt";
    // The order of the checks matters for names with two faults: "../x:y" is reported as leaving
    // the folder, not for its colon. Backslashes count as separators, so "\\x" is absolute. "..."
    // has nothing left once its dots are trimmed and gets the stand-by name "download", and the
    // invalid byte FF becomes the UTF-8 replacement character, EF BF BD.
    const Case cases[] = {
        {"/etc/passwd", std::nullopt, reason::absolute_path},
        {"\\x", std::nullopt, reason::absolute_path},
        {"a/../../b", std::nullopt, reason::goes_outside},
        {"../x:y", std::nullopt, reason::goes_outside},
        {"C:/x", std::nullopt, reason::drive_or_stream},
        {"file.txt:stream", std::nullopt, reason::drive_or_stream},
        {"", std::nullopt, reason::empty_name},
        {"./", std::nullopt, reason::empty_name},
        {".//./", std::nullopt, reason::empty_name},
        {"./a/./b/", "a/b"},
        {"docs\\readme.txt", "docs/readme.txt"},
        {"a//b", "a/b"},
        {components(64), components(64)},
        {components(65), std::nullopt, reason::too_deep},
        {"CON", "_CON"},
        {"sub/aux.txt", "sub/_aux.txt"},
        {"a.", "a"},
        {"...", "download"},
        {"bad\xFF.txt", "bad\xEF\xBF\xBD.txt"},
        {"tab\there", "tab_here"},
        // Each end trim bares more to cut: the name written is one that reads back the same.
        {"\n(       Z \u00A0       .      ", "_(       Z"},
    };
    testing::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new staging folder for each case, since "./a/./b/" and "a//b" both become "a/b" and
        // the second would otherwise be numbered.
        auto staging = make_staging_folder(folder.path() / "dest");
        ASSERT_TRUE(staging);
        ExtractContext context(*staging, roomy, nullptr);
        MemoryData data("bytes of " + c.name);
        // Succeeds for refused names too; a refusal shows only in left_out.
        ASSERT_TRUE(context.write_entry({c.name, std::nullopt, std::nullopt}, data));
        // The bytes fit into one chunk, so the first read returns them and the second returns 0,
        // the end. A refused entry is drained the same way.
        EXPECT_EQ(data.reads, 2) << "the data is read to its end either way";
        // Folders are dropped from the comparison because "sub/aux.txt" also creates "sub", while
        // the table names just the file.
        std::map<std::string, std::string> files;
        for (auto& [path, what] : tree_of(staging->path()))
            if (what != "dir") files[path] = what;
        if (c.written) {
            EXPECT_EQ(files, (std::map<std::string, std::string>{{*c.written, "bytes of " + c.name}}));
            EXPECT_TRUE(context.left_out().empty());
        } else {
            EXPECT_TRUE(files.empty());
            EXPECT_EQ(context.left_out(), (std::vector<LeftOut>{{c.name, std::string(c.reason)}}));
        }
    }

    // A name too long for the file system is cut to fit, never refused.
    auto staging = make_staging_folder(folder.path() / "long");
    ASSERT_TRUE(staging);
    ExtractContext context(*staging, roomy, nullptr);
    MemoryData data("x");
    // The name has 304 bytes, above the 255 a single file name may have, so it has to be
    // shortened.
    ASSERT_TRUE(context.write_entry({long_name, std::nullopt, std::nullopt}, data));
    const auto tree = tree_of(staging->path());
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_LE(tree.begin()->first.size(), 255u);
    EXPECT_TRUE(tree.begin()->first.starts_with("nnnn"));
}

TEST(EntryNames, FolderEntriesFollowTheSameRules) {
    testing::TempFolder folder;
    auto staging = make_staging_folder(folder.path());
    ASSERT_TRUE(staging);
    ExtractContext context(*staging, roomy, nullptr);
    for (std::string_view name : {"docs/", "docs\\img\\", "../up/", "/abs/", "x:/"})
        ASSERT_TRUE(context.make_folder_entry(name));
    // The existing docs is reused for docs/img rather than numbered, unlike a file whose name is
    // taken.
    EXPECT_EQ(tree_of(staging->path()),
              (std::map<std::string, std::string>{{"docs", "dir"}, {"docs/img", "dir"}}));
    // Names are listed exactly as the archive gave them, with the trailing slash.
    EXPECT_EQ(context.left_out(), (std::vector<LeftOut>{{"../up/", "goes outside the folder"},
                                                        {"/abs/", "absolute path"},
                                                        {"x:/", "drive or stream name"}}));
}

TEST(EntryNames, TakenNamesAreNumberedAndNothingIsOverwritten) {
    testing::TempFolder folder;
    auto staging = make_staging_folder(folder.path());
    ASSERT_TRUE(staging);
    ExtractContext context(*staging, roomy, nullptr);
    for (std::string bytes : {"first", "second", "third"}) {
        MemoryData data(bytes);
        ASSERT_TRUE(context.write_entry({"a.txt", std::nullopt, std::nullopt}, data));
    }
    MemoryData env("env");
    ASSERT_TRUE(context.write_entry({".env", std::nullopt, std::nullopt}, env));
    MemoryData env_again("env again");
    ASSERT_TRUE(context.write_entry({".env", std::nullopt, std::nullopt}, env_again));
    // The leading dot of ".env" doesn't start an extension, so the number goes at the end instead
    // of before ".env".
    EXPECT_EQ(tree_of(staging->path()), (std::map<std::string, std::string>{{"a.txt", "first"},
                                                                            {"a (1).txt", "second"},
                                                                            {"a (2).txt", "third"},
                                                                            {".env", "env"},
                                                                            {".env (1)", "env again"}}));
    // The sizes of the five contents in writing order, 28 in total; numbered files count like the
    // others.
    EXPECT_EQ(context.written(), 5u + 6 + 5 + 3 + 9);
}

// A taken name the file system only just holds (an outside extractor's
// names are not shortened) gets its number by losing the end of its stem,
// never half a character, rather than growing too long.
TEST(EntryNames, ANameAtTheLengthLimitIsShortenedBeforeItsNumber) {
    // Starting with two one-byte letters puts each two-byte letter at an even offset. The loop
    // stops at 250 bytes, since another letter would make 252.
    const std::string persian_stem = [] {
        std::string stem = "xy";
        while (stem.size() + 2 <= 251) stem += "\u0641";  // two bytes each, from byte 2 on
        return stem;
    }();
    struct Case {
        std::string name;
        std::string numbered;
    };
    // The second name has 254 bytes and would grow to 258 with its number. Cutting 3 bytes leaves
    // 247, in the middle of a letter, so the cut moves back to 246. In the third, the part after
    // the dot is too long to be kept as an extension, so the end of the whole name is cut and the
    // number comes last.
    const Case cases[] = {
        {std::string(251, 'a') + ".txt", std::string(247, 'a') + " (1).txt"},
        {persian_stem + ".txt", persian_stem.substr(0, 246) + " (1).txt"},  // byte 247 ends a letter
        {"a." + std::string(253, 'e'), std::string("a.") + std::string(249, 'e') + " (1)"},
        {"short.txt", "short (1).txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.size());
        const std::string numbered = numbered_name(c.name, 1);
        EXPECT_EQ(numbered, c.numbered);
        EXPECT_LE(numbered.size(), 255u);
    }

}

TEST(EntryNames, FreeNameProposesTheFirstNumberNotTaken) {
    testing::TempFolder folder;
    folder.write("a (1).txt", "");
    struct Case {
        std::string name;
        std::string free;
    };
    // a.txt itself doesn't exist, yet the answer is "a (2).txt": free_name starts at number 1 and
    // never offers the plain name. Only the last extension is split off, so "archive.tar.gz" gets
    // its number before ".gz".
    const Case cases[] = {
        {"a.txt", "a (2).txt"},
        {".env", ".env (1)"},
        {"archive.tar.gz", "archive.tar (1).gz"},
        {"plain", "plain (1)"},
    };
    for (const Case& c : cases) EXPECT_EQ(free_name(folder.path() / c.name), folder.path() / c.free) << c.name;
}

TEST(EntryModes, KeepOnlyTheOwnersExecuteBit) {
    // Fixed at 022 so the expected modes don't depend on the environment the tests run in.
    const mode_t old_mask = ::umask(022);
    testing::TempFolder folder;
    auto staging = make_staging_folder(folder.path());
    ASSERT_TRUE(staging);
    struct stat own {};
    ASSERT_EQ(::stat(staging->path().c_str(), &own), 0);
    EXPECT_EQ(own.st_mode & 07777, 0700u) << "the staging folder is private";
    ExtractContext context(*staging, roomy, nullptr);
    struct Case {
        std::string name;
        std::optional<std::uint32_t> stored;
        mode_t mode;
    };
    // The stored mode decides one thing, whether the owner may execute. If so the file gets 0777
    // less the umask, 0755, otherwise 0666 less the umask, 0644. That is why 03770 loses its
    // sticky and set-group bits yet gains rights for others, and 0400 becomes writable.
    const Case cases[] = {
        {"plain", std::nullopt, 0644},
        {"program", 0755, 0755},
        {"setuid", 04755, 0755},
        {"sticky-group", 03770, 0755},
        {"read-only", 0400, 0644},
    };
    for (const Case& c : cases) {
        MemoryData data("x");
        ASSERT_TRUE(context.write_entry({c.name, 1, c.stored}, data));
        ASSERT_EQ(::stat((staging->path() / c.name).c_str(), &own), 0);
        EXPECT_EQ(own.st_mode & 07777, c.mode) << c.name;
    }
    ASSERT_TRUE(context.make_folder_entry("folder/"));
    ASSERT_EQ(::stat((staging->path() / "folder").c_str(), &own), 0);
    // Folders inside follow the umask, 0777 less 022, although the staging folder around them is
    // 0700.
    EXPECT_EQ(own.st_mode & 07777, 0755u);
    ::umask(old_mask);
}

}  // namespace
}  // namespace harvel::extract
