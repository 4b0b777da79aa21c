#include "ui/theme/apply.h"

#include <cstdlib>
#include <mutex>

#include "app/watch/theme_files_watch.h"
#include "logging/logger.h"
#include "ui/theme/native_theme.h"
#include "ui/theme/publication.h"
#include "ui/theme/pywal_source.h"
#include "ui/theme/files/theme_file.h"

namespace harvel::ui::theme {
namespace {

struct CurrentName {
    std::mutex lock;
    std::string name;
};

CurrentName& current_name_cell() {
    static CurrentName cell;
    return cell;
}

// The variable is copied on the first call, so later changes to the environment have no effect and
// the returned view stays valid.
std::optional<std::string_view> theme_variable() {
    static const std::optional<std::string> value = []() -> std::optional<std::string> {
        if (const char* text = std::getenv("QRV_THEME")) return std::string(text);
        return std::nullopt;
    }();
    if (!value) return std::nullopt;
    return *value;
}

}  // namespace

std::string env_theme(std::string_view setting) { return env_theme(setting, theme_variable()); }

std::string env_theme(std::string_view setting, std::optional<std::string_view> variable) {
    // Set but empty counts as not set, so the setting wins.
    if (variable && !variable->empty()) return std::string(*variable);
    return std::string(setting);
}

std::vector<std::string> apply(std::string_view name) {
    // Both are cleared up front because the native, classic and failed ways return early and would
    // otherwise keep the previous theme's file.
    set_pywal_source(std::nullopt);
    app::lookwatch::publish_theme_in_use(std::nullopt);
    {
        auto& cell = current_name_cell();
        const std::lock_guard lock(cell.lock);
        // Stored before loading: after a failed load current_name still gives the name asked for,
        // not "classic".
        cell.name = name;
    }
    if (name == "native") {
        apply_native();
        return {};
    }
    if (name.empty() || name == "classic") {
        publish(classic_theme());
        return {};
    }
    const auto log = logging::logger("harvel::theme");
    auto reading = themefile::load(name);
    if (!reading) {
        log->warn("theme {}: {}; the classic look instead", name, reading.error());
        publish(classic_theme());
        return {reading.error()};
    }
    if (reading->source) {
        set_pywal_source(PywalSource{reading->source->path, reading->source->stamp.modified, 0});
        app::lookwatch::publish_theme_in_use(
            app::lookwatch::ThemeInUse{.path = reading->source->path, .setting_text = std::string(name)});
    }
    // Logged before the return moves the messages out.
    for (const auto& problem : reading->messages) log->warn("theme {}: {}", name, problem);
    publish(std::move(reading->theme));
    return std::move(reading->messages);
}

std::string current_name() {
    auto& cell = current_name_cell();
    const std::lock_guard lock(cell.lock);
    return cell.name;
}

}  // namespace harvel::ui::theme
