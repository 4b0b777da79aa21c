/*
 * Decides in two branches whether a rename must be refused. A row that owns a folder is checked
 * for other users of that folder and for outside files in it; any other row is checked as an
 * archive volume and then as a torrent. The first reason met is returned as a key, and an empty
 * result means nothing stands in the way. The checks keep no state: they work from the row, the
 * full row list, the settings and, in places, the disk as it is at the call.
 */
#include "app/moves/rename_blocker.h"

#include <glib.h>

#include <algorithm>
#include <vector>

#include "app/moves/folder_rules.h"
#include "extract/volumes/volume_name.h"
#include "i18n/text_pieces.h"
#include "model/categories/category_folders.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;

constexpr model::CategoryKind builtin_kinds[] = {
    model::CategoryKind::General, model::CategoryKind::Compressed, model::CategoryKind::Documents,
    model::CategoryKind::Music,   model::CategoryKind::Programs,   model::CategoryKind::Video,
    model::CategoryKind::Torrents,
};

constexpr std::string_view later_old_volume = ".r00";

// The names a row's file goes by: its file name, and its destination's
// last component when that differs.
std::vector<std::string> names_of(const model::Item& row) {
    std::vector<std::string> names{row.file_name};
    const std::string last = row.dest.filename().string();
    // A destination with no last component adds nothing. With file name a.part1.rar and
    // destination /dl/b.part1.rar both names are kept, so a set can be recognised by either one.
    if (!last.empty() && last != row.file_name) names.push_back(last);
    return names;
}

std::vector<extract::Volume> volumes_of(const model::Item& row) {
    std::vector<extract::Volume> volumes;
    for (const auto& name : names_of(row)) {
        if (auto volume = extract::parse_volume_name(name)) volumes.push_back(std::move(*volume));
    }
    return volumes;
}

// The volume number is left out on purpose of the comparison: two rows holding the same number of
// one set still match. Only the numbering style and the base name, ignoring ASCII case, decide.
bool same_set(const extract::Volume& a, const extract::Volume& b) {
    return a.style == b.style && i18n::ascii_lower(a.base) == i18n::ascii_lower(b.base);
}

// The other rows whose files stand in the row's folder.
template <typename Each>
bool any_neighbour(const model::Item& row, std::span<const model::Item> rows, Each each) {
    const fs::path folder = row.dest.parent_path();
    return std::any_of(rows.begin(), rows.end(), [&](const model::Item& other) {
        // The row itself is in the list too and is skipped by id, or it would count as its own
        // neighbour. The caller's test comes last, so names are parsed only for rows in the same
        // folder.
        return other.id != row.id && same_folder_text(other.dest.parent_path(), folder) && each(other);
    });
}

// Save folders the user or the system knows by name: a download's own
// folder must not be one of them.
std::vector<fs::path> known_folders(const fs::path& downloads_folder, const model::Settings& settings) {
    std::vector<fs::path> known{downloads_folder};
    for (const auto kind : builtin_kinds) {
        known.push_back(model::category_folder(model::Category{kind, 0}, downloads_folder, settings.category_dirs));
    }
    for (const auto& [name, folder] : settings.category_dirs) {
        if (!folder.empty()) known.emplace_back(folder);
    }
    for (const auto& custom : settings.custom_categories) {
        // A custom category contributes its default folder even when it has a folder of its own,
        // so both are protected.
        known.push_back(model::default_category_folder(custom.key(), downloads_folder));
        if (custom.folder && !custom.folder->empty()) known.emplace_back(*custom.folder);
    }
    for (const auto& folder : settings.folder_history) {
        if (!folder.empty()) known.emplace_back(folder);
    }
    if (const char* home = g_get_home_dir()) known.emplace_back(home);
    for (const auto special : {G_USER_DIRECTORY_DESKTOP, G_USER_DIRECTORY_DOWNLOAD, G_USER_DIRECTORY_DOCUMENTS}) {
        // GLib returns null for a special folder that is not configured, and a path must not be
        // built from null.
        if (const char* folder = g_get_user_special_dir(special)) known.emplace_back(folder);
    }
    return known;
}

