/*
 * Prepares the process environment for a draw attempt and builds the environment of a relaunched
 * copy. Both rest on one snapshot of the user's two GL variables, taken on first use and not
 * changed afterwards. set_up_attempt takes it before writing anything, so values forced for a
 * software attempt are not mistaken for the user's.
 */
#include "ui/host/renderer/attempt_setup.h"

#include <cstdlib>
#include <optional>

#include "ui/host/renderer/test_switches.h"
#include "logging/logger.h"

namespace harvel::ui::host {
namespace {

struct UserValues {
    std::optional<std::string> software;
    std::optional<std::string> vendor;
};

std::optional<std::string> read(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// Read before the first attempt changes them.
const UserValues& user_values() {
    // A function-local static is filled once, by the first caller; later calls see those values
    // whatever the environment holds by then.
    static const UserValues values{.software = read(software_variable), .vendor = read(vendor_variable)};
    return values;
}

void restore(const char* name, const std::optional<std::string>& value) {
    // A variable set to an empty string is put back as empty, while one that was absent is
    // removed.
    if (value) {
        setenv(name, value->c_str(), 1);
    } else {
        unsetenv(name);
    }
}

// The equals sign must follow the name at once, so an entry for a longer name that merely starts
// the same does not match.
bool named(std::string_view entry, std::string_view name) {
    return entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=';
}

}  // namespace

ContextRoad set_up_attempt(DrawAttempt attempt) {
    // Has to stay ahead of the setenv calls below.
    const UserValues& user = user_values();
    // Mesa's shader cache kept in one file it holds open: a menu's or a
    // dialog's new context then reads its compiled shaders without opening
    // a file of the cache on the window thread. A user's own choice stands.
    setenv(shader_cache_variable, "1", 0);
    if (attempt == DrawAttempt::Software) {
        setenv(software_variable, "1", 1);
        setenv(vendor_variable, "mesa", 1);
    } else {
        // An earlier software attempt may have forced both variables; left so, this attempt would
        // be steered to the CPU renderer as well.
        restore(software_variable, user.software);
        restore(vendor_variable, user.vendor);
    }
    // This only logs the switch; the adapter check is what acts on it.
    if (attempt != DrawAttempt::OpenGl && test_switch_on("QRV_TEST_SOFTWARE_CARD")) {
        logging::logger("harvel::renderer::gpu")->info("testing: a software renderer counts as a graphics card");
    }
    return attempt == DrawAttempt::OpenGl ? ContextRoad::Egl : ContextRoad::Glx;
}

std::vector<std::string> user_gl_variables() {
    const UserValues& user = user_values();
    std::vector<std::string> entries;
    if (user.software) entries.push_back(std::string(software_variable) + "=" + *user.software);
    if (user.vendor) entries.push_back(std::string(vendor_variable) + "=" + *user.vendor);
    return entries;
}

std::vector<std::string> relaunch_environment(std::span<const std::string> environment,
                                              std::span<const std::string> user_gl,
                                              const std::optional<std::string>& data_folder) {
    std::vector<std::string> kept;
    for (const std::string& entry : environment) {
        // The current GL values may be those forced by an attempt, so they are dropped here and
        // the user's own are appended below. Dropping first also avoids two entries of one name.
        if (named(entry, "QRV_RENDERER") || named(entry, software_variable) || named(entry, vendor_variable)) continue;
        // Without a data folder to pass on, an existing QRV_DATA_DIR entry is kept.
        if (data_folder && named(entry, "QRV_DATA_DIR")) continue;
        kept.push_back(entry);
    }
    kept.insert(kept.end(), user_gl.begin(), user_gl.end());
    if (data_folder) kept.push_back("QRV_DATA_DIR=" + *data_folder);
    return kept;
}

}  // namespace harvel::ui::host
