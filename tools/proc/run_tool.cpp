#include "tools/proc/run_tool.h"

#include "platform/programs/run_to_end.h"
#include "tools/proc/tool_child.h"
#include "tools/proc/tool_environment.h"

namespace harvel::tools {

namespace {

ProcError run_failure(const platform::RunFailure& failure, const std::string& tool, std::size_t output_cap) {
    using Kind = platform::RunFailure::Kind;
    switch (failure.kind) {
        case Kind::TimedOut:
        case Kind::Cancelled: return ProcError{ProcError::TimedOut{tool}};
        case Kind::OutputTooLarge: return ProcError{ProcError::TooMuchOutput{tool, output_cap}};
        case Kind::NotStarted:
        case Kind::Io: break;
    }
    return ProcError{ProcError::StartFailed{tool, failure.error.message()}};
}

}  // namespace

std::expected<ToolOutput, ProcError> run_tool(ToolCommand command, std::string tool, std::chrono::milliseconds limit,
                                              std::size_t output_cap, const std::atomic<bool>* cancel) {
    prepare_tool_environment(command);
    const platform::RunCommand run{std::move(command.arguments),
                                   child_environment(command, platform::inherited_environment()),
                                   std::move(command.working_folder)};
    auto ran = platform::run_to_end(run, {.limit = limit, .cancel = cancel, .output_cap = output_cap});
    if (!ran) return std::unexpected(run_failure(ran.error(), tool, output_cap));
    ErrorLines lines;
    ErrorLineSplitter splitter(lines);
    splitter.feed(ran->errors);
    splitter.end();
    const std::lock_guard ring_lock(lines.ring_mutex);
    const std::lock_guard warnings_lock(lines.warnings_mutex);
    if (ran->exit_code != 0)
        return std::unexpected(ProcError{ProcError::Failed{std::move(tool), failure_message(lines.ring, lines.warnings)}});
    return ToolOutput{std::move(ran->output), std::move(lines.warnings)};
}

std::expected<std::string, ProcError> run_tool_stdout(ToolCommand command, std::string tool,
                                                      std::chrono::milliseconds limit) {
    auto output = run_tool(std::move(command), std::move(tool), limit);
    if (!output) return std::unexpected(output.error());
    return std::move(output->stdout_bytes);
}

}  // namespace harvel::tools
