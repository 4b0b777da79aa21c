#pragma once
// What the tool runner's tests share: the fixture tools of testing/tools,
// a small script written into a test's folder, and waiting until processes
// the test started are gone. The test process is the subreaper of what it
// starts, so their ends come back to it as events it can reap.

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include "testing/temp_folder.h"

namespace harvel::tools::test {

inline const std::filesystem::path fixture_tools = HARVEL_FIXTURE_TOOLS;

inline std::filesystem::path fixture(std::string_view name) { return fixture_tools / std::filesystem::path(name); }

inline std::filesystem::path script(const std::filesystem::path& file, std::string_view body) {
    std::filesystem::create_directories(file.parent_path());
    harvel::testing::write_file(file, "#!/bin/sh\n" + std::string(body) + "\n");
    ::chmod(file.c_str(), 0755);
    return file;
}

inline void adopt_orphans() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }

// True once no process of `target` (a process, or a group when negative)
// is left, reaping those that came back to us; false after ten seconds.
inline bool processes_gone(pid_t target) {
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        while (::waitpid(target, &status, WNOHANG) > 0) {
        }
        if (::kill(target, 0) != 0 && errno == ESRCH) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

}  // namespace harvel::tools::test
