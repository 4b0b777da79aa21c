// Stands in for `harvel` beside a copy of the launcher. It skips the
// "--cli=PID" argument and does what the next one says:
//   echo                 writes every argument it got, itself included,
//                        each followed by a NUL, to standard output
//   exit N               ends with exit code N
//   signal N             ends by signal N
//   hold                 writes "ready SIGINT SIGQUIT SIGTERM SIGHUP\n" with
//                        each signal's disposition (default or ignored),
//                        then ends with the code on standard input's first
//                        line
//   count                writes "ready\n", then "INT\n", "TERM\n" or "HUP\n"
//                        for each such signal it gets, and ends with the
//                        code on standard input's first line

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* disposition(int signal_number) {
    struct sigaction current {};
    sigaction(signal_number, nullptr, &current);
    return current.sa_handler == SIG_IGN ? "ignored" : "default";
}

int echo(int argc, char** argv) {
    for (int i = 0; i < argc; ++i) std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, stdout);
    return 0;
}

// The code on standard input's first line; signals may come meanwhile.
int code_from_input() {
    char line[32] = {};
    ssize_t got = 0;
    while ((got = read(0, line, sizeof line - 1)) < 0 && errno == EINTR) {
    }
    if (got <= 0) return 99;
    return std::atoi(line);
}

int hold() {
    std::printf("ready %s %s %s %s\n", disposition(SIGINT), disposition(SIGQUIT),
                disposition(SIGTERM), disposition(SIGHUP));
    std::fflush(stdout);
    return code_from_input();
}

void tell(int signal_number) {
    const char* name = signal_number == SIGINT    ? "INT\n"
                       : signal_number == SIGTERM ? "TERM\n"
                                                  : "HUP\n";
    const ssize_t written = write(1, name, std::strlen(name));
    (void)written;
}

int count() {
    struct sigaction telling {};
    telling.sa_handler = tell;
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal_number, &telling, nullptr);
    std::printf("ready\n");
    std::fflush(stdout);
    return code_from_input();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 98;
    const std::string mode = argv[2];
    if (mode == "echo") return echo(argc, argv);
    if (mode == "exit" && argc > 3) return std::atoi(argv[3]);
    if (mode == "signal" && argc > 3) {
        const int number = std::atoi(argv[3]);
        signal(number, SIG_DFL);
        raise(number);
        return 97;
    }
    if (mode == "hold") return hold();
    if (mode == "count") return count();
    return 96;
}
