#pragma once
// Our fatal-error call: a panic in our own code that the crash hooks report
// like an exception that escaped a thread, then abort() with SIGABRT at its
// default action (the panic's dump is the only one).

#include <source_location>
#include <string_view>

namespace harvel::crash {

// What reports the panic (the application's crash hooks); without one the
// message goes to standard error only.
using FatalReporter = void (*)(std::string_view message, std::string_view location);
void set_fatal_reporter(FatalReporter reporter);

[[noreturn]] void fatal(std::string_view message, std::source_location where = std::source_location::current());

}  // namespace harvel::crash
