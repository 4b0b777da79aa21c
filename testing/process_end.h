#pragma once
// Waiting for processes a test started to end, however deep they were
// started: the test process becomes the subreaper of what it starts, so
// orphans come back to it, and their end is something it can reap.

#include <sys/types.h>

#include <string>

namespace harvel::testing {

// Makes this process the subreaper of its descendants.
void adopt_orphans();

// True once no process of `target` (a process, or a group when negative)
// is left, reaping those that came back to us; false after ten seconds.
bool processes_gone(pid_t target);

// One line read from a pipe, its line feed removed.
std::string read_line(int fd);

}  // namespace harvel::testing
