#pragma once
// How the entry shows a command's failure.

#include "cli/command_error.h"
#include "cli/output.h"

namespace harvel::cli {

// Nothing for `Reported`. With --json one line on standard output, an
// object whose "error" is the message and each cause joined by ": ".
// Otherwise "Error: " and the message on standard error, then "Caused by:"
// and the causes: one indented by four columns, several numbered from 0.
ConsoleText failure_output(const CommandError& error, bool json);

}  // namespace harvel::cli
