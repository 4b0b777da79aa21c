/*
 * Starts the running executable a second time under `unshare` with a gtest filter and judges it by
 * exit code and printed summary. The variable is set around that one child run, so the inner
 * process finds "1" in its environment while the outer one is left without it.
 */
#include "testing/namespace_rerun.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "testing/program_output.h"

namespace harvel::testing {

bool inside_namespace_rerun(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && std::string(value) == "1";
}

bool ip_command(const std::string& words) { return std::system(("ip " + words + " >/dev/null 2>&1").c_str()) == 0; }

bool namespace_keeps_users() { return ::geteuid() == 0; }

NamespaceRun rerun_in_network_namespace(const char* variable, const std::string& filter, std::chrono::seconds limit) {
    // Root needs no user namespace, and one would map only root: a peer
    // that drops to "nobody" could not.
    const std::string flags = namespace_keeps_users() ? "-n" : "-rn";
    if (const auto probe = program_output({"unshare", flags, "true"}); !probe || probe->exit_code != 0)
        return {false, false, "no private network namespace here (unshare " + flags + " fails)"};
    // Resolved before the child starts: read inside it, the link would name `unshare`.
    const auto self = std::filesystem::read_symlink("/proc/self/exe").string();
    ::setenv(variable, "1", 1);
    const auto run = program_output({"unshare", flags, self, "--gtest_filter=" + filter}, limit);
    ::unsetenv(variable);
    if (!run) return {true, false, run.error()};
    // gtest also exits 0 when the test was skipped or the filter matched none, so the summary must
    // count one pass.
    const bool passed = run->exit_code == 0 && run->output.find("[  PASSED  ] 1 test") != std::string::npos;
    return {true, passed, run->output};
}

}  // namespace harvel::testing
