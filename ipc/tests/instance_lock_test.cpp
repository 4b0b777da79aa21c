// The single-instance lock across real processes.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <optional>
#include <thread>

#include "ipc/instance_lock.h"
#include "testing/child_process.h"
#include "testing/temp_folder.h"

namespace harvel::ipc {
namespace {

namespace fs = std::filesystem;
using testing::ChildProcess;
using testing::TempFolder;

// What a lock holder said about the lock, once it has said it.
std::string verdict_of(const fs::path& log) {
    for (int tries = 0; tries < 1000; ++tries) {
        const std::string said = testing::read_file(log);
        if (said.find("locked") != std::string::npos) return said;
        if (said.find("busy") != std::string::npos) return said;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "silent";
}

ChildProcess start_holder(const fs::path& folder, const fs::path& log, bool with_child) {
    std::vector<std::string> arguments = {HARVEL_LOCK_HOLDER, folder.string()};
    if (with_child) arguments.insert(arguments.end(), {"sleep", "600"});
    auto holder = ChildProcess::spawn(arguments, log);
    EXPECT_TRUE(holder) << holder.error();
    return std::move(*holder);
}

TEST(InstanceLock, IsHeldByOneProcessAtATime) {
    TempFolder folder;
    const fs::path data = folder.path() / "data";
    constexpr int racers = 4;
    std::vector<ChildProcess> holders;
    for (int i = 0; i < racers; ++i) {
        holders.push_back(start_holder(data, folder.path() / ("holder" + std::to_string(i)), true));
    }
    std::optional<int> winner;
    for (int i = 0; i < racers; ++i) {
        const std::string said = verdict_of(folder.path() / ("holder" + std::to_string(i)));
        if (said.find("locked") == std::string::npos) {
            EXPECT_NE(said.find("busy"), std::string::npos) << said;
            continue;
        }
        EXPECT_FALSE(winner) << "two processes hold the lock";
        winner = i;
    }
    ASSERT_TRUE(winner);

    // The holder's child does not inherit the lock: once the holder is
    // killed, the next start takes it while the child still runs.
    const std::string said = testing::read_file(folder.path() / ("holder" + std::to_string(*winner)));
    const pid_t child = std::stoi(said.substr(said.find("child ") + 6));
    holders[*winner].kill();
    EXPECT_EQ(::kill(child, 0), 0) << "the child ended with its parent";
    ChildProcess next = start_holder(data, folder.path() / "next", false);
    EXPECT_NE(verdict_of(folder.path() / "next").find("locked"), std::string::npos);
    ::kill(child, SIGKILL);

    struct stat info {};
    ASSERT_EQ(::stat((data / "instance.lock").c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(::stat(data.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(InstanceLock, IsRefusedToASecondOpenInTheSameProcess) {
    TempFolder folder;
    auto first = std::make_optional(acquire_instance_lock_in(folder.path()));
    ASSERT_TRUE(*first);
    auto second = acquire_instance_lock_in(folder.path());
    ASSERT_FALSE(second);
    EXPECT_TRUE(second.error().held());
    first.reset();
    EXPECT_TRUE(acquire_instance_lock_in(folder.path()));
}

// A lock file that can't be opened is no other instance's: the caller
// must be told why, not that the folder is in use.
TEST(InstanceLock, AnUnopenableLockFileIsNoHeldLock) {
    TempFolder folder;
    std::filesystem::create_directory(folder.path() / "instance.lock");
    auto lock = acquire_instance_lock_in(folder.path());
    ASSERT_FALSE(lock);
    EXPECT_FALSE(lock.error().held());
    EXPECT_EQ(lock.error().error, std::errc::is_a_directory);
}

}  // namespace
}  // namespace harvel::ipc
