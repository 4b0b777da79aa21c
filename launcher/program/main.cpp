// harvel-cli: runs the command line of the `harvel` beside it in this
// console and ends with its exit code. It defines no option of its own;
// "--json" only chooses the form of its own error message, and is passed on
// like every other argument.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "launcher/app_program.h"
#include "launcher/launch_error.h"
#include "launcher/run_app.h"

namespace harvel::launcher {
namespace {

[[noreturn]] void cli_launcher_main(int argc, char** argv) {
    const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    const bool json = std::ranges::find(args, "--json") != args.end();
    const auto candidates = launcher_paths(argc > 0 ? argv[0] : nullptr);
    const auto program = find_app_program(candidates);
    if (!program) print_launch_error(json, not_beside_message);
    const auto code = run_app_cli(*program, args);
    if (!code) {
        print_launch_error(json, "can't start " + lossy_utf8(program->native()) + " (" +
                                     system_error_text(code.error()) + ")");
    }
    std::exit(*code);
}

}  // namespace
}  // namespace harvel::launcher

int main(int argc, char** argv) { harvel::launcher::cli_launcher_main(argc, argv); }
