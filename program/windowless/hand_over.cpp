// The console program is looked for beside the running program's real
// path only (never on PATH), as harvel-cli finds its program.

#include "program/windowless/hand_over.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace harvel::program {

void hand_over_to_console(const std::vector<std::string>& arguments) {
    std::error_code error;
    const auto own = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return;
    const auto console = own.parent_path() / console_file_name;
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // environ passes on as it is: the switches read by the roles stay.
    ::execv(console.c_str(), argv.data());
}

}  // namespace harvel::program
