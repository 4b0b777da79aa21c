#pragma once
// The browser integration check list the Options window's test window
// shows: whether advanced integration is on, whether this is an installed
// copy (and not one in a temporary folder), what the browsers' host
// registration says, the latest set-up error while the registration is not
// in order, and which browsers' extensions have said hello. The rows are
// made from facts read once (`integration_facts`), so the list itself is a
// plain function of them.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/extension/browsers.h"
#include "ipc/browsers/host_folders.h"
#include "ipc/extension_seen.h"
#include "model/settings/settings.h"

namespace harvel::app::extension {

struct IntegrationCheck {
    std::string text;                    // translated
    std::optional<std::string> detail;   // a second line under it
    std::optional<std::string> help_anchor;  // "options" or "not-installed"
    bool good = false;
    bool operator==(const IntegrationCheck&) const = default;
};

// The registration as the check list tells it apart.
enum class RegistrationRow : std::uint8_t { set_up, not_set_up, no_browser, program_missing, copy_gone };
struct RegistrationReading {
    RegistrationRow row = RegistrationRow::not_set_up;
    std::filesystem::path path;  // the missing program, or the gone copy's
    bool operator==(const RegistrationReading&) const = default;
};

// No browser when none of the browsers' folders (the one holding the hosts
// folder, for the user or the computer) exists; a missing program whose
// folder is gone is a copy that is gone.
RegistrationReading read_registration(const HostRegistration& status, const std::vector<ipc::HostFolder>& folders);

struct IntegrationFacts {
    bool advanced_integration = true;
    bool portable = false;
    bool temp_folder = false;
    RegistrationReading registration;
    std::optional<std::string> last_error;
    std::vector<ipc::SeenExtension> seen;
};

// The rows, in order; a missing program and a gone copy are also logged as
// warnings by the reading overload.
std::vector<IntegrationCheck> integration_checks(const IntegrationFacts& facts);

IntegrationFacts integration_facts(const model::Settings& settings);
std::vector<IntegrationCheck> integration_checks(const model::Settings& settings);

}  // namespace harvel::app::extension
