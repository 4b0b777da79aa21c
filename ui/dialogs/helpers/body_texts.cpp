/*
 * Shortens what dialogs print about a file. The one-argument path form only picks the profile
 * folder from the environment and leaves the comparison to the two-argument form.
 */
#include "ui/dialogs/helpers/body_texts.h"

#include <cstdlib>

#include "i18n/atomic_save.h"
#include "model/display_texts.h"

namespace harvel::ui::dialogs {

std::string size_label(std::uint64_t bytes) { return model::size_text(bytes); }

std::string profile_relative_text(const std::filesystem::path& path,
                                  const std::optional<std::filesystem::path>& profile) {
    if (!profile) return i18n::display_path(path);
    auto inside = path.begin();
    // With the profile /home/u/, the path /home/u/dl/a.iso becomes dl/a.iso, while
    // /home/user/a.iso differs at the third component and stays whole.
    for (const auto& part : *profile) {
        if (part.empty()) continue;  // a trailing separator
        if (inside == path.end() || *inside != part) return i18n::display_path(path);
        ++inside;
    }
    std::filesystem::path rest;
    for (; inside != path.end(); ++inside) rest /= *inside;
    return i18n::display_path(rest);
}

std::string profile_relative_text(const std::filesystem::path& path) {
    const char* home = std::getenv("HOME");
    std::optional<std::filesystem::path> profile;
    if (home && *home && std::filesystem::path(home).is_absolute()) profile = std::filesystem::path(home);
    return profile_relative_text(path, profile);
}

}  // namespace harvel::ui::dialogs
