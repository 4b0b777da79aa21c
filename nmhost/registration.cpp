#include "nmhost/registration.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "i18n/atomic_save.h"
#include "ipc/browsers/host_folders.h"
#include "ipc/browsers/host_manifest.h"
#include "ipc/browsers/temp_folder.h"
#include "ipc/data_dir.h"
#include "nmhost/host_ids.h"
#include "nmhost/program_place.h"

namespace harvel::nmhost {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view portable_refusal =
    "portable mode: browser integration is not registered (nothing is written outside its folder); "
    "install Harvel to use it";

fs::path manifest_file(const fs::path& folder) { return ipc::host_manifest_file(folder); }

nlohmann::ordered_json manifest_value(ManifestKind kind, const std::string& program) {
    nlohmann::ordered_json value = nlohmann::ordered_json::object();
    if (kind == ManifestKind::Firefox) {
        value["allowed_extensions"] = {std::string(FIREFOX_EXTENSION_ID)};
    } else {
        nlohmann::ordered_json origins = nlohmann::ordered_json::array();
        for (const std::string& id : chromium_extension_ids()) origins.push_back(extension_origin(id));
        value["allowed_origins"] = origins;
    }
    value["description"] = "Harvel";
    value["name"] = std::string(host_name);
    value["path"] = program;
    value["type"] = "stdio";
    return value;
}

std::optional<nlohmann::json> read_json_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

std::expected<fs::path, std::string> registrable_program() {
    if (ipc::portable_data_dir()) return std::unexpected(std::string(portable_refusal));
    auto program = program_path();
    if (!program) return program;
    if (ipc::runs_from_temp_folder(*program)) {
        const fs::path folder = program->has_parent_path() ? program->parent_path() : *program;
        return std::unexpected(folder.string() +
                               " is a temporary folder, deleted once it quits (an archive run without extracting it "
                               "first): browser integration is not registered. Extract Harvel to a folder of its own "
                               "and run it from there");
    }
    return program;
}

void print_line(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// As a repair line shows it: None, or Some(Kind("path")).
std::string state_text(const std::optional<ipc::HostStatus>& status) {
    if (!status) return "None";
    const char* kind = status->health == ipc::HostHealth::BadManifest      ? "ManifestGone"
                       : status->health == ipc::HostHealth::MissingProgram ? "ProgramGone"
                                                                           : "Alive";
    return std::string("Some(") + kind + "(" + nlohmann::json(status->path.string()).dump(-1, ' ', false,
                                      nlohmann::json::error_handler_t::replace) + "))";
}

std::optional<ipc::HostStatus> entry_status(const fs::path& folder) {
    if (folder.empty()) return std::nullopt;
    const fs::path file = manifest_file(folder);
    std::error_code error;
    if (!fs::exists(fs::symlink_status(file, error))) return std::nullopt;
    return ipc::host_manifest_status(file);
}

}  // namespace

std::expected<std::string, std::string> manifest_text(ManifestKind kind, const fs::path& program) {
    try {
        return manifest_value(kind, program.string()).dump(2);
    } catch (const nlohmann::json::exception&) {
        return std::unexpected(program.string() + ": the program's path is not UTF-8");
    }
}

std::expected<fs::path, std::string> write_manifest(ManifestKind kind, const fs::path& folder) {
    auto program = program_path();
    if (!program) return std::unexpected(program.error());
    auto text = manifest_text(kind, *program);
    if (!text) return std::unexpected(text.error());
    const fs::path file = manifest_file(folder);
    if (auto existing = read_json_file(file); existing && *existing == nlohmann::json::parse(*text)) return file;
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return std::unexpected(folder.string() + ": " + error.message());
    if (auto saved = i18n::atomic_write(file, *text); !saved)
        return std::unexpected(file.string() + ": " + saved.error().text);
    return file;
}

std::expected<void, std::string> register_host(RegistryRoot root) {
    if (auto program = registrable_program(); !program) return std::unexpected(program.error());
    std::optional<fs::path> chromium_file;
    std::optional<fs::path> firefox_file;
    for (const HostFolder& folder : host_folders(root)) {
        auto file = write_manifest(folder.kind, folder.folder);
        if (!file) return std::unexpected(file.error());
        auto& first = folder.kind == ManifestKind::Chromium ? chromium_file : firefox_file;
        if (!first) first = *file;
    }
    print_line("registered com.harvel.host for Chrome, Edge, Brave, Helium and the other Chromium browsers (" +
               chromium_file->string() + "), and for Firefox, Zen and its other forks (" + firefox_file->string() +
               ")");
    return {};
}

std::expected<void, std::string> unregister_host(RegistryRoot root) {
    for (const HostFolder& folder : host_folders(root)) {
        std::error_code error;
        fs::remove(manifest_file(folder.folder), error);
        // Only the native-messaging folder itself, and only when empty:
        // the browser's own folder above it is not ours.
        fs::remove(folder.folder, error);
    }
    print_line("unregistered com.harvel.host");
    return {};
}

std::expected<void, std::string> repair_host() {
    if (auto program = registrable_program(); !program) return std::unexpected(program.error());
    bool repaired = false;
    for (const HostFolder& folder : host_folders(RegistryRoot::User)) {
        const auto user = entry_status(folder.folder);
        const auto machine = entry_status(folder.machine_folder);
        const ipc::RepairVerdict verdict = ipc::repair_verdict(user, machine);
        if (verdict == ipc::RepairVerdict::Nothing) continue;
        const fs::path file = manifest_file(folder.folder);
        if (verdict == ipc::RepairVerdict::MachineWorks) {
            std::error_code error;
            fs::remove(file, error);
            if (error) return std::unexpected(file.string() + ": " + error.message());
            print_line(file.string() + ": " + state_text(user) + ", removed (the computer's works)");
        } else {
            auto written = write_manifest(folder.kind, folder.folder);
            if (!written) return std::unexpected(written.error());
            print_line(file.string() + ": " + state_text(user) + ", now " + written->string());
        }
        repaired = true;
    }
    if (!repaired) print_line("com.harvel.host: nothing to repair");
    return {};
}

}  // namespace harvel::nmhost
