#pragma once
// Help → Report a problem: the project's problem-report form opened in the
// browser with five fields already filled in about this computer and this
// copy of the program. The work runs on a thread of its own ("report-
// problem"): reading the system's version and opening the browser never
// hold up a window.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace harvel::app::help {

// (form field, value) pairs, always os, os-version, version, language and
// install in this order.
using Diagnostics = std::vector<std::pair<std::string, std::string>>;

struct DiagnosticFacts {
    std::string os_version;       // platform::os_version
    std::string_view version;     // the program's version
    std::string_view commit;      // the build's commit
    std::string_view language;    // the UI language's code
    std::string_view install;     // the install kind's name
};

Diagnostics diagnostics_of(const DiagnosticFacts& facts);
// This process's facts.
Diagnostics diagnostics();

// The form's address: the project's web address, "/issues/new?template=bug.yml"
// and "&key=value" for each pair, the value form-encoded.
std::string problem_report_address(std::string_view project, const Diagnostics& facts);

// Starts the report's thread and returns at once; a failure to open the
// browser is dropped.
void start_problem_report();

}  // namespace harvel::app::help
