// The list is settled once, before any watch changes the dispositions, so a
// SIGHUP that nohup ignored is never watched nor handed back to its default.

#include "cli/stop_signals.h"

#include <signal.h>

#include <vector>

namespace harvel::cli {
namespace {

bool ignored(int signal_number) {
    struct sigaction current {};
    sigaction(signal_number, nullptr, &current);
    return current.sa_handler == SIG_IGN;
}

}  // namespace

std::span<const int> stop_signals() {
    // Read before any watch of this process changes the dispositions.
    static const std::vector<int> signals = [] {
        std::vector<int> chosen{SIGINT, SIGTERM};
        if (!ignored(SIGHUP)) chosen.push_back(SIGHUP);
        return chosen;
    }();
    return signals;
}

std::unique_ptr<asio::signal_set> watch_stop_signals(const asio::any_io_executor& executor) {
    auto watch = std::make_unique<asio::signal_set>(executor);
    for (const int signal_number : stop_signals()) watch->add(signal_number);
    return watch;
}

void ignore_stop_signals() {
    for (const int signal_number : stop_signals()) signal(signal_number, SIG_IGN);
}

}  // namespace harvel::cli
