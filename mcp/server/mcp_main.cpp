// One protocol thread (this one) runs the io_context; the stdin reader and
// the blocking pool only post to it. The runtime is made before the
// arguments are looked at, as the version line's callers have always seen.

#include "mcp/server/mcp_main.h"

#include <signal.h>
#include <unistd.h>

#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <cstdio>
#include <exception>

#include "mcp/server/server_info.h"
#include "mcp/server/session.h"

namespace harvel::mcp {
namespace {

// Threads for the channel's blocking exchanges; more calls wait for one.
constexpr std::size_t blocking_threads = 4;
constexpr int failed_exit = 1;

void write_stream(std::FILE* stream, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

int serve(asio::io_context& io, BlockingPool& blocking, RequestSender sender) {
    LineWriter writer(STDOUT_FILENO);
    McpSession session(io, blocking, writer, mcp_tool_router(), std::move(sender));
    std::optional<std::string> reader_failure;
    {
        StdinReader reader(
            STDIN_FILENO, [&io, &session](std::string line) {
                asio::post(io, [&session, line = std::move(line)]() mutable { session.on_line(std::move(line)); });
            },
            [&io, &session] { asio::post(io, [&session] { session.on_end_of_input(); }); });
        if (!reader.started()) {
            reader_failure = "the input reader could not start";
        } else {
            auto work = asio::make_work_guard(io);
            io.run();
        }
    }
    blocking.stop();
    const std::optional<std::string>& failure = reader_failure ? reader_failure : session.failure();
    if (!failure) return 0;
    write_stream(stderr, "Error: " + *failure + "\n");
    return failed_exit;
}

}  // namespace

int mcp_main(std::span<const std::string> arguments, RequestSender sender) {
    std::optional<asio::io_context> io;
    std::optional<BlockingPool> blocking;
    try {
        io.emplace(1);
        blocking.emplace(blocking_threads);
    } catch (const std::exception& error) {
        write_stream(stderr, std::string("Failed building the Runtime: ") + error.what() + "\n");
        return failed_exit;
    }
    if (arguments.size() > 1) {
        const std::string& first = arguments[1];
        write_stream(stdout, first == "-V" || first == "--version" ? version_line() : help_line());
        return 0;
    }
    // A closed standard output is a failed write, not a signal that ends
    // the program without a word.
    ::signal(SIGPIPE, SIG_IGN);
    return serve(*io, *blocking, std::move(sender));
}

}  // namespace harvel::mcp
