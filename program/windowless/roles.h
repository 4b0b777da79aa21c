#pragma once
// The roles of `harvel` that open no window: the command line ("--cli" or
// "--cli=PID" first), clearing the stored sign-ins ("--forget-sign-ins"
// first) and the window-less mode ("--headless" anywhere). They are built
// into `harvel-console` too, which links none of the window's libraries:
// `harvel-cli` runs that program, and `harvel` hands these roles to it.

#include <optional>
#include <string>
#include <vector>

namespace harvel::program {

// The engine's process-wide answers every role starts with: DNS over
// HTTPS through the engine's own HTTP client, and the local address toward
// a destination (the proxy script's myIpAddress) from the system's best
// route.
void install_engine_hooks();

// Whether the arguments (the program's name first) ask for one of these roles.
bool windowless_role_wanted(const std::vector<std::string>& arguments);

// Runs the role the arguments ask for and gives its exit code; nothing
// when they ask for another (the window, the crash monitor).
std::optional<int> run_windowless_role(std::vector<std::string> arguments);

}  // namespace harvel::program
