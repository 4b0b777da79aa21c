#include "testing/xvfb_display.h"

#include <chrono>
#include <sstream>
#include <thread>

#include "testing/temp_folder.h"

namespace harvel::testing {

namespace {

// Reached only when the server does not come up.
constexpr auto start_limit = std::chrono::seconds(30);

// -displayfd 1 writes the number alone on a line of standard output.
std::optional<std::string> display_number(const std::filesystem::path& log) {
    std::istringstream lines(read_file(log));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) return line;
    return std::nullopt;
}

}  // namespace

std::optional<XvfbDisplay> XvfbDisplay::start(const std::filesystem::path& log, const std::string& screen) {
    const auto program = find_program("Xvfb");
    if (!program) return std::nullopt;
    auto server = ChildProcess::spawn(
        {program->string(), "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", screen}, log);
    if (!server) return std::nullopt;
    const auto until = std::chrono::steady_clock::now() + start_limit;
    while (std::chrono::steady_clock::now() < until && server->running()) {
        if (std::filesystem::exists(log))
            if (auto number = display_number(log)) return XvfbDisplay(std::move(*server), ":" + *number);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

}  // namespace harvel::testing
