// The monitor's watch on its parent: a running process is alive, one that
// has ended (or is gone before the watch opens) is not.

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

}  // namespace
}  // namespace harvel::crash
