// Claiming a destination: the next free name when a part file appears under
// the chosen one, and the part file's lock, which keeps a second process
// from taking over a destination another process is downloading to.

#include "engine/tasks/destination_setup.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "engine/naming/destination_claim.h"
#include "engine/state/sidecar_paths.h"
#include "testing/temp_folder.h"

extern char** environ;

namespace harvel::engine {
namespace {

using harvel::testing::read_file;
using harvel::testing::TempFolder;
using harvel::testing::write_file;

TEST(ClaimAndCreate, APartFileMadeMeanwhileMovesToTheNextName) {
    struct Case {
        unsigned collisions;
        std::optional<std::string> name;  // none: the I/O error
    };
    const Case cases[] = {{0, "f.bin"}, {1, "f (1).bin"}, {100, "f (100).bin"}, {101, {}}};
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.collisions);
        const auto into = folder.path() / std::to_string(c.collisions);
        std::filesystem::create_directory(into);
        unsigned made = 0;
        // Another program makes the part file just before we do.
        const CreatePart create = [&](const std::filesystem::path& part) {
            if (made < c.collisions) {
                write_file(part, "");
                ++made;
            }
            return create_locked_part(part);
        };
        auto claimed = claim_and_create(into, "f.bin", false, create);
        if (!c.name) {
            ASSERT_FALSE(claimed.has_value());
            const auto* disk = claimed.error().get<DownloadError::Disk>();
            ASSERT_NE(disk, nullptr) << claimed.error().diagnostic();
            EXPECT_EQ(disk->error->code, std::errc::file_exists);
            EXPECT_FALSE(is_destination_claimed(into / "f (100).bin"));
            continue;
        }
        ASSERT_TRUE(claimed.has_value()) << claimed.error().text();
        EXPECT_EQ(claimed->destination, into / *c.name);
        EXPECT_EQ(claimed->part, part_path(into / *c.name));
        EXPECT_TRUE(is_destination_claimed(claimed->destination));
        auto again = PartFile::open(claimed->part, PartFile::Open::Existing, PartFile::Lock::Exclusive);
        ASSERT_FALSE(again.has_value());
        EXPECT_TRUE(is_held_elsewhere(again.error()));
    }
}

constexpr const char* held_variable = "HARVEL_TEST_HELD_DESTINATION";
constexpr std::string_view first_bytes = "the first claimant's bytes";

// Run only as the child of the test below: claims the destination named in
// the environment, writes into its part file, says so, and holds it until
// its standard input closes.
TEST(DestinationHolder, DISABLED_HoldsADestinationForTheParentProcess) {
    const char* destination = std::getenv(held_variable);
    if (destination == nullptr) GTEST_SKIP();
    auto claimed = claim_exact(destination);
    ASSERT_TRUE(claimed.has_value()) << claimed.error().text();
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(first_bytes.data()),
                          first_bytes.size());
    ASSERT_TRUE(claimed->file->write_all_at(0, bytes));
    std::cout << "\nheld\n" << std::flush;
    char ignored;
    while (::read(STDIN_FILENO, &ignored, 1) > 0) {
    }
}

// The holder test above in a process of its own, its input and output on
// pipes.
class Holder {
public:
    explicit Holder(const std::filesystem::path& destination) {
        int input[2];
        int output[2];
        EXPECT_EQ(::pipe2(input, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(output, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);

        const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
        std::vector<std::string> arguments{
            program, "--gtest_filter=DestinationHolder.DISABLED_HoldsADestinationForTheParentProcess",
            "--gtest_also_run_disabled_tests"};
        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
        environment.push_back(std::string(held_variable) + "=" + destination.string());
        std::vector<char*> argv;
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);
        spawned_ = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(),
                                 envp.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        to_child_ = input[1];
        from_child_ = output[0];
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    ~Holder() {
        let_go();
        if (from_child_ >= 0) ::close(from_child_);
    }

    // Until the child says it holds the destination; false when it ended
    // before that.
    bool wait_until_held() {
        while (output_.find("\nheld\n") == std::string::npos) {
            if (!read_some()) return false;
        }
        return true;
    }

    // Closes the child's input and waits for it; its exit status.
    int let_go() {
        if (to_child_ >= 0) {
            ::close(to_child_);
            to_child_ = -1;
        }
        while (read_some()) {
        }
        if (!spawned_ || pid_ <= 0) return -1;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    bool spawned() const { return spawned_; }
    const std::string& output() const { return output_; }

private:
    bool read_some() {
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(from_child_, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            output_.append(buffer, static_cast<std::size_t>(got));
            return true;
        }
    }

    pid_t pid_ = -1;
    bool spawned_ = false;
    int to_child_ = -1;
    int from_child_ = -1;
    std::string output_;
};

TEST(DestinationAcrossProcesses, TheSecondClaimantIsRefusedAndTheFirstKeepsItsBytes) {
    TempFolder folder;
    const auto destination = folder.path() / "shared.bin";
    Holder holder(destination);
    ASSERT_TRUE(holder.spawned());
    ASSERT_TRUE(holder.wait_until_held()) << holder.output();

    // The other process's claim is not in this process's set: only the
    // part file's lock tells.
    EXPECT_FALSE(is_destination_claimed(destination));
    auto second = claim_exact(destination);
    ASSERT_FALSE(second.has_value());
    EXPECT_TRUE(second.error().is<DownloadError::AlreadyDownloading>());
    EXPECT_EQ(second.error().text(), "already being downloaded: " + destination.string());
    EXPECT_EQ(read_file(part_path(destination)), first_bytes);
    EXPECT_FALSE(is_destination_claimed(destination));

    // A name that may change goes beside it.
    auto beside = claim_and_create(folder.path(), "shared.bin", false);
    ASSERT_TRUE(beside.has_value()) << beside.error().text();
    EXPECT_EQ(beside->destination, folder.path() / "shared (1).bin");

    EXPECT_EQ(holder.let_go(), 0) << holder.output();
    EXPECT_EQ(read_file(part_path(destination)), first_bytes);
    // Once the first claimant is gone, the destination is free again.
    auto after = claim_exact(destination);
    ASSERT_TRUE(after.has_value()) << after.error().text();
    EXPECT_EQ(std::filesystem::file_size(part_path(destination)), 0u);
}

}  // namespace
}  // namespace harvel::engine
