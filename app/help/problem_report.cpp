// The problem report's facts, its address and its thread.

#include "app/help/problem_report.h"

#include "app/crash/install_kind.h"
#include "app/headless/build_info.h"
#include "app/help/guides.h"
#include "app/launch/spawn.h"
#include "engine/whatwg/form_urlencode.h"
#include "i18n/ui_locale.h"
#include "platform/os_version.h"

namespace harvel::app::help {

// Gathers facts about the system and this build into ordered form fields, joins them to the
// project's address as a query, and hands the result to the opener's job. The field builder takes
// its facts as arguments and reads nothing itself, while its sibling without arguments collects
// them from the running process.
Diagnostics diagnostics_of(const DiagnosticFacts& facts) {
    std::string version(facts.version);
    version += " (";
    version += facts.commit;
    version += ')';
    return {
        {"os", "Linux"},
        {"os-version", facts.os_version},
        {"version", std::move(version)},
        {"language", std::string(facts.language)},
        {"install", std::string(facts.install)},
    };
}

Diagnostics diagnostics() {
    return diagnostics_of({.os_version = platform::os_version(),
                           .version = program_version,
                           .commit = build_commit(),
                           .language = i18n::ui_language(),
                           .install = install_label(install_kind())});
}

std::string problem_report_address(std::string_view project, const Diagnostics& facts) {
    std::string address(project);
    address += "/issues/new?template=bug.yml";
    for (const auto& [key, value] : facts) {
        // The template parameter has already used the '?', so every pair can begin with '&'. Only
        // values are encoded: the version "1.2 (abc)" becomes "1.2+%28abc%29", while a key goes in
        // as it stands.
        address += '&';
        address += key;
        address += '=';
        address += engine::form_urlencode(value);
    }
    return address;
}

void start_problem_report() {
    launch::spawn_named("report-problem", [] {
        // The opener's own job: it already drops a failure to open.
        launch::spawn_job(problem_report_address(project_address(), diagnostics()));
    });
}

}  // namespace harvel::app::help
