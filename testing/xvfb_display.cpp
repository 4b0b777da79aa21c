#include "testing/xvfb_display.h"

#include <chrono>
#include <sstream>
#include <thread>

#include "testing/temp_folder.h"

namespace harvel::testing {

namespace {

// Reached only when the server does not come up: it takes well under a
// second on an idle machine, a few on a loaded one.
constexpr auto start_limit = std::chrono::seconds(60);

// -displayfd 1 writes the number alone on a line of standard output.
std::optional<std::string> display_number(const std::filesystem::path& log) {
    std::istringstream lines(read_file(log));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) return line;
    return std::nullopt;
}

}  // namespace

std::expected<XvfbDisplay, DisplayFailure> XvfbDisplay::start(const std::filesystem::path& log,
                                                               const std::string& screen) {
    const auto program = find_program("Xvfb");
    if (!program) return std::unexpected(DisplayFailure{true, "Xvfb is not installed (scripts/setup installs it)"});
    auto server = ChildProcess::spawn(
        {program->string(), "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", screen}, log);
    if (!server) return std::unexpected(DisplayFailure{false, "Xvfb could not be started: " + server.error()});
    const auto until = std::chrono::steady_clock::now() + start_limit;
    while (std::chrono::steady_clock::now() < until && server->running()) {
        if (std::filesystem::exists(log))
            if (auto number = display_number(log)) return XvfbDisplay(std::move(*server), ":" + *number);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::string why = server->running()
                                ? "Xvfb did not tell its display within " + std::to_string(start_limit.count()) + " s"
                                : "Xvfb ended before it told its display";
    return std::unexpected(DisplayFailure{false, why + "; its output: " + read_file(log)});
}

}  // namespace harvel::testing
