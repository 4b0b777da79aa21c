// `harvel-console`: the command line and the window-less mode of `harvel`
// in a program that links none of the window's libraries (X11, GL, GLFW,
// fonts, icons), so a console command or a window-less run maps only what
// it uses. `harvel-cli` runs it, and `harvel` hands it these roles.

#include <cstdio>
#include <string>
#include <vector>

#include "app/made/process_values.h"
#include "program/windowless/roles.h"

int main(int argc, char** argv) {
    harvel::program::install_engine_hooks();
    // Says where the credential store's folder comes from; nothing is made.
    harvel::app::name_keychain_source();
    std::vector<std::string> arguments(argv, argv + argc);
    if (auto code = harvel::program::run_windowless_role(std::move(arguments))) return *code;
    std::fputs("harvel-console runs the command line (--cli) and the window-less mode (--headless);"
               " the window is harvel's\n",
               stderr);
    return 2;
}