bool folder_is_shared_by(const model::Item& row, const fs::path& folder, const fs::path& downloads_folder,
                         const model::Settings& settings, std::span<const model::Item> rows) {
    const auto known = known_folders(downloads_folder, settings);
    // Known folders are compared for equality, not containment: with /dl as the downloads folder,
    // /dl itself is refused while /dl/Show passes this test. Other rows are tested the other way,
    // by whether their files or folders lie inside this one.
    if (std::any_of(known.begin(), known.end(), [&](const fs::path& other) { return same_folder(folder, other); })) {
        return true;
    }
    return std::any_of(rows.begin(), rows.end(), [&](const model::Item& other) {
        if (other.id == row.id) return false;
        if (lies_inside(other.dest, folder)) return true;
        if (other.torrent && !other.torrent->folder.empty() && lies_inside(other.torrent->folder, folder)) return true;
        return other.remote && !other.remote->folder.empty() && lies_inside(other.remote->folder, folder);
    });
}

}  // namespace

bool owns_folder(const model::Item& row) {
    if (row.gallery) return true;
    if (row.torrent && !row.torrent->folder.empty() && same_folder_text(row.torrent->folder, row.dest)) return true;
    std::error_code error;
    // With the error argument a missing or unreadable destination gives false instead of throwing,
    // and the row is then treated as a single file.
    return fs::is_directory(row.dest, error);
}

bool is_split_volume(const model::Item& row, std::span<const model::Item> rows) {
    const auto mine = volumes_of(row);
    if (mine.empty()) return false;
    return any_neighbour(row, rows, [&](const model::Item& other) {
        const auto theirs = volumes_of(other);
        return std::any_of(mine.begin(), mine.end(), [&](const extract::Volume& volume) {
            return std::any_of(theirs.begin(), theirs.end(), [&](const extract::Volume& v) { return same_set(volume, v); });
        });
    });
}

bool keeps_volume_name(const model::Item& row, std::span<const model::Item> rows) {
    for (const auto& volume : volumes_of(row)) {
        // Only the first volume of an old-style set goes on from here; other styles and later
        // volumes are left to is_split_volume.
        if (volume.style != extract::VolumeStyle::OldRar || volume.number != 1) continue;
        const bool later_download = any_neighbour(row, rows, [&](const model::Item& other) {
            const auto theirs = volumes_of(other);
            return std::any_of(theirs.begin(), theirs.end(),
                               [&](const extract::Volume& v) { return v.number > 1 && same_set(volume, v); });
        });
        if (later_download) return true;
        const std::string wanted = i18n::ascii_lower(volume.base) + std::string(later_old_volume);
        std::error_code error;
        // Later volumes may lie on disk without being rows. For the base Movie the name looked for
        // is movie.r00, and entries are lowered too, so Movie.R00 matches. A folder that can't be
        // opened yields no entries.
        for (const auto& entry : fs::directory_iterator(row.dest.parent_path(), error)) {
            if (i18n::ascii_lower(entry.path().filename().string()) == wanted) return true;
        }
    }
    return false;
}

std::optional<std::string_view> rename_blocker(const model::Item& row, const fs::path& downloads_folder,
                                               const model::Settings& settings, std::span<const model::Item> rows) {
    const fs::path& folder = row.dest;
    if (owns_folder(row)) {
        if (folder_is_shared_by(row, folder, downloads_folder, settings, rows)) return folder_is_shared;
        if (row.preexisting_folder) return folder_holds_outside_files;
        // The entries can be compared only when the row has a list of what it wrote.
        if (row.written_files && folder_has_other_entries(folder, *row.written_files)) {
            return folder_holds_outside_files;
        }
        return std::nullopt;
    }
    // Volumes are asked about before torrents, so a single-file torrent that is also a volume
    // reports the volume reason.
    if (is_split_volume(row, rows) || keeps_volume_name(row, rows)) return volumes_keep_names;
    if (row.torrent) return single_torrent_keeps_name;
    return std::nullopt;
}

}  // namespace harvel::app
