#include "tools/proc/tool_arguments.h"

namespace harvel::tools {

std::expected<std::string, ProcError> check_argument(std::string text) {
    // CR, LF and NUL are single bytes that never occur inside a longer UTF-8
    // sequence, so a byte test is the code-point test.
    if (text.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
        return std::unexpected(ProcError{ProcError::BadArgument{}});
    return text;
}

ToolCommand tool_command(const std::filesystem::path& program) {
    ToolCommand command;
    command.arguments.push_back(program.native());
    command.set("PYTHONIOENCODING", "utf-8");
    return command;
}

}  // namespace harvel::tools
