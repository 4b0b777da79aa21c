#pragma once
// An outside extractor run to its end in a group of its own: both of its
// outputs read as they come, so it never stalls on a full pipe, and the
// whole group killed once the cancel flag is seen set, so a hung run
// never blocks the extraction queue.

#include <atomic>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "extract/lib/records.h"

namespace harvel::extract {

struct ProgramRun {
    std::vector<std::string> arguments;  // the program's path first
    std::vector<std::string> environment;
    std::optional<std::filesystem::path> folder;
    // Written with a line feed to the program's standard input, which is
    // then closed; without it, standard input is /dev/null. The program
    // runs in a session of its own, so it has no terminal to ask on.
    std::optional<std::string> answer;
    const std::atomic<bool>* cancel = nullptr;
};

struct ProgramEnd {
    int exit_code = 0;
    std::string output;
    std::string errors;
};

// `Cancelled` once the flag was seen set (read every 100 ms), `Io` when
// the program could not be started or watched.
std::expected<ProgramEnd, ExtractError> run_to_end(ProgramRun run);

// This process's environment, "NAME=value" each.
std::vector<std::string> inherited_environment();

std::filesystem::path absolute_or_given(const std::filesystem::path& path);

}  // namespace harvel::extract
