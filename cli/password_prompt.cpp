// The quiet terminal: echo off while the line is read, and handlers on the
// stop signals that put the echo back before the signal ends the process.

#include "cli/password_prompt.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <vector>

#include "cli/stop_signals.h"

namespace harvel::cli {
namespace {

// Longer lines are cut: no password is that long, and the read must end.
constexpr std::size_t longest_password = 4096;

// What a signal handler needs to put the terminal back; set before the
// handlers are in place.
int prompt_terminal = -1;
termios echoing{};

void restore_and_stop(int signal_number) {
    tcsetattr(prompt_terminal, TCSANOW, &echoing);
    const ssize_t written = write(prompt_terminal, "\n", 1);
    (void)written;
    signal(signal_number, SIG_DFL);
    raise(signal_number);
}

class QuietTerminal {
public:
    explicit QuietTerminal(int terminal) {
        prompt_terminal = terminal;
        tcgetattr(terminal, &echoing);
        struct sigaction restoring {};
        restoring.sa_handler = restore_and_stop;
        sigemptyset(&restoring.sa_mask);
        for (const int signal_number : stop_signals()) {
            struct sigaction old {};
            sigaction(signal_number, &restoring, &old);
            saved_.push_back({signal_number, old});
        }
        termios quiet = echoing;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ICANON | ECHONL;
        tcsetattr(terminal, TCSAFLUSH, &quiet);
    }
    QuietTerminal(const QuietTerminal&) = delete;
    QuietTerminal& operator=(const QuietTerminal&) = delete;
    ~QuietTerminal() {
        tcsetattr(prompt_terminal, TCSAFLUSH, &echoing);
        for (const auto& [signal_number, old] : saved_) sigaction(signal_number, &old, nullptr);
    }

private:
    struct Saved {
        int signal_number;
        struct sigaction action;
    };
    std::vector<Saved> saved_;
};

void write_all(int terminal, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = write(terminal, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

// One line without its end; none when the input ends first.
std::optional<std::string> read_line(int terminal) {
    std::string line;
    for (;;) {
        char c = 0;
        const ssize_t got = read(terminal, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return std::nullopt;
        if (c == '\n') break;
        if (line.size() < longest_password) line += c;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace

std::optional<std::string> ask_password(std::string_view prompt) {
    if (isatty(STDIN_FILENO) == 0) return std::nullopt;
    std::array<char, PATH_MAX> name{};
    if (ttyname_r(STDIN_FILENO, name.data(), name.size()) != 0) return std::nullopt;
    const int terminal = open(name.data(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0) return std::nullopt;
    std::optional<std::string> password;
    {
        const QuietTerminal quiet(terminal);
        write_all(terminal, prompt);
        password = read_line(terminal);
    }
    close(terminal);
    return password;
}

std::optional<std::string> read_password(std::string_view prompt) {
    if (isatty(STDIN_FILENO) != 0) return ask_password(prompt);
    return read_line(STDIN_FILENO);
}

}  // namespace harvel::cli
