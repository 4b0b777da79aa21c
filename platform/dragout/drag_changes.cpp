// The follow-up's decision over the changes it has seen: a rename of the
// file, else its delete with one create of the same name elsewhere, else
// the file missing for a while, else time running out.

#include "platform/dragout/drag_changes.h"

#include <algorithm>

#include "logging/logger.h"

namespace harvel::platform::dragout {
namespace fs = std::filesystem;

namespace {

fs::path without_trailing_slash(const fs::path& path) {
    std::string text = path.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

bool lies_under(const fs::path& path, const fs::path& folder) {
    const fs::path inner = without_trailing_slash(path);
    const fs::path outer = without_trailing_slash(folder);
    auto at = inner.begin();
    for (const auto& part : outer) {
        if (at == inner.end() || *at != part) return false;
        ++at;
    }
    return true;
}

// The place the changes name for the dragged file; none when they name
// none, or when two creates of its name leave it open which one it is.
struct Found {
    std::optional<fs::path> path;
    bool undecided = false;
};

Found find_new_place(const FollowState& state, const std::vector<FolderChange>& changes) {
    for (const FolderChange& change : changes) {
        const auto* renamed = std::get_if<Renamed>(&change);
        if (renamed && same_path(renamed->from, state.dragged)) return {renamed->to, false};
    }
    const bool deleted = std::any_of(changes.begin(), changes.end(), [&](const FolderChange& change) {
        const auto* gone = std::get_if<Deleted>(&change);
        return gone && same_path(gone->path, state.dragged);
    });
    if (!deleted) return {};
    std::optional<fs::path> match;
    for (const FolderChange& change : changes) {
        const auto created = moved_file_match(change, state.dragged);
        if (!created) continue;
        if (match && !same_path(*match, *created)) return {std::nullopt, true};
        match = created;
    }
    return {match, false};
}

}  // namespace

bool same_path(const fs::path& a, const fs::path& b) { return without_trailing_slash(a) == without_trailing_slash(b); }

std::optional<fs::path> moved_file_match(const FolderChange& change, const fs::path& dragged) {
    const auto* created = std::get_if<Created>(&change);
    if (!created || same_path(created->path, dragged)) return std::nullopt;
    if (without_trailing_slash(created->path).filename() != dragged.filename()) return std::nullopt;
    return created->path;
}

bool in_trash(const fs::path& path, const fs::path& data_home) {
    if (!data_home.empty() && lies_under(path, data_home / "Trash")) return true;
    // A removable disk's own Trash: ".Trash/UID" or ".Trash-UID" at its top.
    return std::any_of(path.begin(), path.end(), [](const fs::path& part) {
        const std::string name = part.string();
        return name == ".Trash" || name.starts_with(".Trash-");
    });
}

std::optional<FollowAnswer> follow_step(FollowState& state, const std::vector<FolderChange>& changes,
                                        const FollowLook& look, const fs::path& data_home) {
    const auto log = logging::logger("harvel::platform");
    if (state.effect == DropEffect::copy || state.effect == DropEffect::link) return NothingToReport{};
    const Found found = find_new_place(state, changes);
    if (found.path) {
        log->info("drag out: the file was moved");
        log->debug("drag out: it is now {}", found.path->string());
        if (in_trash(*found.path, data_home)) return GoneUnknown{};
        return MovedTo{*found.path};
    }
    if (!found.undecided && !look.file_exists) {
        if (!state.gone_since) state.gone_since = look.now;
        if (look.now - *state.gone_since >= gone_after) {
            log->info("drag out: the file was moved where the shell didn't say");
            return GoneUnknown{};
        }
    } else if (look.file_exists) {
        state.gone_since.reset();
    }
    const auto limit = state.effect == DropEffect::move ? Clock::duration{follow_moved_for} : Clock::duration{follow_for};
    if (look.now - state.started >= limit) return NothingToReport{};
    return std::nullopt;
}

}  // namespace harvel::platform::dragout
