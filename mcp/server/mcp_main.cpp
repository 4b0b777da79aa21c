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
#include <optional>

#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "ipc/data_dir.h"
#include "mcp/server/server_info.h"
#include "mcp/server/session.h"

namespace harvel::mcp {
namespace {

// Threads for the channel's blocking exchanges; more calls wait for one.
constexpr std::size_t blocking_threads = 4;
constexpr int failed_exit = 1;
constexpr int refused_exit = 2;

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
            STDIN_FILENO, [&io, &session](CutLine line) {
                asio::post(io, [&session, line = std::move(line)]() mutable {
                    if (line) {
                        session.on_line(std::move(*line));
                    } else {
                        session.on_too_long_line();
                    }
                });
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

// What the command line asks: the help or version line, a refusal, or the
// server, on the data folder given with `--data`.
struct Line {
    enum class Ask { Serve, Show, Refuse };
    Ask ask = Ask::Serve;
    std::string text;
    std::optional<std::string> data;
};

Line refusal(std::string_view message) {
    return {Line::Ask::Refuse,
            "harvel-mcp: " + std::string(message) + "\n\n" + i18n::tr("Usage: harvel-mcp [--data DIR]") + "\n" +
                i18n::tr("For more information, try '--help'.") + "\n",
            std::nullopt};
}

Line read_line(std::span<const std::string> arguments) {
    Line line;
    constexpr std::string_view data_joined = "--data=";
    for (std::size_t at = 1; at < arguments.size(); ++at) {
        const std::string& argument = arguments[at];
        if (argument == "-h" || argument == "--help") return {Line::Ask::Show, help_line(), std::nullopt};
        if (argument == "-V" || argument == "--version") return {Line::Ask::Show, version_line(), std::nullopt};
        if (argument == "--data") {
            if (at + 1 >= arguments.size()) {
                return refusal(i18n::tr("a value is required for '--data DIR' but none was supplied"));
            }
            line.data = arguments[++at];
        } else if (argument.starts_with(data_joined)) {
            line.data = argument.substr(data_joined.size());
        } else {
            return refusal(i18n::format_named(i18n::tr("unknown argument '{argument}'"), {{"argument", argument}}));
        }
    }
    if (line.data && line.data->empty()) return refusal(i18n::tr("an empty path names no data folder"));
    return line;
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
    const Line line = read_line(arguments);
    if (line.ask == Line::Ask::Show) {
        write_stream(stdout, line.text);
        return 0;
    }
    if (line.ask == Line::Ask::Refuse) {
        write_stream(stderr, line.text);
        return refused_exit;
    }
    if (line.data) ipc::set_data_dir(ipc::make_absolute(*line.data));
    // A closed standard output is a failed write, not a signal that ends
    // the program without a word.
    ::signal(SIGPIPE, SIG_IGN);
    return serve(*io, *blocking, std::move(sender));
}

}  // namespace harvel::mcp
