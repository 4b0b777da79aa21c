/*
 * Starts a program from an argument vector and reports either its exit code or a message saying
 * why there is none. Both entry points go through one spawn step, which builds the argument array,
 * puts standard input on /dev/null, resets the signals and picks the spawn call for the lookup.
 * run_program then blocks until that child ends and reaps it, while start_program returns as soon
 * as the spawn succeeded and drops the process number.
 */
#include "platform/programs/child_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "platform/programs/child_group.h"
#include "platform/programs/program_search.h"
#include "platform/programs/spawn_setup.h"

extern char** environ;

namespace harvel::platform {

namespace {

std::string errno_message(int code) { return std::error_code(code, std::system_category()).message(); }

// Starts the child with standard input on /dev/null and, when `output` is
// a descriptor, standard output on it.
std::expected<pid_t, std::string> start_child(const std::vector<std::string>& arguments, ProgramLookup lookup,
                                              int output, char* const* environment = environ) {
    if (arguments.empty() || arguments.front().empty()) return std::unexpected(std::string("no program named"));
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    // The pointers borrow the strings of `arguments`, which outlives the spawn; posix_spawn takes
    // char* but does not write through them.
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    SpawnSetup setup;
    int r = posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // A negative `output` leaves the child on our own standard output.
    if (r == 0 && output >= 0) r = posix_spawn_file_actions_adddup2(&setup.actions, output, STDOUT_FILENO);
    if (r == 0) r = reset_child_signals(setup.attributes);
    if (r != 0) return std::unexpected(errno_message(r));

    pid_t child = -1;
    switch (lookup) {
        case ProgramLookup::on_path:
            r = posix_spawnp(&child, argv[0], &setup.actions, &setup.attributes, argv.data(), environment);
            break;
        case ProgramLookup::exact:
            r = posix_spawn(&child, argv[0], &setup.actions, &setup.attributes, argv.data(), environment);
            break;
        case ProgramLookup::own_copy:
            // /proc/self is resolved in the child before its exec, when it still runs this
            // program's image.
            r = posix_spawn(&child, "/proc/self/exe", &setup.actions, &setup.attributes, argv.data(), environment);
            break;
    }
    // posix_spawn returns its error number instead of setting errno, so the message is made from
    // `r`.
    if (r != 0) return std::unexpected(arguments.front() + ": " + errno_message(r));
    return child;
}

std::expected<int, std::string> wait_for_child(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        // A signal handler can interrupt the wait while the child still runs; giving up then would
        // leave it unreaped.
        if (errno != EINTR) return std::unexpected(errno_message(errno));
    }
    return exit_code_of(status);
}

}  // namespace

std::expected<int, std::string> run_program(const std::vector<std::string>& arguments, ProgramLookup lookup) {
    const auto child = start_child(arguments, lookup, -1);
    if (!child) return std::unexpected(child.error());
    return wait_for_child(*child);
}

std::expected<void, std::string> start_program(const std::vector<std::string>& arguments, ProgramLookup lookup,
                                               const std::vector<std::string>& environment) {
    std::vector<char*> entries;
    entries.reserve(environment.size() + 1);
    for (const std::string& entry : environment) entries.push_back(const_cast<char*>(entry.c_str()));
    entries.push_back(nullptr);
    const auto child = start_child(arguments, lookup, -1, entries.data());
    if (!child) return std::unexpected(child.error());
    return {};
}

std::optional<std::filesystem::path> program_on_path(std::string_view name) {
    // Joined to a folder, "../x" would climb out of it and "/x" would replace it, so a name with a
    // slash finds nothing.
    if (name.find('/') != std::string_view::npos) return std::nullopt;
    return first_program_in_folders(name, path_folders());
}

}  // namespace harvel::platform
