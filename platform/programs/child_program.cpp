#include "platform/programs/child_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "platform/programs/spawn_setup.h"

extern char** environ;

namespace harvel::platform {

namespace {

std::string errno_message(int code) { return std::error_code(code, std::system_category()).message(); }


int exit_code(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

std::expected<int, std::string> run_program(const std::vector<std::string>& arguments, ProgramLookup lookup) {
    if (arguments.empty() || arguments.front().empty()) return std::unexpected(std::string("no program named"));
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    SpawnSetup setup;
    int r = posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (r == 0) r = reset_child_signals(setup.attributes);
    if (r != 0) return std::unexpected(errno_message(r));

    pid_t child = -1;
    r = lookup == ProgramLookup::on_path
            ? posix_spawnp(&child, argv[0], &setup.actions, &setup.attributes, argv.data(), environ)
            : posix_spawn(&child, argv[0], &setup.actions, &setup.attributes, argv.data(), environ);
    if (r != 0) return std::unexpected(arguments.front() + ": " + errno_message(r));

    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return std::unexpected(errno_message(errno));
    }
    return exit_code(status);
}

std::optional<std::filesystem::path> program_on_path(std::string_view name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr || name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
    std::string_view folders(path);
    while (!folders.empty()) {
        const auto colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
        if (folder.empty()) continue;
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        std::error_code error;
        if (::access(candidate.c_str(), X_OK) == 0 && std::filesystem::is_regular_file(candidate, error)) return candidate;
    }
    return std::nullopt;
}

}  // namespace harvel::platform
