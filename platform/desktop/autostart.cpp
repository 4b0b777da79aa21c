/*
 * Decides which desktop file stands for starting with the session, then writes, removes, checks or
 * repairs that file. The path comes from the environment, and the overloads without a path fetch
 * it together with the running program's own path, then hand both to the overloads that do the
 * work. A repair first tests that the entry is ours and lacks the switch, then goes through the
 * same writing code as switching on.
 */
#include "platform/desktop/autostart.h"

#include <glib.h>

#include <cstdlib>

#include "i18n/text_pieces.h"
#include "platform/app_log.h"
#include "platform/desktop/desktop_entry_file.h"
#include "platform/offscreen/offscreen.h"

namespace harvel::platform {
namespace {

namespace fs = std::filesystem;
using namespace desktop_files;

constexpr std::string_view test_entry_prefix = "HarvelTest";

// A relative XDG_CONFIG_HOME is ignored in favour of HOME; an empty result means neither gives a
// folder, and the caller then has no entry.
fs::path config_home() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && fs::path(config).is_absolute()) return config;
    const char* home = std::getenv("HOME");
    return home != nullptr && *home != '\0' ? fs::path(home) / ".config" : fs::path();
}

}  // namespace

std::optional<fs::path> autostart_entry_path() {
    std::string name = "harvel";
    if (offscreen_value_on(std::getenv("QRV_OFFSCREEN"))) {
        // The prefix keeps a test from naming the real entry: "HarvelTest7" gives
        // HarvelTest7.desktop, while "harvel" gives no path at all.
        const char* test_name = std::getenv("QRV_TEST_RUN_VALUE");
        // A file name of its own, never a path that leaves the folder.
        if (test_name == nullptr || !std::string_view(test_name).starts_with(test_entry_prefix) ||
            std::string_view(test_name).find('/') != std::string_view::npos ||
            !g_utf8_validate(test_name, -1, nullptr)) {
            return std::nullopt;
        }
        name = test_name;
    }
    const fs::path config = config_home();
    if (config.empty()) return std::nullopt;
    return config / "autostart" / (name + ".desktop");
}

bool startup_entry_present(const fs::path& entry) {
    const auto file = load_key_file(entry);
    if (!file || !string_value(file->get(), entry_group, "Exec")) return false;
    // A missing or unreadable Hidden key reads as false here, so such an entry counts as present.
    return !g_key_file_get_boolean(file->get(), entry_group.data(), "Hidden", nullptr);
}

std::expected<void, std::string> set_startup_entry(const fs::path& entry, bool on, const fs::path& program) {
    if (!on) {
        std::error_code error;
        // Removing a file that isn't there sets no error, so switching off twice succeeds both
        // times.
        fs::remove(entry, error);
        if (error) return std::unexpected(entry.string() + ": " + error.message());
        return {};
    }
    if (program.empty()) return std::unexpected(std::string("the program's own path can't be read"));
    // Starts from an empty key file, so no key of an earlier entry, Hidden included, is carried
    // over.
    KeyFile file = new_key_file();
    g_key_file_set_string(file.get(), entry_group.data(), "Type", "Application");
    g_key_file_set_string(file.get(), entry_group.data(), "Name", "Harvel");
    const std::string exec = exec_quoted(program.string()) + " " + std::string(startup_switch);
    g_key_file_set_string(file.get(), entry_group.data(), "Exec", exec.c_str());
    return save_key_file(file.get(), entry);
}

std::expected<void, std::string> set_startup_entry(bool on) {
    const auto entry = autostart_entry_path();
    // Having no entry to use counts as success, with nothing written.
    if (!entry) return {};
    return set_startup_entry(*entry, on, own_program());
}

bool repair_startup_entry(const fs::path& entry, const fs::path& program) {
    const auto file = load_key_file(entry);
    if (!file) return false;
    const auto words = exec_line_words(file->get());
    // An empty `program` resolves to nothing and so never matches, which leaves the entry as it
    // is.
    if (!words || words->empty() || !same_program(words->front(), program)) return false;
    for (const std::string& word : *words) {
        if (i18n::ascii_lower(word) == startup_switch) return false;
    }
    app_log_info("startup entry written again, to start in the notification area");
    if (auto written = set_startup_entry(entry, true, program); !written) {
        app_log_warning("startup entry not written again: " + written.error());
        return false;
    }
    return true;
}

bool repair_startup_entry() {
    const auto entry = autostart_entry_path();
    return entry && repair_startup_entry(*entry, own_program());
}

}  // namespace harvel::platform
