#pragma once
// What the arguments of `harvel` (after the program path) ask for before
// anything else runs: the help, the version, a refusal of the line, or a
// run. Deciding touches no file, so `--help`, `--version` and a mistyped
// option leave the data folder as it was (none is made).

#include <span>
#include <string>

namespace harvel::app::headless {

struct LineVerdict {
    enum class Ask { Run, Show, Refuse };

    Ask ask = Ask::Run;
    std::string text;  // for Show (standard output) and Refuse (standard error)
    int code = 0;      // the exit code of Show (0) and Refuse (2)
};

// The window-less mode's line: `--headless` and its options only; any other
// argument is refused with the usage.
LineVerdict read_headless_line(std::span<const std::string> arguments);

// A windowed start's line (`--data` already taken out): the start-up
// switches are read as the running instance reads them; an unknown option
// is refused with the usage, and a line of which nothing was recognised
// ("harvel URL") is refused with a hint to `-d`.
LineVerdict read_windowed_line(std::span<const std::string> arguments);

// `harvel --help`.
std::string program_help();

}  // namespace harvel::app::headless
