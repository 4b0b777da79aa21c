/*
 * Resolves the program, runs it as a child with its output going to a log in a temporary folder,
 * and reads that log once the child has ended.
 */
#include "testing/program_output.h"

#include "testing/child_process.h"
#include "testing/temp_folder.h"

namespace harvel::testing {

std::expected<ProgramOutput, std::string> program_output(std::vector<std::string> arguments,
                                                         std::chrono::milliseconds limit) {
    if (arguments.empty()) return std::unexpected(std::string("no program named"));
    // Only a bare name is looked up; anything with a slash is used as it stands.
    if (arguments[0].find('/') == std::string::npos) {
        const auto path = find_program(arguments[0]);
        if (!path) return std::unexpected(arguments[0] + " is not installed");
        arguments[0] = path->string();
    }
    const TempFolder folder;
    const auto log = folder.path() / "output";
    // Copied because spawn takes the arguments by move, and the timeout message still needs the
    // name.
    const std::string program = arguments[0];
    auto child = ChildProcess::spawn(std::move(arguments), log);
    if (!child) return std::unexpected(child.error());
    const std::optional<int> code = child->wait_for_exit(limit);
    if (!code) return std::unexpected(program + " did not end in time");
    return ProgramOutput{*code, std::filesystem::exists(log) ? read_file(log) : std::string()};
}

}  // namespace harvel::testing
