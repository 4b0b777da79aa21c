/*
 * Judges a registered manifest in steps: the JSON text yields a program path, the path is looked
 * up on disk, and the outcome becomes a `HostStatus`. The statuses of the user's and the machine's
 * registrations then combine into one repair verdict. Failures come back as empty optionals or
 * health values, not as exceptions from parsing or from the file lookup.
 */
#include "ipc/browsers/host_manifest.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "i18n/text_pieces.h"

namespace harvel::ipc {
namespace {

namespace fs = std::filesystem;

}  // namespace

std::optional<fs::path> manifest_host_path(const fs::path& manifest) {
    std::ifstream in(manifest, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // With exceptions turned off, bad JSON gives a discarded value, which is no object, so the
    // next check covers broken text and a wrong top-level type alike.
    const nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (!value.is_object()) return std::nullopt;
    const auto member = value.find("path");
    if (member == value.end() || !member->is_string()) return std::nullopt;
    // The view points into the string held by `value`; the path below takes its own copy before
    // `value` goes away.
    const std::string_view path = i18n::trim_unicode_space(member->get_ref<const std::string&>());
    if (path.empty()) return std::nullopt;
    fs::path program{std::string(path)};
    if (program.is_relative() && manifest.has_parent_path()) program = manifest.parent_path() / program;
    return program;
}

bool program_exists(const fs::path& path) {
    // The error code overload keeps an unreadable folder from throwing; such a program counts as
    // absent.
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    return !error && fs::exists(status) && !fs::is_directory(status);
}

HostStatus host_manifest_status(const fs::path& manifest) {
    const auto program = manifest_host_path(manifest);
    if (!program) return {HostHealth::BadManifest, manifest};
    return {program_exists(*program) ? HostHealth::Ok : HostHealth::MissingProgram, *program};
}

RepairVerdict repair_verdict(const std::optional<HostStatus>& user, const std::optional<HostStatus>& machine) {
    // No machine registration counts as fine here, but the last line needs one that is present and
    // Ok: a broken user manifest with no machine one gives Repair, with a working one
    // MachineWorks.
    const bool machine_works = !machine || machine->health == HostHealth::Ok;
    if (!user) return machine_works ? RepairVerdict::Nothing : RepairVerdict::Repair;
    if (user->health == HostHealth::Ok) return RepairVerdict::Nothing;
    return machine && machine->health == HostHealth::Ok ? RepairVerdict::MachineWorks : RepairVerdict::Repair;
}

}  // namespace harvel::ipc
