#pragma once
// Bringing a small remote file (a feed, a .torrent) into memory through a
// temporary engine download in the data folder's "torrents" folder, never
// holding more than a cap: the download is watched every 100 ms and
// cancelled as soon as its named total or its bytes pass the cap. Its
// files are removed however the fetch ends, cancellation included.

#include <asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/download.h"
#include "engine/http/headers.h"
#include "engine/url.h"

namespace harvel::app {

inline constexpr std::chrono::milliseconds capped_fetch_poll{100};
// No .torrent file of any use comes near this.
inline constexpr std::uint64_t torrent_file_cap = 10 * 1024 * 1024;

struct TooLarge {
    bool operator==(const TooLarge&) const = default;
};
// The bytes (never more than the cap), too large, or a user sentence.
using CappedFetch = std::variant<std::vector<std::uint8_t>, TooLarge, std::string>;

// The data folder's "torrents"; nothing without a data folder.
std::optional<std::filesystem::path> torrents_folder();

// "fetched-<ns since 1970>-<n>.part-of-qrv": the counter keeps two fetches
// of one clock tick apart.
std::filesystem::path capped_fetch_name(const std::filesystem::path& folder);

// A total or a byte count equal to the cap passes.
asio::awaitable<CappedFetch> fetch_capped_in(std::optional<std::filesystem::path> folder,
                                             engine::DownloadOptions options, engine::HeaderMap headers,
                                             engine::Url address, std::uint64_t cap);
asio::awaitable<CappedFetch> fetch_capped(engine::DownloadOptions options, engine::HeaderMap headers,
                                          engine::Url address, std::uint64_t cap);

// The bytes of a .torrent file, or a user sentence.
using TorrentFetch = std::variant<std::vector<std::uint8_t>, std::string>;
TorrentFetch as_torrent_fetch(CappedFetch fetched);
asio::awaitable<TorrentFetch> fetch_torrent_file(engine::DownloadOptions options, engine::HeaderMap headers,
                                                 engine::Url address);

}  // namespace harvel::app
