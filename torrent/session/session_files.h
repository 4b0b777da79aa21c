#pragma once
// The files of the torrents folder that are ours: "listen-port", and the
// session folder's "session.json" (the kept torrents' records) repaired
// before the engine sees any of them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "i18n/atomic_save.h"

namespace harvel::torrent {

inline constexpr std::string_view session_json_name = "session.json";
inline constexpr std::string_view session_json_temp_name = "session.json.qrv-tmp";
inline constexpr std::string_view listen_port_name = "listen-port";

// A kept torrent's files in the session folder, named by its key.
std::filesystem::path kept_metainfo_path(const std::filesystem::path& session_folder, std::string_view key);
std::filesystem::path kept_resume_path(const std::filesystem::path& session_folder, std::string_view key);

// 40 lowercase hex digits: the only keys that may name files.
bool is_torrent_key(std::string_view key);

// Drops the records whose metainfo is gone or unsafe (deleting their
// .torrent and .resume), strips refused trackers from the records and the
// kept .torrent files. An unchanged document keeps its bytes; a changed
// one is written compact with keys in byte order, read back, then renamed
// over the old one. Every failure leaves the files as they were.
void rewrite_session_json(const std::filesystem::path& session_folder, bool refuse_udp);

// Writes the document through the temporary file, fsync, read-back and
// rename; false when any step failed (the old file then stays).
bool write_session_json(const std::filesystem::path& session_folder, std::string_view text);

std::optional<std::uint16_t> read_listen_port(const std::filesystem::path& torrents_folder);
// Through the atomic save, 0600: a reader never meets half a number.
i18n::SaveResult write_listen_port(const std::filesystem::path& torrents_folder, std::uint16_t port);

std::optional<std::string> read_whole_file(const std::filesystem::path& path);

}  // namespace harvel::torrent
