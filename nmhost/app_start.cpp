// posix_spawn keeps the start to one system call road with no code run
// between fork and exec; every descriptor of ours is close-on-exec, so the
// program inherits only the three it is given.

#include "nmhost/app_start.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

#include "i18n/text_pieces.h"
#include "platform/programs/spawn_setup.h"

extern char** environ;

namespace harvel::nmhost {

namespace {

constexpr std::string_view app_path_file = "app-path";
constexpr std::string_view program_name = "harvel";

bool trusted_file(const std::filesystem::path& file) {
    struct stat about {};
    if (::stat(file.c_str(), &about) != 0 || !S_ISREG(about.st_mode)) return false;
    const bool owner_trusted = about.st_uid == ::getuid() || about.st_uid == 0;
    return owner_trusted && (about.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::optional<std::filesystem::path> named_program(const std::filesystem::path& host_folder) {
    const std::filesystem::path file = host_folder / app_path_file;
    if (!trusted_file(file)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof()) return std::nullopt;
    const std::string_view named = i18n::trim_unicode_space(text);
    if (named.empty() || !i18n::is_utf8(named)) return std::nullopt;
    return std::filesystem::path(std::string(named));
}

}  // namespace

std::filesystem::path program_to_start(const std::filesystem::path& host_folder) {
    if (auto named = named_program(host_folder)) return *named;
    return host_folder / program_name;
}

std::expected<pid_t, std::string> start_detached(const std::filesystem::path& program) {
    platform::SpawnSetup setup;
    for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        posix_spawn_file_actions_addopen(&setup.actions, stream, "/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY,
                                         0);
    }
    // Signals the browser had the host ignore or block reach harvel at
    // their defaults; its own session outlives the browser's group.
    platform::reset_child_signals(setup.attributes, POSIX_SPAWN_SETSID);
    const std::string path = program.string();
    std::array<char*, 2> arguments{const_cast<char*>(path.c_str()), nullptr};
    pid_t child = -1;
    if (const int failed = ::posix_spawn(&child, path.c_str(), &setup.actions, &setup.attributes, arguments.data(), environ);
        failed != 0) {
        return std::unexpected("cannot start " + path + ": " + std::strerror(failed));
    }
    return child;
}

ChildState child_state(pid_t child) {
    int status = 0;
    const pid_t seen = ::waitpid(child, &status, WNOHANG);
    if (seen == 0) return ChildState::Running;
    if (seen == child) return ChildState::Ended;
    return ChildState::Unknown;
}

}  // namespace harvel::nmhost
