/*
 * Runs a torrent engine inside a freshly made temporary folder and ties the folder's life to one
 * object. start() makes the folder, the constructor writes it into the wanted settings, and the
 * engine is then started on the handles. Both close() and the destructor let go of the shared
 * session first, then stop or destroy the handles, and remove the folder last.
 */
#include "cli/private_torrent_session.h"

#include <stdlib.h>

#include <asio/this_coro.hpp>

#include <cerrno>
#include <string>
#include <system_error>

#include "torrent/session/torrent_ops.h"

namespace harvel::cli {
namespace {

// mkdtemp makes the folder 0700 under a name nobody else can take.
std::expected<std::filesystem::path, CommandError> make_session_folder() {
    std::error_code error;
    const std::filesystem::path system = std::filesystem::temp_directory_path(error);
    if (error) return std::unexpected(CommandError(error.message()));
    // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string; the
    // finished name is read back from it.
    std::string pattern = (system / ".tmpXXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        return std::unexpected(CommandError(std::generic_category().message(errno)));
    }
    return std::filesystem::path(pattern);
}

torrent::SessionConfig console_config(const std::filesystem::path& folder) {
    torrent::SessionConfig config;
    config.folder = folder;
    config.incoming = true;
    config.upnp = true;
    config.dht = true;
    config.lsd = true;
    return config;
}

}  // namespace

PrivateTorrentSession::PrivateTorrentSession(std::filesystem::path folder, const asio::any_io_executor& executor)
    : folder_(std::move(folder)), handles_(std::make_unique<torrent::SessionHandles>(executor)) {
    handles_->wanted = console_config(folder_);
}

asio::awaitable<std::expected<std::unique_ptr<PrivateTorrentSession>, CommandError>> PrivateTorrentSession::start() {
    auto folder = make_session_folder();
    if (!folder) co_return std::unexpected(std::move(folder.error()));
    // From here on the object owns the folder, so a failed start below still removes it through
    // the destructor.
    std::unique_ptr<PrivateTorrentSession> own(
        new PrivateTorrentSession(std::move(*folder), co_await asio::this_coro::executor));
    auto started = co_await torrent::start_torrent_session(*own->handles_, {});
    if (!started) co_return std::unexpected(CommandError(std::move(started.error())));
    own->session_ = std::move(*started);
    co_return own;
}

asio::awaitable<void> PrivateTorrentSession::close() {
    session_.reset();
    co_await torrent::stop_torrent_session(*handles_);
    remove_folder();
}

PrivateTorrentSession::~PrivateTorrentSession() {
    // The engine goes before its folder, so that nothing it saves on the way
    // out brings a part of the folder back.
    session_.reset();
    handles_.reset();
    remove_folder();
}

// Runs a second time when a closed session is destroyed: remove_all on a path already gone is no
// error, and other errors are dropped.
void PrivateTorrentSession::remove_folder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

}  // namespace harvel::cli
