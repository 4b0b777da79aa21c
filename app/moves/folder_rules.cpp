/*
 * Answers folder questions in two stages: paths are first compared as normalised text, without
 * following links, and the disk is asked for real paths only when the text leaves the matter open.
 * Normalising works for paths that do not exist, while real paths need something on disk, so a
 * missing path can still get an answer from its text. The last two functions read the folder
 * itself, and they treat a listing error in opposite ways.
 */
#include "app/moves/folder_rules.h"

#include <algorithm>
#include <optional>
#include <set>
#include <system_error>

#include "i18n/text_pieces.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;

// Purely textual after the working folder is added: "/dl/./x/../set/" becomes "/dl/set". Links
// stay unresolved, and a path that ends up empty makes the callers answer false.
fs::path normal(const fs::path& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error) absolute = path;
    fs::path result = absolute.lexically_normal();
    // "a/b/" and "a/b" are one folder.
    if (!result.has_filename() && result.has_parent_path() && result != result.root_path()) {
        result = result.parent_path();
    }
    return result;
}

// Compares whole components, so "/dl/setup" does not begin with "/dl/set" although its text does.
bool starts_with_components(const fs::path& path, const fs::path& folder) {
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty()) continue;
        if (p == path.end() || *p != *f) return false;
    }
    return true;
}

// `canonical` fails for a path that does not exist, so none also covers a missing path.
std::optional<fs::path> real(const fs::path& path) {
    std::error_code error;
    fs::path resolved = fs::canonical(path, error);
    if (error) return std::nullopt;
    return resolved;
}

// The nearest existing ancestor resolved, with the missing rest joined again.
std::optional<fs::path> resolved_as_far_as_exists(const fs::path& path) {
    fs::path existing = path;
    fs::path rest;
    while (!existing.empty()) {
        // Joining an empty rest would add a trailing slash and spoil later comparisons. With
        // "/link" leading to "/data", "/link/new/a.bin" fails twice, then gives "/data/new/a.bin".
        if (auto resolved = real(existing)) return rest.empty() ? *resolved : *resolved / rest;
        rest = rest.empty() ? existing.filename() : existing.filename() / rest;
        // The root is its own parent, so without this the loop would never end.
        if (existing == existing.parent_path()) break;
        existing = existing.parent_path();
    }
    return std::nullopt;
}

}  // namespace

bool same_folder_text(const fs::path& a, const fs::path& b) {
    const fs::path left = normal(a);
    const fs::path right = normal(b);
    if (left.empty() || right.empty()) return false;
    return left == right || i18n::ascii_lower(left.string()) == i18n::ascii_lower(right.string());
}

bool same_folder(const fs::path& a, const fs::path& b) {
    if (same_folder_text(a, b)) return true;
    const auto left = real(a);
    const auto right = real(b);
    return left && right && *left == *right;
}

bool lies_inside(const fs::path& path, const fs::path& folder) {
    const fs::path inner = normal(path);
    const fs::path outer = normal(folder);
    if (inner.empty() || outer.empty()) return false;
    if (starts_with_components(inner, outer) || same_folder(inner, outer)) return true;
    const std::string low_inner = i18n::ascii_lower(inner.string());
    const std::string low_outer = i18n::ascii_lower(outer.string());
    // The slash keeps "/dl/setup" from counting as inside "/dl/set".
    if (low_inner.starts_with(low_outer + "/")) return true;
    const auto real_outer = real(outer);
    if (!real_outer) return false;
    const auto real_inner = resolved_as_far_as_exists(inner);
    return real_inner && starts_with_components(*real_inner, *real_outer);
}

// A missing or unreadable folder answers false here.
bool folder_has_entries(const fs::path& folder) {
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    return !error && entries != fs::directory_iterator();
}

bool folder_has_other_entries(const fs::path& folder, std::span<const fs::path> own) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) return false;
    // The walk builds its entries from `top`, so `top` and the own paths must both be real paths
    // for the set lookups to match.
    const fs::path top = real(folder).value_or(normal(folder));
    std::set<fs::path> files;
    std::set<fs::path> on_the_way;
    for (const auto& path : own) {
        const fs::path mine = real(path).value_or(normal(path));
        files.insert(mine);
        // For top "/t" and the file "/t/a/b/f" this records "/t/a/b" and "/t/a". A path outside
        // `top` records nothing.
        for (fs::path up = mine.parent_path(); starts_with_components(up, top) && up != top; up = up.parent_path()) {
            on_the_way.insert(up);
        }
    }
    fs::recursive_directory_iterator walk(top, fs::directory_options::none, error);
    if (error) return true;
    for (; walk != fs::recursive_directory_iterator(); walk.increment(error)) {
        if (error) return true;
        const fs::path entry = walk->path();
        const auto status = walk->symlink_status(error);
        if (error) return true;
        if (files.contains(entry)) {
            if (fs::is_directory(status)) walk.disable_recursion_pending();  // all of it is the download's
            continue;
        }
        // Not counted itself, but still walked into, so a stranger deeper down is found.
        if (fs::is_directory(status) && on_the_way.contains(entry)) continue;
        return true;
    }
    // A failed increment turns the iterator into the end one, which leaves the loop before its own
    // check; the error is then seen only here.
    return error.operator bool();
}

}  // namespace harvel::app
