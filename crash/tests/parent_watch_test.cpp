// The monitor's watch on its parent: a running process is alive, one that
// has ended (or is gone before the watch opens) is not; a kill reaches the
// watched process and none other.

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "crash/parent_watch.h"

namespace harvel::crash {
namespace {

TEST(ParentWatch, AnEndedProcessIsNotAlive) {
    int hold[2];
    ASSERT_EQ(::pipe(hold), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(hold[1]);
        char byte;
        [[maybe_unused]] auto got = ::read(hold[0], &byte, 1);
        ::_exit(0);
    }
    ::close(hold[0]);
    const ProcessWatch watch(child);
    EXPECT_TRUE(watch.alive());
    ::close(hold[1]);
    ::waitpid(child, nullptr, 0);
    EXPECT_FALSE(watch.alive());
    // Gone before the watch opened: gone.
    EXPECT_FALSE(ProcessWatch(child).alive());
}

TEST(ParentWatch, KillEndsTheWatchedProcessOnly) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    const ProcessWatch watch(child);
    ASSERT_TRUE(watch.alive());
    EXPECT_TRUE(watch.kill(std::chrono::milliseconds(10'000)));
    EXPECT_FALSE(watch.alive());
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // Once it is gone (and reaped), its id is never signalled again.
    EXPECT_TRUE(watch.kill());
    EXPECT_FALSE(ProcessWatch(child).kill());
}

}  // namespace
}  // namespace harvel::crash
