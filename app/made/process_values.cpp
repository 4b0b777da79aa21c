// Each getter keeps its value in a function-local MadeValue, which the
// compiler's own once-only start makes safe to reach from any thread.

#include "app/made/process_values.h"

#include <re2/re2.h>

#include <charconv>
#include <cstdlib>
#include <string_view>

#include "app/made/temp_folder_copy.h"
#include "ipc/data_dir.h"
#include "platform/keychain/keychain.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;

}  // namespace

bool offscreen_from(const char* value) { return value != nullptr && std::string_view(value) == "1"; }

// The environment is read at the first call and the answer kept, so changing the variable later in
// the process has no effect.
bool offscreen() {
    static MadeValue<bool> value;
    return value.get([] { return offscreen_from(std::getenv("QRV_OFFSCREEN")); });
}

std::optional<double> zoom_override_from(const char* value) {
    if (value == nullptr) return std::nullopt;
    const std::string_view text(value);
    double zoom = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), zoom);
    // The whole text must be used up: "1.5" passes, while "1.5x" stops at the x and counts as
    // unreadable.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    // Written as a negated range so that NaN, which from_chars can read, is refused too: every
    // comparison with NaN is false.
    if (!(zoom >= 0.5 && zoom <= 4.0)) return std::nullopt;
    return zoom;
}

std::optional<double> zoom_override() {
    static MadeValue<std::optional<double>> value;
    return value.get([] { return zoom_override_from(std::getenv("QRV_ZOOM")); });
}

const re2::RE2& episode_pattern() {
    // Never freed: a feed rule may still match while the process ends.
    static MadeValue<const re2::RE2*> value;
    return *value.get([] { return static_cast<const re2::RE2*>(new re2::RE2(episode_pattern_text)); });
}

bool runs_from_temp_folder() {
    static MadeValue<bool> value;
    return value.get([] {
        std::error_code error;
        const fs::path program = fs::read_symlink("/proc/self/exe", error);
        // An unreadable link answers false before the list of temporary folders is built.
        return !error && runs_from_temp_folder(program, temporary_folders());
    });
}

bool uses_system_store(const char* data_dir_variable, bool portable_folder_exists) {
    // Only whether the variable exists counts, not its text. A portable folder turns the system
    // store off just when the variable is unset.
    return data_dir_variable != nullptr || !portable_folder_exists;
}

void name_keychain_source() {
    platform::keychain::configure_by([] {
        const char* variable = std::getenv("QRV_DATA_DIR");
        const bool system_store = uses_system_store(variable, ipc::portable_data_dir().has_value());
        // With no data folder the store is given an empty path rather than an error.
        return platform::keychain::StoreChoice{.data_folder = ipc::data_dir().value_or(fs::path()),
                                               .enabled = system_store};
    });
}

std::shared_ptr<platform::secrets::KeychainStore> keychain_store() {
    static MadeValue<std::shared_ptr<platform::secrets::KeychainStore>> value;
    return value.get([] {
        // The source has to be named before the store is asked for, or the request would run ahead
        // of the folder and the keychain choice it depends on.
        name_keychain_source();
        return platform::keychain::store();
    });
}

}  // namespace harvel::app
