/*
 * Names the three blocklist files inside the torrents folder and tells from two of them whether
 * the kept list still serves: the source file must match the setting and the list must be young
 * enough.
 */
#include "app/blocklist/blocklist_files.h"

#include <fstream>
#include <iterator>
#include <string>

#include "engine/naming/unicode_text.h"
#include "engine/state/address_text.h"

namespace harvel::app {

namespace fs = std::filesystem;

BlocklistPaths blocklist_paths(const fs::path& torrents) {
    return {torrents / "blocklist.p2p", torrents / "blocklist.source", torrents / "blocklist.download"};
}

std::string kept_blocklist_source(std::string_view source) { return engine::address_without_password(source); }

bool blocklist_is_fresh(const fs::path& torrents, std::string_view source, fs::file_time_type now) {
    const BlocklistPaths paths = blocklist_paths(torrents);
    std::ifstream in(paths.source, std::ios::binary);
    if (!in) return false;
    const std::string kept{std::istreambuf_iterator<char>(in), {}};
    if (engine::trim_white_space(kept) != kept_blocklist_source(source)) return false;
    std::error_code error;
    const fs::file_time_type written = fs::last_write_time(paths.list, error);
    // A missing list sets `error` and so counts as stale. The comparison is strict: a list exactly
    // 604,800 seconds old is fetched again.
    return !error && now - written < blocklist_fresh_for;
}

}  // namespace harvel::app
