// Companion names by replacing the extension; a leftover temporary file is
// recognised by the name the atomic save gives it, which carries the pid of
// the process that made it.

#include "model/store/list_paths.h"

#include <string>
#include <string_view>
#include <system_error>

#include "i18n/leftover_temps.h"
#include "ipc/data_dir.h"

namespace harvel::model::store {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view list_file_name = "downloads.json";

fs::path with_extension(const fs::path& path, const std::string& extension) {
    fs::path replaced = path;
    replaced.replace_extension(extension);
    return replaced;
}

}  // namespace

std::optional<fs::path> list_path() {
    auto folder = ipc::data_dir();
    if (!folder) return std::nullopt;
    return *folder / list_file_name;
}

fs::path last_backup_path(const fs::path& path) { return with_extension(path, "json.bak"); }

fs::path backup_path(const fs::path& path, unsigned n) {
    return with_extension(path, "json." + std::to_string(n) + ".bak");
}

fs::path corrupt_path(const fs::path& path, std::int64_t seconds) {
    return with_extension(path, "json.corrupt-" + std::to_string(seconds < 0 ? 0 : seconds) + ".bak");
}

fs::path unsaved_rows_path(const fs::path& path, std::int64_t seconds) {
    fs::path named = path;
    named.replace_filename(path.stem().string() + ".unsaved-" + std::to_string(seconds < 0 ? 0 : seconds) + ".json");
    return named;
}

void remove_dead_temp_files(const fs::path& path) {
    i18n::remove_leftover_temps(path.has_parent_path() ? path.parent_path() : fs::path("."), path.filename().string());
}

}  // namespace harvel::model::store
