// Holds a running child group and nothing else: prints its own process id
// and the group's, then waits to be killed. The death-of-the-owner test
// kills it with SIGKILL and looks for what is left of the group.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/programs/child_group.h"

extern char** environ;

int main(int argc, char** argv) {
    harvel::platform::GroupedStart start;
    for (int i = 1; i < argc; ++i) start.arguments.emplace_back(argv[i]);
    for (char** variable = environ; *variable != nullptr; ++variable) start.environment.emplace_back(*variable);
    auto child = harvel::platform::ChildGroup::start(start);
    if (!child) {
        std::fprintf(stderr, "%s\n", child.error().message().c_str());
        return 1;
    }
    std::printf("%d %d\n", static_cast<int>(::getpid()), static_cast<int>(child->group()));
    std::fflush(stdout);
    for (;;) ::pause();
}
