/*
 * Writes down which files an update replaced, and later reads that list back to delete them.
 * record_replaced_files stores the program folder and the copies' names as JSON;
 * cleanup_after_update removes the listed files that pass the checks, then the whole updates
 * folder with the list in it. Both have to mean the same folder, which cleanup takes to be
 * "updates" in the data folder.
 */
#include "app/helpers/update_leftovers.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include <nlohmann/json.hpp>

#include "i18n/atomic_save.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;

// A listed name is removed only while it is a plain ".old" file below the
// program folder: a damaged or edited list reaches nothing else.
bool removable_copy(const fs::path& relative) {
    // An absolute name would replace the program folder when joined to it, and ".." would climb
    // out of it. "bin/app.old" passes; "../app.old" and "bin/app.txt" do not.
    if (relative.empty() || relative.is_absolute() || relative.extension() != ".old") return false;
    for (const fs::path& piece : relative)
        if (piece == ".." || piece == ".") return false;
    return true;
}

void remove_listed_copies(const fs::path& list_file) {
    std::ifstream in(list_file, std::ios::binary);
    if (!in) return;
    // The last argument turns exceptions off: damaged text gives a discarded value, which is no
    // object and ends at the next test.
    const auto list = nlohmann::json::parse(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(),
                                            nullptr, false);
    if (!list.is_object() || !list.contains("program_folder") || !list["program_folder"].is_string() ||
        !list.contains("old_files") || !list["old_files"].is_array())
        return;
    const fs::path folder = list["program_folder"].get<std::string>();
    if (!folder.is_absolute()) return;
    for (const auto& name : list["old_files"]) {
        if (!name.is_string()) continue;
        const fs::path relative = name.get<std::string>();
        if (!removable_copy(relative)) continue;
        std::error_code ignored;
        // symlink_status does not follow a link at the final name, so links are left alone, as are
        // folders and copies already gone.
        if (fs::is_regular_file(fs::symlink_status(folder / relative, ignored))) fs::remove(folder / relative, ignored);
    }
}

}  // namespace

std::expected<void, std::string> record_replaced_files(const fs::path& updates, const fs::path& program_folder,
                                                       const std::vector<fs::path>& old_copies) {
    nlohmann::json list = {{"program_folder", program_folder.string()}, {"old_files", nlohmann::json::array()}};
    // Names are stored as passed; an absolute one, or one without the ".old" ending, is skipped at
    // cleanup.
    for (const fs::path& copy : old_copies) list["old_files"].push_back(copy.string());
    const auto saved = i18n::atomic_write_with(i18n::FileAccess::Private, updates / replaced_list_name, list.dump(2));
    if (!saved) return std::unexpected(saved.error().text);
    return {};
}

void cleanup_after_update(const fs::path& data_folder) {
    const fs::path updates = data_folder / "updates";
    // The list lies in the folder removed below, so it has to be read first.
    remove_listed_copies(updates / replaced_list_name);
    std::error_code ignored;
    fs::remove_all(updates, ignored);
}

}  // namespace harvel::app
