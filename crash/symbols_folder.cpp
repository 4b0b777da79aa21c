/*
 * Builds the path of a version's symbol store and searches it depth first, stopping at the first
 * regular `.debug` file.
 */
#include "crash/symbols_folder.h"

namespace harvel::crash {
namespace {

namespace fs = std::filesystem;

// The store itself is level 0; `.build-id/ab/` is level 2.
constexpr int deepest_symbol_level = 3;

bool holds_debug_file(const fs::path& folder, int level) {
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) return false;
    for (const fs::directory_iterator end; entries != end; entries.increment(error)) {
        if (error) return false;
        const fs::directory_entry& entry = *entries;
        std::error_code kind_error;
        // Links are not followed: a linked file doesn't count, and a linked folder can't lead the
        // search out of the store or round in a circle.
        const fs::file_status status = entry.symlink_status(kind_error);
        if (kind_error) continue;
        if (fs::is_regular_file(status) && entry.path().extension() == ".debug") return true;
        // A folder at level 3 is still listed, but its subfolders are not entered.
        if (fs::is_directory(status) && level < deepest_symbol_level && holds_debug_file(entry.path(), level + 1))
            return true;
    }
    return false;
}

}  // namespace

fs::path version_symbols_folder(const fs::path& data_folder, std::string_view version) {
    return data_folder / "symbols" / fs::path(std::string(version));
}

bool symbols_present(const fs::path& data_folder, std::string_view version) {
    return holds_debug_file(version_symbols_folder(data_folder, version), 0);
}

}  // namespace harvel::crash
