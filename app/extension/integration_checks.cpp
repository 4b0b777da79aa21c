/*
 * Builds the rows of the browser integration check list in two stages. integration_facts reads the
 * settings, the disk and the latest set-up error once, and logs a warning when a program or a copy
 * is missing. integration_checks then turns those facts into translated rows without reading
 * anything else, so it can be called with facts made by hand. Between the two, read_registration
 * refines the folded registration state by looking at which folders still exist.
 */
#include "app/extension/integration_checks.h"

#include <algorithm>
#include <system_error>

#include "app/extension/setup.h"
#include "app/made/process_values.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "ipc/data_dir.h"
#include "logging/logger.h"

namespace harvel::app::extension {
namespace {

namespace fs = std::filesystem;

auto log() { return logging::logger("harvel::extension"); }

bool present(const fs::path& path) {
    std::error_code error;
    // An empty path or a failed query counts as absent, and no exception is thrown for either.
    return !path.empty() && fs::exists(path, error);
}

// The browser's own folder: the one the hosts folder stands in.
bool browser_folder_exists(const ipc::HostFolder& folder) {
    // The parent is tested, not the hosts folder itself, so a browser that has no hosts folder yet
    // is still found. An unset folder has an empty parent and counts as absent.
    return present(folder.folder.parent_path()) || present(folder.machine_folder.parent_path());
}

IntegrationCheck row(std::string_view english, bool good, std::optional<std::string> anchor = std::nullopt) {
    return {.text = i18n::tr(english), .detail = std::nullopt, .help_anchor = std::move(anchor), .good = good};
}

const std::string not_installed = "not-installed";

}  // namespace

RegistrationReading read_registration(const HostRegistration& status, const std::vector<ipc::HostFolder>& folders) {
    if (std::holds_alternative<registration::Registered>(status)) return {RegistrationRow::set_up, {}};
    if (const auto* missing = std::get_if<registration::HostMissing>(&status)) {
        const fs::path folder = missing->program.parent_path();
        // The folder tells the two cases apart. If the program was in "/opt/h/bin" and that folder
        // is gone, the copy is gone; if the folder remains, only the program is missing. A bare
        // file name has no folder to test and counts as a missing program.
        if (!folder.empty() && !present(folder)) return {RegistrationRow::copy_gone, missing->program};
        return {RegistrationRow::program_missing, missing->program};
    }
    if (const auto* gone = std::get_if<registration::CopyGone>(&status)) {
        return {RegistrationRow::copy_gone, gone->manifest};
    }
    // Only NotRegistered gets this far, so the search for browser folders never overrides a
    // registration that was found, working or broken.
    if (std::ranges::none_of(folders, browser_folder_exists)) return {RegistrationRow::no_browser, {}};
    return {RegistrationRow::not_set_up, {}};
}

std::vector<IntegrationCheck> integration_checks(const IntegrationFacts& facts) {
    std::vector<IntegrationCheck> rows;
    // The type is spelled out because std::optional deduced from a literal would hold a const
    // char*, which doesn't combine with row's std::string parameter here. The anchor is given only
    // when the check fails.
    rows.push_back(row("Advanced browser integration is on", facts.advanced_integration,
                       facts.advanced_integration ? std::nullopt : std::optional<std::string>("options")));
    rows.push_back(row("This is the installed copy, not a portable one", !facts.portable,
                       facts.portable ? std::optional(not_installed) : std::nullopt));
    // This row exists only as a failure; a copy that runs from elsewhere gets no row for it.
    if (facts.temp_folder) rows.push_back(row("This copy runs from a temporary folder that will be deleted", false, not_installed));

    const RegistrationReading& reading = facts.registration;
    switch (reading.row) {
    case RegistrationRow::set_up: rows.push_back(row("The browsers can find Harvel", true)); break;
    case RegistrationRow::not_set_up: rows.push_back(row("The browsers can find Harvel", false, not_installed)); break;
    case RegistrationRow::no_browser:
        rows.push_back(row("No browser Harvel can connect to was found", false, not_installed));
        break;
    case RegistrationRow::program_missing:
        rows.push_back(row("The helper program the browsers start is missing", false, not_installed));
        break;
    case RegistrationRow::copy_gone: {
        IntegrationCheck gone = row("The browsers are set up for a copy that is gone:", false, not_installed);
        // The path is a program or a manifest, so the row shows the folder that held it; a path
        // without a parent is shown whole.
        const fs::path folder = reading.path.has_parent_path() ? reading.path.parent_path() : reading.path;
        gone.detail = folder.string();
        rows.push_back(std::move(gone));
        break;
    }
    }
    // An old error is left out once the registration works, so the list doesn't report a failure
    // that no longer matters.
    if (reading.row != RegistrationRow::set_up && facts.last_error) {
        IntegrationCheck failed = row("Setting it up failed: {error}", false, not_installed);
        // row translates the text with its {error} placeholder still in place, since the
        // translation is looked up by the English wording; the error goes in afterwards.
        failed.text = i18n::format_named(failed.text, {{"error", *facts.last_error}});
        rows.push_back(std::move(failed));
    }

    // No help anchor here, unlike the other failed rows.
    if (facts.seen.empty()) rows.push_back(row("No browser's extension has connected yet", false));
    for (const ipc::SeenExtension& seen : facts.seen) {
        const std::string browser = seen.browser.empty() ? i18n::tr("Your browser") : seen.browser;
        const std::string text = seen.version.empty()
                                     ? i18n::format_named(i18n::tr("{browser}: the extension connected"),
                                                          {{"browser", browser}})
                                     : i18n::format_named(i18n::tr("{browser}: the extension {version} connected"),
                                                          {{"browser", browser}, {"version", seen.version}});
        // Built directly because the text is already translated and filled, and row would pass it
        // through tr again.
        rows.push_back({.text = text, .detail = std::nullopt, .help_anchor = std::nullopt, .good = true});
    }
    return rows;
}

IntegrationFacts integration_facts(const model::Settings& settings) {
    const std::vector<ipc::HostFolder> folders = ipc::host_folders(ipc::RegistryRoot::User);
    // Both the status and the reading use the same folders list, so they can't judge different
    // sets of browsers.
    IntegrationFacts facts{.advanced_integration = settings.advanced_integration,
                           .portable = ipc::portable_data_dir().has_value(),
                           .temp_folder = runs_from_temp_folder(),
                           .registration = read_registration(host_registration_status(folders), folders),
                           .last_error = last_setup_error(),
                           .seen = ipc::read_extension_seen()};
    // The warning is written each time the facts are read, not once per run; rows made from
    // existing facts log nothing.
    if (facts.registration.row == RegistrationRow::program_missing) {
        log()->warn("browser integration: {} is missing", facts.registration.path.string());
    } else if (facts.registration.row == RegistrationRow::copy_gone) {
        log()->warn("browser integration: {} is gone", facts.registration.path.string());
    }
    return facts;
}

std::vector<IntegrationCheck> integration_checks(const model::Settings& settings) {
    return integration_checks(integration_facts(settings));
}

}  // namespace harvel::app::extension
