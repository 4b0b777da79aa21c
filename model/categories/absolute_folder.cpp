/*
 * Turns a folder text into a path: trims it, keeps an absolute one, and puts a relative one under
 * the home folder, taken from HOME or else from the user's account entry.
 */
#include "model/categories/absolute_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <vector>

namespace harvel::model {
namespace {

namespace fs = std::filesystem;

// Enough for any account entry getpwuid_r hands back on a usual system.
constexpr std::size_t account_entry_buffer = 16 * 1024;
constexpr std::string_view white_space = " \t\n\v\f\r";

std::optional<fs::path> absolute_or_none(const char* text) {
    if (text == nullptr || *text == '\0' || !fs::path(text).is_absolute()) return std::nullopt;
    return fs::path(text);
}

std::optional<fs::path> home_folder() {
    if (auto home = absolute_or_none(std::getenv("HOME"))) return home;
    std::vector<char> buffer(account_entry_buffer);
    passwd entry{};
    passwd* found = nullptr;
    // A return of 0 with `found` null means there is no such account, so both are tested.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
        return std::nullopt;
    }
    // pw_dir points into `buffer`; the path copies it before the buffer goes.
    return absolute_or_none(found->pw_dir);
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(white_space);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(white_space) - first + 1);
}

}  // namespace

fs::path absolute_folder(std::string_view folder) {
    fs::path path(trimmed(folder));
    if (path.is_absolute()) return path;
    // With home /home/u, " music " gives /home/u/music. Without a home the path stays relative.
    if (auto home = home_folder()) return *home / path;
    return path;
}

}  // namespace harvel::model
