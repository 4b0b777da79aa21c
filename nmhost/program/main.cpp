// harvel-nmhost: the browsers' native-messaging host. A closed pipe must
// come back as a failed write, not end the process unseen.

#include <csignal>
#include <string>
#include <vector>

#include "nmhost/host_entry.h"

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return harvel::nmhost::nmhost_main(arguments);
}
