#pragma once
// What the engine asks of an FTP server: open a download's first retrieval
// with what the server says of the file, start a retrieval at an offset,
// ask the file's size and time, and, for the link probe, log in at one
// address and ask the size. Every operation races the given cancellation
// token and answers the Cancelled kind when it wins. Connections come from
// and go back to the target's pool.

#include <asio/awaitable.hpp>
#include <asio/ip/address.hpp>

#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>

#include "engine/async/cancellation.h"
#include "engine/error.h"
#include "engine/ftp/ftp_connection.h"
#include "engine/ftp/ftp_target.h"
#include "engine/ftp/ftp_transfer.h"

namespace harvel::engine {

struct FtpFileFacts {
    std::optional<std::uint64_t> size;
    std::optional<std::chrono::system_clock::time_point> modified;
};

struct FtpOpened {
    std::unique_ptr<FtpTransfer> transfer;  // from byte 0
    std::optional<std::uint64_t> size;
    std::optional<std::chrono::system_clock::time_point> modified;
    bool restart = false;  // the server restarts a retrieval at an offset
};

template <typename T>
using FtpResult = std::expected<T, DownloadError>;

// Connects and logs in on a new control connection, learns the server's
// features (EPSV), the file's size, time and restart support, then starts
// the retrieval of the whole file on the same connection.
asio::awaitable<FtpResult<FtpOpened>> ftp_open(std::shared_ptr<FtpTarget> target,
                                               CancellationToken cancel);

// A retrieval from `offset`, on an idle connection of the pool when there is
// one. When that start fails with anything but a permanent reply (500 and
// above) the connection is dropped and one new connection tries once more.
// A refused restart arrives as the FtpReply with the server's code (500,
// 501, 502 or 504: the server cannot restart); a start past byte 0 that
// succeeds means the server honoured the offset. The transfer's exact
// length is `size` less `offset` (never below 0) when the size is known.
asio::awaitable<FtpResult<std::unique_ptr<FtpTransfer>>> ftp_start_at(
    std::shared_ptr<FtpTarget> target, std::uint64_t offset, std::optional<std::uint64_t> size,
    CancellationToken cancel);

// The file's size and time, asked on an idle connection of the pool (or a
// new one), which goes back to the pool.
asio::awaitable<FtpResult<FtpFileFacts>> ftp_file_facts(std::shared_ptr<FtpTarget> target,
                                                        CancellationToken cancel);

// Connects to `address` alone (with the target's adapter binding and
// security) and logs in.
asio::awaitable<FtpResult<std::unique_ptr<FtpConnection>>> ftp_connect(
    std::shared_ptr<FtpTarget> target, asio::ip::address address, CancellationToken cancel);

// On a logged-in connection: the feature probe (which sets the target's
// `epsv`) and the file's size.
asio::awaitable<FtpResult<std::optional<std::uint64_t>>> ftp_probe_size(
    std::shared_ptr<FtpTarget> target, const FtpConnection& connection, CancellationToken cancel);

}  // namespace harvel::engine
