/*
 * Repairs the session folder's JSON document, replaces it through a temporary file, and reads and
 * writes the port number kept in the torrents folder. The repair parses the document once and
 * passes each record to repair_record, which checks the record's metainfo on disk and may delete
 * or rewrite the files beside it. Only a changed document goes on to write_session_json. Nothing
 * here takes a lock and the temporary name is fixed, so writes to one session folder must not
 * overlap.
 */
#include "torrent/session/session_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <charconv>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/naming/unicode_text.h"
#include "i18n/atomic_save.h"
#include "torrent/metainfo/metainfo.h"
#include "torrent/trackers/tracker_lists.h"
#include "torrent/trackers/tracker_url.h"

namespace harvel::torrent {
namespace {

using nlohmann::json;

void remove_quietly(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

bool write_all_synced(const std::filesystem::path& path, std::string_view text) {
    // O_TRUNC clears what an interrupted write left under this name, and O_NOFOLLOW makes the open
    // fail on a symbolic link instead of writing to its target.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    bool ok = true;
    // A write may take only part of the text, so the loop goes on from what was taken. A result of
    // 0 counts as a failure, or the loop would never end.
    for (std::size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    // The close comes first in the condition so that the descriptor is released even after a
    // failed write.
    return ::close(fd) == 0 && ok;
}

// Keeps the record when its metainfo is there and safe; strips the refused
// trackers of both. True when the document changed.
bool repair_record(const std::filesystem::path& folder, json& record, bool refuse_udp, bool& keep) {
    keep = false;
    const auto hash = record.find("info_hash");
    // The hash inside the record, not the document's key for it, goes into file names, so it is
    // checked before any path is built. A refused record deletes no files.
    if (hash == record.end() || !hash->is_string() || !is_torrent_key(hash->get_ref<const std::string&>())) {
        return true;
    }
    const std::string key = hash->get<std::string>();
    const auto metainfo = read_whole_file(kept_metainfo_path(folder, key));
    if (!metainfo || check_torrent_bytes(*metainfo)) {
        remove_quietly(kept_metainfo_path(folder, key));
        remove_quietly(kept_resume_path(folder, key));
        return true;
    }
    keep = true;
    // Rewriting the .torrent does not count as a change of the document; only the tracker list
    // below decides the result.
    if (const auto stripped = strip_unusable_trackers(*metainfo, refuse_udp); stripped && *stripped != *metainfo) {
        (void)i18n::atomic_write_with(i18n::FileAccess::Private, kept_metainfo_path(folder, key), *stripped);
    }
    const auto trackers = record.find("trackers");
    if (trackers == record.end() || !trackers->is_array()) return false;
    json kept = json::array();
    for (const auto& tracker : *trackers) {
        if (tracker.is_string() && tracker_url_ok(tracker.get_ref<const std::string&>(), refuse_udp)) {
            kept.push_back(tracker);
        }
    }
    // Filtering only removes entries, so a smaller count is the whole test: 3 trackers with one
    // refused gives 2 < 3. It must be taken before the move.
    const bool shorter = kept.size() < trackers->size();
    *trackers = std::move(kept);
    return shorter;
}

}  // namespace

std::filesystem::path kept_metainfo_path(const std::filesystem::path& session_folder, std::string_view key) {
    return session_folder / (std::string(key) + ".torrent");
}

std::filesystem::path kept_resume_path(const std::filesystem::path& session_folder, std::string_view key) {
    return session_folder / (std::string(key) + ".resume");
}

bool is_torrent_key(std::string_view key) {
    // Upper-case digits fail too, so one hash can't lead to two file names.
    if (key.size() != 40) return false;
    for (const char c : key) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::optional<std::string> read_whole_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // An empty file gives an empty string, not nullopt.
    if (in.bad()) return std::nullopt;
    return std::move(bytes).str();
}

void rewrite_session_json(const std::filesystem::path& session_folder, bool refuse_udp) {
    const auto text = read_whole_file(session_folder / session_json_name);
    if (!text) return;
    // With exceptions off, malformed text gives a discarded value, and the file is left alone.
    json document = json::parse(*text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) return;
    const auto torrents = document.find("torrents");
    if (torrents == document.end() || !torrents->is_object()) return;
    bool changed = false;
    json kept = json::object();
    for (auto& [key, record] : torrents->items()) {  // std::map: byte order
        bool keep = false;
        if (!record.is_object()) {
            changed = true;
            continue;
        }
        // The call stands left of the || so that it runs for every record, even once changed is
        // true.
        changed = repair_record(session_folder, record, refuse_udp, keep) || changed;
        if (keep) kept[key] = std::move(record);
    }
    if (!changed) return;
    *torrents = std::move(kept);
    (void)write_session_json(session_folder, document.dump(-1, ' ', false, json::error_handler_t::replace));
}

bool write_session_json(const std::filesystem::path& session_folder, std::string_view text) {
    const auto temp = session_folder / session_json_temp_name;
    // A temporary file that can't be read back compares unequal to the text, so it fails here too.
    if (!write_all_synced(temp, text) || read_whole_file(temp) != text) {
        remove_quietly(temp);
        return false;
    }
    std::error_code error;
    std::filesystem::rename(temp, session_folder / session_json_name, error);
    if (error) remove_quietly(temp);
    return !error;
}

std::optional<std::uint16_t> read_listen_port(const std::filesystem::path& torrents_folder) {
    const auto text = read_whole_file(torrents_folder / listen_port_name);
    if (!text) return std::nullopt;
    std::string_view digits = engine::trim_white_space(*text);
    if (digits.starts_with('+')) digits.remove_prefix(1);
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
    std::uint16_t port = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    // The whole text must be one number from 1 to 65535: "+6881" gives 6881, "70000" overflows the
    // type, "68x" stops before its end, and "0" is refused.
    if (error != std::errc{} || end != digits.data() + digits.size() || port == 0) return std::nullopt;
    return port;
}

i18n::SaveResult write_listen_port(const std::filesystem::path& torrents_folder, std::uint16_t port) {
    return i18n::atomic_write_with(i18n::FileAccess::Private, torrents_folder / listen_port_name,
                                   std::to_string(port));
}

}  // namespace harvel::torrent
