// The `harvel` program. With "--cli" (or "--cli=PID" from harvel-cli) as its
// first argument it runs the command line and exits with its code; the
// window program is not part of this build yet.

#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/made/process_values.h"
#include "cli/default_browser.h"
#include "cli/entry.h"
#include "cli/launcher_watch.h"

int main(int argc, char** argv) {
    // Says where the credential store's folder comes from; nothing is made.
    harvel::app::name_keychain_source();
    std::vector<std::string> arguments(argv, argv + argc);
    auto cli = harvel::cli::take_cli_arguments(std::move(arguments));
    if (!cli) {
        std::fputs(
            "harvel: the window program is not part of this build yet; run harvel-cli, or harvel "
            "--cli followed by a command\n",
            stderr);
        return 2;
    }
    // Output to a reader that has gone is lost, and the exit code stays the
    // command's: a closed pipe must not end the process with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    if (cli->launcher_pid) harvel::cli::watch_launcher(*cli->launcher_pid);
    harvel::cli::start_default_browser_detection();
    return harvel::cli::run_cli(std::move(cli->args), nullptr);
}
