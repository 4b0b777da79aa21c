#include "tools/proc/run_tool.h"

#include <unistd.h>

#include <cerrno>
#include <future>
#include <thread>

#include "tools/proc/tool_child.h"

namespace harvel::tools {

std::string drain_pipe(int fd) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

std::expected<ToolOutput, ProcError> run_tool(ToolCommand command, std::string tool, std::chrono::milliseconds limit) {
    auto child = spawn_tool(std::move(command), std::move(tool));
    if (!child) return std::unexpected(child.error());
    std::packaged_task<std::string(int)> drain(drain_pipe);
    std::future<std::string> output = drain.get_future();
    std::thread(std::move(drain), child->take_output()).detach();

    const auto code = child->wait_for_exit(limit);
    if (!code) {
        // The drain ends by itself once the killed group's pipe closes.
        child->kill();
        child->wait_for_exit(std::chrono::milliseconds(-1));
        return std::unexpected(ProcError{ProcError::TimedOut{child->tool()}});
    }
    // A helper the tool left behind may hold the pipe open; it ends with the
    // group, and the output is whole without it.
    if (output.wait_for(error_reader_wait) != std::future_status::ready) child->kill();
    std::string bytes = output.get();
    if (*code != 0) return std::unexpected(child->collect_error_lines());
    child->wait_stderr();
    return ToolOutput{std::move(bytes), child->warnings()};
}

std::expected<std::string, ProcError> run_tool_stdout(ToolCommand command, std::string tool,
                                                      std::chrono::milliseconds limit) {
    auto output = run_tool(std::move(command), std::move(tool), limit);
    if (!output) return std::unexpected(output.error());
    return std::move(output->stdout_bytes);
}

}  // namespace harvel::tools
