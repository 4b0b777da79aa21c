// The move of a finished file, on the disk and across to a tmpfs: it never
// replaces what is at the target, copies across file systems to the same
// bytes, and keeps the source alone when the source cannot be removed.

#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "app/moves/move_file.h"
#include "testing/temp_folder.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;
using harvel::testing::read_file;
using harvel::testing::TempFolder;
using harvel::testing::write_file;

constexpr uid_t nobody = 65534;
const std::string moved_bytes(300'000, 'm');

// A folder on a tmpfs, when the machine has one apart from the disk's.
std::optional<fs::path> tmpfs_folder(const fs::path& disk) {
    std::string pattern = "/dev/shm/harvel-move-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return std::nullopt;
    struct stat shm {}, here {};
    if (::stat(pattern.c_str(), &shm) != 0 || ::stat(disk.c_str(), &here) != 0 || shm.st_dev == here.st_dev) {
        fs::remove_all(pattern);
        return std::nullopt;
    }
    return fs::path(pattern);
}

bool has_leftovers(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(".")) return true;
    }
    return false;
}

TEST(MoveFile, NeverReplacesAndCopiesAcrossFileSystems) {
    TempFolder disk;
    const auto other = tmpfs_folder(disk.path());
    if (!other) GTEST_SKIP() << "no tmpfs apart from the disk";
    struct Case {
        std::string name;
        bool across;
        bool target_taken;
    };
    const Case cases[] = {
        {"on one disk", false, false},
        {"on one disk onto a file", false, true},
        {"across", true, false},
        {"across onto a file", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path source = disk.write(c.name + ".bin", moved_bytes);
        const fs::path target = (c.across ? *other : disk.path() / "moved") / (c.name + ".bin");
        fs::create_directories(target.parent_path());
        if (c.target_taken) write_file(target, "kept");
        const auto error = move_file(source, target);
        EXPECT_EQ(error.has_value(), c.target_taken);
        if (c.target_taken) {
            EXPECT_EQ(*error, "File exists (os error 17)");
            EXPECT_EQ(read_file(target), "kept");
            EXPECT_EQ(read_file(source), moved_bytes);
        } else {
            EXPECT_EQ(read_file(target), moved_bytes);
            EXPECT_FALSE(fs::exists(source));
        }
        EXPECT_FALSE(has_leftovers(target.parent_path()));
    }
    fs::remove_all(*other);
}

// Runs `body` with the file rights of nobody on this thread alone (a root
// test would pass every check otherwise).
void as_nobody(const std::function<void()>& body) {
    const bool root = ::geteuid() == 0;
    if (root) {
        ::setfsgid(nobody);
        ::setfsuid(nobody);
    }
    body();
    if (root) {
        ::setfsuid(0);
        ::setfsgid(0);
    }
}

TEST(MoveFile, ASourceThatCannotBeRemovedKeepsItsPlaceAndTheCopyGoes) {
    TempFolder disk;
    const auto other = tmpfs_folder(disk.path());
    if (!other) GTEST_SKIP() << "no tmpfs apart from the disk";
    const fs::path fixed = disk.path() / "fixed";
    fs::create_directories(fixed);
    const fs::path source = fixed / "file.bin";
    write_file(source, moved_bytes);
    fs::permissions(disk.path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(fixed, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                               fs::perms::others_exec);
    fs::permissions(source, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    fs::permissions(*other, fs::perms::all);
    const fs::path target = *other / "file.bin";
    std::optional<std::string> error;
    as_nobody([&] { error = move_file(source, target); });
    EXPECT_EQ(error, "Permission denied (os error 13)");
    EXPECT_EQ(read_file(source), moved_bytes);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(has_leftovers(*other));
    fs::permissions(fixed, fs::perms::owner_all);
    fs::remove_all(*other);
}

}  // namespace
}  // namespace harvel::app
