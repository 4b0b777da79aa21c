// Stands in for `harvel` beside a copy of the launcher. It skips the
// "--cli=PID" argument and does what the next one says:
//   echo                 writes every argument it got, itself included,
//                        each followed by a NUL, to standard output
//   exit N               ends with exit code N
//   signal N             ends by signal N
//   hold                 writes "ready SIGINT SIGQUIT\n" with each signal's
//                        disposition (default or ignored), then ends with
//                        the code on standard input's first line

#include <signal.h>
#include <unistd.h>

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

int hold() {
    std::printf("ready %s %s\n", disposition(SIGINT), disposition(SIGQUIT));
    std::fflush(stdout);
    char line[32] = {};
    if (std::fgets(line, sizeof line, stdin) == nullptr) return 99;
    return std::atoi(line);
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
    return 96;
}
