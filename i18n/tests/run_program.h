#pragma once
// Runs a program to its end under an environment of only the given
// variables, for the tests that need a process of their own (what the
// environment says is read once per process) or the real build step.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/temp_folder.h"

namespace harvel::i18n::test {

struct ProgramRun {
    std::optional<int> exit_code;
    std::string output;  // standard output and error together
};

inline ProgramRun run_program(const std::vector<std::string>& environment,
                              const std::vector<std::string>& command) {
    constexpr auto run_limit = std::chrono::seconds(60);
    const testing::TempFolder folder;
    const std::filesystem::path log = folder.path() / "output.log";
    std::vector<std::string> arguments{"/usr/bin/env", "-i"};
    arguments.insert(arguments.end(), environment.begin(), environment.end());
    arguments.insert(arguments.end(), command.begin(), command.end());
    auto child = testing::ChildProcess::spawn(std::move(arguments), log);
    if (!child) return {std::nullopt, child.error()};
    ProgramRun run{child->wait_for_exit(run_limit), {}};
    run.output = testing::read_file(log);
    return run;
}

}  // namespace harvel::i18n::test
