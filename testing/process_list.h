#pragma once
// The processes running now, as /proc shows them: for tests that look for
// a child by what its command line holds, or check what it was given.

#include <sys/types.h>

#include <string>
#include <vector>

namespace harvel::testing {

struct SeenProcess {
    pid_t pid = 0;
    std::string command_line;  // its arguments, each ended by a NUL

    std::vector<std::string> arguments() const;
};

// Every process now. One that ends while it is read is left out (a read
// of a gone process fails, where a stream would throw).
std::vector<SeenProcess> processes_now();

// A file of /proc/PID read whole ("environ", say), empty once it has ended.
std::string process_file(pid_t pid, const char* name);

}  // namespace harvel::testing
