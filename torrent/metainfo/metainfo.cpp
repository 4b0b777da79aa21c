/*
 * Reads metainfo with two readers, one for the raw names and libtorrent for the rest, and makes or
 * inspects magnet links. `checked` joins both readers and stands behind check_torrent_bytes and
 * read_torrent_info, so these accept and refuse the same bytes. The magnet and single-file
 * functions call the parser directly and do not run the file-list check.
 */
#include "torrent/metainfo/metainfo.h"

#include <libtorrent/load_torrent.hpp>
#include <libtorrent/magnet_uri.hpp>
#include <libtorrent/torrent_info.hpp>

#include <algorithm>
#include <cctype>
#include <exception>
#include <memory>
#include <sstream>

#include "engine/url.h"
#include "engine/whatwg/form_urlencode.h"
#include "torrent/intake/torrent_file_read.h"
#include "torrent/metainfo/raw_names.h"
#include "torrent/renames/rename_table.h"
#include "torrent/trackers/tracker_lists.h"

namespace harvel::torrent {
namespace {

using Parsed = std::shared_ptr<const lt::torrent_info>;

// The engine's reader; none for bytes that are not metainfo.
Parsed parse(std::string_view bytes) {
    // The same cap as for reading the file, so the parser takes what read_torrent_file lets
    // through; it fits an int.
    lt::load_torrent_limits limits;
    limits.max_buffer_size = static_cast<int>(max_torrent_file_size);
    try {
        return std::make_shared<const lt::torrent_info>(
            lt::span<const char>(bytes.data(), static_cast<std::ptrdiff_t>(bytes.size())), limits, lt::from_span);
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::string v1_hex(const lt::torrent_info& info) {
    std::ostringstream text;
    text << info.info_hashes().v1;
    return text.str();
}

// Two readings of the same bytes, kept together because the file list needs both.
struct Checked {
    Parsed parsed;
    RawNames names;
};

// The names first: the engine refuses some unsafe names itself (a ".."
// name reads to nothing), and an unsafe name must say so whatever the
// engine thinks of the rest.
std::expected<Checked, TorrentError> checked(std::string_view bytes) {
    auto raw = read_raw_names(bytes);
    if (raw) {
        if (auto refusal = check_file_list(raw->files)) return std::unexpected(std::move(*refusal));
    }
    Parsed parsed = parse(bytes);
    if (!parsed) return std::unexpected(TorrentError{TorrentError::Kind::NotATorrent, {}, {}});
    if (!parsed->info_hashes().has_v1()) return std::unexpected(engine_error(std::string(v2_only_text)));
    // Held back until here, so that bytes libtorrent can't read are reported as no torrent, and
    // v2-only ones as such, before this reader's own error.
    if (!raw) return std::unexpected(engine_error(raw.error()));
    return Checked{std::move(parsed), std::move(*raw)};
}

// The engine's paths of a multi-file torrent start with the torrent's
// folder; ours are inside it.
std::filesystem::path inside_torrent(const lt::file_storage& files, lt::file_index_t index, bool multi_file) {
    std::filesystem::path path = files.file_path(index);
    if (!multi_file) return path;
    std::filesystem::path inside;
    // Drops the first part: "dir/sub/x" becomes "sub/x".
    for (auto part = std::next(path.begin()); part != path.end(); ++part) inside /= *part;
    return inside;
}

}  // namespace

std::optional<TorrentError> check_torrent_bytes(std::string_view bytes) {
    const auto result = checked(bytes);
    return result ? std::nullopt : std::optional(result.error());
}

std::expected<TorrentInfo, TorrentError> read_torrent_info(std::string_view bytes) {
    const auto result = checked(bytes);
    if (!result) return std::unexpected(result.error());
    const Parsed& parsed = result->parsed;
    TorrentInfo info;
    info.info_hash = v1_hex(*parsed);
    // The hash stands in for a missing name, so `name` isn't left empty.
    info.name = parsed->name().empty() ? info.info_hash : parsed->name();
    info.metainfo = std::string(bytes);
    info.piece_length = static_cast<std::uint32_t>(parsed->piece_length());
    const lt::file_storage& files = parsed->orig_files();
    for (const lt::file_index_t index : files.file_range()) {
        // Padding files are added too, so a file's place in `info.files` equals its number in the
        // torrent, which unknown_file_number relies on.
        info.files.push_back(TorrentFile{inside_torrent(files, index, result->names.multi_file),
                                         static_cast<std::uint64_t>(files.file_size(index)), files.pad_file_at(index)});
    }
    // Last, as it takes both the info hash and the full file list.
    apply_cached_rename(info.info_hash, info.files);
    return info;
}

// None when libtorrent can't parse the bytes, when there is no v1 hash or when the raw names can't
// be read.
std::optional<std::string> magnet_from_torrent(std::string_view bytes) {
    const Parsed parsed = parse(bytes);
    if (!parsed || !parsed->info_hashes().has_v1()) return std::nullopt;
    const auto raw = read_raw_names(bytes);
    if (!raw) return std::nullopt;
    std::string link = "magnet:?xt=urn:btih:" + v1_hex(*parsed);
    // The name comes from the raw reader, and `dn` is left out when it is missing or empty.
    if (raw->name && !raw->name->empty()) link += "&dn=" + engine::form_urlencode(*raw->name);
    for (const std::string& tracker : torrent_trackers(bytes)) link += "&tr=" + engine::form_urlencode(tracker);
    return link;
}

// Gives the hash in the same hex form as v1_hex, so a link and a .torrent of one torrent have
// equal keys, even when the link writes its hash in base32.
std::optional<std::string> magnet_key(std::string_view link) {
    lt::error_code error;
    const lt::add_torrent_params params = lt::parse_magnet_uri(lt::string_view(link.data(), link.size()), error);
    if (error || !params.info_hashes.has_v1()) return std::nullopt;
    std::ostringstream text;
    text << params.info_hashes.v1;
    return text.str();
}

// True as soon as one "xt=urn:btih:" field holds a hash of the wrong length or alphabet; false
// when the link has no such field.
bool names_unreadable_hash(std::string_view link) {
    const auto query = link.find('?');
    if (query == std::string_view::npos) return false;
    const auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
    const auto starts_with = [&](std::string_view text, std::string_view head) {
        return text.size() >= head.size() &&
               std::ranges::equal(text.substr(0, head.size()), head, {}, lower, {});
    };
    std::string_view rest = link.substr(query + 1);
    while (!rest.empty()) {
        const auto end = rest.find('&');
        const std::string_view field = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        constexpr std::string_view head = "xt=urn:btih:";
        if (!starts_with(field, head)) continue;
        const std::string_view hash = field.substr(head.size());
        // Both forms spell a 20-byte SHA-1: 40 hex digits of 4 bits or 32 base32 digits of 5 bits,
        // 160 bits either way.
        const bool hex = hash.size() == 40 && std::ranges::all_of(hash, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
        const bool base32 = hash.size() == 32 && std::ranges::all_of(hash, [&](char c) {
                                const char l = lower(c);
                                return (l >= 'a' && l <= 'z') || (l >= '2' && l <= '7');
                            });
        if (!hex && !base32) return true;
    }
    return false;
}

std::optional<std::filesystem::path> single_file_path_of(std::string_view bytes) {
    const Parsed parsed = parse(bytes);
    // `num_files` counts padding files too, so one real file beside padding gives none.
    if (!parsed || parsed->orig_files().num_files() != 1) return std::nullopt;
    // libtorrent's own path: for a folder holding one file the folder's name stays in front,
    // unlike the paths of read_torrent_info.
    return std::filesystem::path(parsed->orig_files().file_path(lt::file_index_t{0}));
}

}  // namespace harvel::torrent
