// Where the monitor's socket goes: a folder of this user alone, made when
// missing; a folder found there that could be someone else's is passed
// over with its reason, down to a fresh folder of mkdtemp's.

#include "crash/socket_name.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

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
    const auto place = choose_crash_socket(1234, std::nullopt);
    ASSERT_TRUE(place) << place.error();
    EXPECT_EQ(*place, (SocketPlace{runtime.path() / "harvel" / "qrv-crash-1234.sock", {}}));
    EXPECT_EQ(mode_of(runtime.path() / "harvel"), 0700u);
    EXPECT_EQ(choose_crash_socket(1234, std::nullopt), place);
}

// Another user who makes the folder first (or a link, or a folder others
// may enter) never decides where the socket goes: the data folder's own
// "run" comes next, then a folder of mkdtemp's.
TEST(SocketName, AFolderThatIsNotPrivatelyOursIsPassedOverWithItsReason) {
    const TempFolder temp;
    const TempFolder data;
    const auto runtime = temp.path() / "runtime";
    ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
    const ScopedVariable variable("XDG_RUNTIME_DIR", runtime.string());
    const ScopedVariable tmpdir("TMPDIR", temp.path().string());
    const auto taken = runtime / "harvel";
    const auto elsewhere = temp.path() / "elsewhere";
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0700), 0);

    struct Case {
        std::string what;
        std::function<void(const std::filesystem::path&)> make;
    };
    std::vector<Case> cases{
        {"open to the group", [](const auto& folder) { ::mkdir(folder.c_str(), 0750); }},
        {"open to all",
         [](const auto& folder) {
             ::mkdir(folder.c_str(), 0700);
             ::chmod(folder.c_str(), 01777);
         }},
        {"a link", [&](const auto& folder) { std::filesystem::create_directory_symlink(elsewhere, folder); }},
        {"a file", [](const auto& folder) { testing::write_file(folder, "x"); }},
    };
    if (::geteuid() == 0) {
        cases.push_back({"another user's", [](const auto& folder) {
                             ::mkdir(folder.c_str(), 0700);
                             EXPECT_EQ(::chown(folder.c_str(), 4321, 4321), 0);
                         }});
    }
    const std::string reason = taken.string() + " is not a private folder of this user";
    for (const auto& c : cases) {
        std::filesystem::remove_all(data.path() / "run");
        c.make(taken);
        const auto place = choose_crash_socket(77, data.path());
        ASSERT_TRUE(place) << c.what << ": " << place.error();
        EXPECT_EQ(*place, (SocketPlace{data.path() / "run" / "qrv-crash-77.sock", {reason}})) << c.what;
        EXPECT_EQ(mode_of(data.path() / "run"), 0700u);

        // Without a data folder: a fresh folder of this user alone.
        const auto fresh = choose_crash_socket(77, std::nullopt);
        ASSERT_TRUE(fresh) << c.what;
        EXPECT_EQ(fresh->passed_over, std::vector<std::string>{reason});
        EXPECT_EQ(fresh->socket.parent_path().parent_path(), temp.path());
        EXPECT_TRUE(fresh->socket.parent_path().filename().string().starts_with("harvel-"));
        EXPECT_EQ(mode_of(fresh->socket.parent_path()), 0700u);
        EXPECT_NE(choose_crash_socket(77, std::nullopt)->socket, fresh->socket) << "never a guessable name";
        std::filesystem::remove_all(taken);
    }
}

TEST(SocketName, ARelativeRuntimeFolderIsIgnored) {
    const TempFolder temp;
    const ScopedVariable relative("XDG_RUNTIME_DIR", "relative/run");
    const ScopedVariable tmpdir("TMPDIR", temp.path().string());
    const auto place = choose_crash_socket(5, std::nullopt);
    ASSERT_TRUE(place) << place.error();
    EXPECT_EQ(place->socket.parent_path().parent_path(), temp.path());
    EXPECT_TRUE(place->passed_over.empty());
}

}  // namespace
}  // namespace harvel::crash
