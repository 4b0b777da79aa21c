#pragma once
// Starting another program for the desktop: an argument vector through
// posix_spawn, never a shell line, standard input on /dev/null, signals at
// their defaults. The caller's thread waits for and reaps the child, so
// call these from a thread of their own, never the window's. What it
// starts (the opened file's program) is left running, which is why these
// are not the runner of outside programs (run_to_end.h), whose group ends
// with the run.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::platform {

enum class ProgramLookup {
    on_path,  // arguments[0] is a name looked up on PATH
    exact,    // arguments[0] is the program's own path
    own_copy, // this very program (/proc/self/exe, so an update that replaced
              // the file starts nothing else); arguments[0] is only its name
};

// The child's exit code (128 + the signal that ended it), or why it could
// not be started.
std::expected<int, std::string> run_program(const std::vector<std::string>& arguments, ProgramLookup lookup);

// Starts the child with `environment` ("NAME=value" entries) and leaves it
// running, never waited for: for a program that takes over from this one
// (a restarted copy), which ends soon after.
std::expected<void, std::string> start_program(const std::vector<std::string>& arguments, ProgramLookup lookup,
                                               const std::vector<std::string>& environment);

// The program's path in PATH's absolute folders (program_search.h); nothing
// when none holds an executable file of that name.
std::optional<std::filesystem::path> program_on_path(std::string_view name);

}  // namespace harvel::platform
