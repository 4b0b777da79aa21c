// Whether a volume can take a file: the FAT size cap and the free-space
// reserve, the volume found from /proc/self/mountinfo and statvfs, and the
// time limit on the query, which counts only once a blocking thread runs it.

#include "engine/tasks/disk_checks.h"

#include <gtest/gtest.h>

#include <asio/post.hpp>
#include <fstream>
#include <future>
#include <sstream>

#include "engine/tests/rig/basics.h"
#include "engine/tests/rig/disk.h"
#include "engine/texts.h"
#include "i18n/size_texts.h"

namespace harvel::engine {
namespace {

constexpr std::uint64_t MiB = 1024 * 1024;
constexpr std::uint64_t four_gib = 1ull << 32;

TEST(DiskRoom, RefusesFilesTheVolumeCannotTake) {
    struct Case {
        std::string name;
        DiskSpaceInfo info;
        std::uint64_t size;
        std::optional<std::string> error;  // none: the file fits
    };
    const std::uint64_t plenty = 1ull << 40;
    const Case cases[] = {
        {"FAT32 up to its cap", {"FAT32", plenty}, four_gib - 1, std::nullopt},
        {"FAT32 at its cap",
         {"FAT32", plenty},
         four_gib,
         "4.00 GB is too big for this FAT32 drive (files up to 4 GB)"},
        {"lower-case name as Linux reports it",
         {"vfat", plenty},
         four_gib,
         "4.00 GB is too big for this vfat drive (files up to 4 GB)"},
        {"msdos",
         {"msdos", plenty},
         four_gib,
         "4.00 GB is too big for this msdos drive (files up to 4 GB)"},
        {"exFAT has no cap", {"exfat", plenty}, four_gib, std::nullopt},
        {"NTFS has no cap", {"NTFS", plenty}, 5 * four_gib, std::nullopt},
        {"unknown file system: only the space counts", {"", plenty}, 5 * four_gib, std::nullopt},
        {"exactly the file and the reserve", {"ext4", 1000 * MiB}, 872 * MiB, std::nullopt},
        {"one byte more",
         {"ext4", 1000 * MiB},
         872 * MiB + 1,
         "not enough disk space: 872.00 MB needed plus 128.00 MB kept free, 1000.00 MB free"},
        {"less free than the reserve",
         {"ext4", 100 * MiB},
         1,
         "not enough disk space: 1 byte needed plus 128.00 MB kept free, 100.00 MB free"},
        // Without holding the sum at its largest value it would wrap and pass.
        {"a size that overflows with the reserve",
         {"ext4", plenty},
         UINT64_MAX - 1,
         "not enough disk space: " + harvel::i18n::size_text(UINT64_MAX - 1) +
             " needed plus 128.00 MB kept free, " + harvel::i18n::size_text(plenty) + " free"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto room = check_disk_room(c.info, c.size);
        if (!c.error) {
            EXPECT_TRUE(room.has_value()) << room.error().text();
            continue;
        }
        ASSERT_FALSE(room.has_value());
        EXPECT_EQ(room.error().text(), *c.error);
    }
}

TEST(DiskRoom, TheNoSpaceErrorCarriesTheRealFreeRoomAndTheReserve) {
    const auto room = check_disk_room({"ext4", 1000 * MiB}, 900 * MiB);
    ASSERT_FALSE(room);
    const auto* no_space = room.error().get<DownloadError::NoSpace>();
    ASSERT_NE(no_space, nullptr);
    EXPECT_EQ(no_space->needed, 900 * MiB);
    EXPECT_EQ(no_space->free, 1000 * MiB);
    EXPECT_EQ(no_space->reserve, 128 * MiB);
}

std::string fixture(const std::string& name) {
    std::ifstream file(std::string(HARVEL_TEST_DATA) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(DiskVolume, TheMountHoldingTheFolderNamesTheFileSystem) {
    struct Case {
        std::string folder;
        std::string file_system;
    };
    const Case cases[] = {
        {"/home/user/Downloads", "ext4"},
        {"/", "ext4"},
        {"/media/usb", "vfat"},
        {"/media/usb/films/new", "vfat"},
        {"/media/usb/inner/x", "tmpfs"},      // the longest mount point wins
        {"/media/usb2/a", "msdos"},           // mounted over the exFAT one later
        {"/media/usb22", "ext4"},             // not inside /media/usb2
        {"/media/my disk/films", "ntfs3"},    // the blank is escaped in the file
        {"relative/folder", ""},
    };
    const std::string mountinfo = fixture("mountinfo");
    for (const Case& c : cases)
        EXPECT_EQ(mount_file_system(mountinfo, c.folder), c.file_system) << c.folder;
}

TEST(DiskVolume, AFolderNotMadeYetIsMeasuredOnItsNearestParent) {
    test::TempFolder folder;
    const std::filesystem::path file = folder.write("file.txt", "x");
    const auto here = disk_space_info(folder.path());
    ASSERT_TRUE(here.has_value());
    EXPECT_FALSE(here->file_system.empty());
    EXPECT_GT(here->free, 0u);
    for (const std::filesystem::path& path :
         {folder.path() / "a" / "b" / "c", file / "below a file", folder.path() / "a" / ".." / "b"}) {
        const auto there = disk_space_info(path);
        ASSERT_TRUE(there.has_value()) << path;
        EXPECT_EQ(there->file_system, here->file_system) << path;
    }
    EXPECT_TRUE(disk_space_info("").has_value());  // the current folder
}

// A pool of one thread that a test can keep busy.
struct BusyPool {
    asio::thread_pool pool{1};
    std::promise<void> release;

    void occupy() {
        auto released = release.get_future().share();
        asio::post(pool, [released] { released.wait(); });
    }
    ~BusyPool() { pool.join(); }
};

TEST(DiskVolume, TheTimeLimitStartsWhenAThreadRunsTheQuery) {
    test::Runtime runtime;
    const DiskSpaceInfo answer{"ext4", 42};

    // Queued for several limits behind other work, then answering at once:
    // its answer is used.
    {
        BusyPool busy;
        busy.occupy();
        DiskQuery how;
        how.pool = &busy.pool;
        how.limit = std::chrono::milliseconds(100);
        how.query = [answer](const std::filesystem::path&) { return std::optional(answer); };
        auto result = runtime.spawn(disk_space_info_timed("/", how));
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        busy.release.set_value();
        EXPECT_EQ(result.get(), answer);
    }

    // Running past its limit: no answer, and the late one is dropped.
    {
        BusyPool busy;
        std::promise<void> finish;
        auto finished = finish.get_future().share();
        DiskQuery how;
        how.pool = &busy.pool;
        how.limit = std::chrono::milliseconds(50);
        how.query = [answer, finished](const std::filesystem::path&) {
            finished.wait();
            return std::optional(answer);
        };
        EXPECT_EQ(runtime.run(disk_space_info_timed("/", how)), std::nullopt);
        finish.set_value();
        busy.release.set_value();
    }

    // A query that throws is no answer either.
    {
        DiskQuery how;
        how.query = [](const std::filesystem::path&) -> std::optional<DiskSpaceInfo> {
            throw std::runtime_error("volume gone");
        };
        EXPECT_EQ(runtime.run(disk_space_info_timed("/", how)), std::nullopt);
    }
}

}  // namespace
}  // namespace harvel::engine
