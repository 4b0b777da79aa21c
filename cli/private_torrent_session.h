#pragma once
// The console's own torrent session: started for one command in a new
// folder of the system's temporary folder (".tmpXXXXXX", 0700), with fixed
// settings that read nothing of the application's, and removed with that
// folder when the command ends, however it ends.

#include <asio/awaitable.hpp>

#include <expected>
#include <filesystem>
#include <memory>

#include "cli/command_error.h"
#include "torrent/session/torrent_session.h"

namespace harvel::cli {

class PrivateTorrentSession {
public:
    static asio::awaitable<std::expected<std::unique_ptr<PrivateTorrentSession>, CommandError>> start();
    PrivateTorrentSession(const PrivateTorrentSession&) = delete;
    PrivateTorrentSession& operator=(const PrivateTorrentSession&) = delete;
    // Unclosed: the engine stopped where it stands, then the folder removed.
    ~PrivateTorrentSession();

    const torrent::SharedSession& session() const { return session_; }
    const std::filesystem::path& folder() const { return folder_; }
    // The session stopped in order, then the folder removed.
    asio::awaitable<void> close();

private:
    PrivateTorrentSession(std::filesystem::path folder, const asio::any_io_executor& executor);
    void remove_folder();

    std::filesystem::path folder_;
    std::unique_ptr<torrent::SessionHandles> handles_;
    torrent::SharedSession session_;
};

}  // namespace harvel::cli
