#pragma once
// Why a run of an outside tool failed, with the text logs, the console and
// the windows show for it.

#include <cstddef>
#include <filesystem>
#include <string>
#include <variant>

#include "engine/net/route_error.h"

namespace harvel::tools {

struct ProcError {
    struct BadArgument {};  // an argument from outside holds CR, LF or NUL
    struct StartFailed {    // the program did not start, or waiting on it failed
        std::string tool;
        std::string error;  // the system's text
    };
    struct TimedOut {
        std::string tool;
    };
    struct Failed {
        std::string tool;
        std::string message;  // from the tool's own error lines
    };
    struct Route {
        engine::RouteError error;
    };
    struct PathTooLong {
        std::filesystem::path path;
    };
    struct TooMuchOutput {  // its answer passed the run's cap and it was stopped
        std::string tool;
        std::size_t cap = 0;
    };

    std::variant<BadArgument, StartFailed, TimedOut, Failed, Route, PathTooLong, TooMuchOutput> what;

    // "an argument contains a line break or NUL", "could not start {tool}:
    // {error}", "{tool} took too long and was stopped", "{tool} failed:
    // {message}", the route error's own text, "the path is too long for
    // this system with the files saved beside it: {path}", "{tool} wrote
    // more than {size} MiB as its answer and was stopped"; each through the
    // catalogue.
    std::string text() const;
};

}  // namespace harvel::tools
