#pragma once
// The one way an outside program is run to its end (yt-dlp's and
// gallery-dl's answers, ffmpeg's probes, 7-Zip, Brennix, the browser
// host's registration): started as a `ChildGroup`, both outputs read as
// they come, under a time limit, a cancel flag and a cap on what it may
// write, the whole group killed at any of them. After the program's end or
// kill the pipes are read for at most `drain_limit`: a grandchild that left
// the group (setsid) and holds a pipe never holds the caller past it.
// The caller's thread waits: never the window's.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace harvel::platform {

inline constexpr std::chrono::seconds drain_limit{2};
// What a run keeps of its standard error: the newest bytes, enough for the
// lines a failure is told by.
inline constexpr std::size_t kept_error_bytes = 1 << 20;

struct RunCommand {
    std::vector<std::string> arguments{};    // the program's path first, run as given (no PATH search)
    std::vector<std::string> environment{};  // the child's whole environment, "NAME=value"
    std::optional<std::filesystem::path> working_folder{};
    // Written with a line feed to the program's standard input, which is
    // then closed; without it, standard input is /dev/null.
    std::optional<std::string> answer{};
    // A session of its own: no terminal to ask on.
    bool own_session = false;
};

struct RunBounds {
    std::chrono::milliseconds limit{-1};  // negative: none
    const std::atomic<bool>* cancel = nullptr;
    std::size_t output_cap = 0;  // bytes of standard output; 0: none
};

struct RunEnd {
    int exit_code = 0;  // 128 + the signal that ended it
    std::string output;
    std::string errors;  // its newest `kept_error_bytes`
};

struct RunFailure {
    enum class Kind { NotStarted, TimedOut, Cancelled, OutputTooLarge, Io };
    Kind kind = Kind::Io;
    std::error_code error;  // NotStarted and Io

    bool operator==(const RunFailure&) const = default;
};

std::expected<RunEnd, RunFailure> run_to_end(const RunCommand& command, const RunBounds& bounds);

// This process's environment, "NAME=value" each.
std::vector<std::string> inherited_environment();

// `path` made absolute against the working folder, as given when that
// fails or it is empty.
std::filesystem::path absolute_or_given(const std::filesystem::path& path);

}  // namespace harvel::platform
