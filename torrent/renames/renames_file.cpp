/*
 * Turns the map of renames into a JSON file and back. Reading tells an absent file, which is empty
 * and undamaged, from one that isn't an object of strings, which is flagged damaged; load_renames
 * drops that flag. Saving replaces the whole file, so a caller must pass the complete map.
 */
#include "torrent/renames/renames_file.h"

#include <nlohmann/json.hpp>

#include <system_error>

#include "engine/naming/unicode_text.h"
#include "i18n/atomic_save.h"
#include "torrent/names/name_check.h"
#include "torrent/session/session_files.h"
#include "i18n/private_folders.h"

namespace harvel::torrent {
RenamesRead read_renames(const std::filesystem::path& folder) {
    const auto text = read_whole_file(folder / renames_file_name);
    if (!text) return {};
    // nlohmann skips a byte-order mark; a file that starts with one is
    // not the object we write.
    if (text->starts_with("\xEF\xBB\xBF")) return {{}, true};
    const nlohmann::json value = nlohmann::json::parse(*text, nullptr, false);
    if (value.is_discarded() || !value.is_object()) return {{}, true};
    RenamesRead read;
    for (const auto& [name, member] : value.items()) {
        // One member that isn't a string condemns the whole file: the renames gathered so far are
        // dropped with it.
        if (!member.is_string()) return {{}, true};
        const std::string& rename = member.get_ref<const std::string&>();
        if (engine::trim_white_space(name).empty()) continue;
        // check_relative_path answers with a problem, so a value here means refused. The trimmed
        // text is tested, but the member is kept as written.
        if (check_relative_path(engine::trim_white_space(rename))) continue;
        read.renames[name] = rename;
    }
    return read;
}

RenameMap load_renames(const std::filesystem::path& folder) { return read_renames(folder).renames; }

void save_renames(const std::filesystem::path& folder, const RenameMap& renames) {
    std::error_code ignored;
    if (renames.empty()) {
        std::filesystem::remove(folder / renames_file_name, ignored);
        return;
    }
    (void)i18n::create_private_folders(folder);
    const nlohmann::json object(renames);
    (void)i18n::atomic_write_with(i18n::FileAccess::Private, folder / renames_file_name,
                             object.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace harvel::torrent
