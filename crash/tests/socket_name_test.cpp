// Where the monitor's socket goes: a folder of this user alone, made when
// missing, and nothing when the folder found there could be someone else's.

#include "crash/socket_name.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "crash/tests/monitor_rig.h"

namespace harvel::crash {
namespace {

using harvel::testing::TempFolder;
using test::ScopedVariable;

mode_t mode_of(const std::filesystem::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

TEST(SocketName, InTheRuntimeFolderMadePrivate) {
    const TempFolder runtime;
    const ScopedVariable variable("XDG_RUNTIME_DIR", runtime.path().string());
    const auto name = crash_socket_name(1234);
    ASSERT_TRUE(name) << name.error();
    EXPECT_EQ(*name, runtime.path() / "harvel" / "qrv-crash-1234.sock");
    EXPECT_EQ(mode_of(runtime.path() / "harvel"), 0700u);
    EXPECT_EQ(crash_socket_name(1234), name);
}

TEST(SocketName, WithoutRuntimeFolderOnlyAPrivateFolderInTheTemporaryOne) {
    const TempFolder temp;
    const ScopedVariable no_runtime("XDG_RUNTIME_DIR", std::nullopt);
    const ScopedVariable tmpdir("TMPDIR", temp.path().string());
    const auto folder = temp.path() / ("harvel-" + std::to_string(::geteuid()));

    const auto name = crash_socket_name(77);
    ASSERT_TRUE(name) << name.error();
    EXPECT_EQ(*name, folder / "qrv-crash-77.sock");
    EXPECT_EQ(mode_of(folder), 0700u);

    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    EXPECT_FALSE(crash_socket_name(77));

    // Another user's folder, or a link to one of ours, is not ours.
    std::filesystem::remove(folder);
    const auto elsewhere = temp.path() / "elsewhere";
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0700), 0);
    std::filesystem::create_directory_symlink(elsewhere, folder);
    EXPECT_FALSE(crash_socket_name(77));
    std::filesystem::remove(folder);
    if (::geteuid() == 0) {
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(::chown(folder.c_str(), 4321, 4321), 0);
        EXPECT_FALSE(crash_socket_name(77));
    }
}

TEST(SocketName, ARelativeRuntimeFolderIsIgnored) {
    const TempFolder temp;
    const ScopedVariable relative("XDG_RUNTIME_DIR", "relative/run");
    const ScopedVariable tmpdir("TMPDIR", temp.path().string());
    const auto name = crash_socket_name(5);
    ASSERT_TRUE(name) << name.error();
    EXPECT_EQ(name->parent_path().parent_path(), temp.path());
}

}  // namespace
}  // namespace harvel::crash
