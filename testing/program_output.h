#pragma once
// Runs a program to its end and gives what it printed, for tests that ask
// a real tool (sha256sum, node, gio, a shell) for the answer to compare
// with: its standard output and error together, and its exit code.

#include <chrono>
#include <expected>
#include <string>
#include <vector>

namespace harvel::testing {

struct ProgramOutput {
    int exit_code = 0;
    std::string output;
};

// `arguments[0]` is a path or a name on PATH. The error says why the
// program did not run or did not end within `limit`.
std::expected<ProgramOutput, std::string> program_output(
    std::vector<std::string> arguments, std::chrono::milliseconds limit = std::chrono::seconds(60));

}  // namespace harvel::testing
