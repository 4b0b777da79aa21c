#pragma once
// DownloadError: the one failure type of the engine. Every step of a
// download returns it, the task result carries it, and the progress record
// keeps a copy and its user text. The kind numbers are stable: the
// application's sentence table and the retry classifiers key on them.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/client_error.h"
#include "engine/net/route_error.h"
#include "engine/tls/certificate_problem.h"
#include "engine/tls/missing_roots.h"
#include "engine/web/site_error.h"

namespace harvel::engine {

// Reason of a failed connection (the Connection kind).
enum class ConnectionFailure : std::uint8_t { CannotConnect, TimedOut, Lost, SecureFailed };

std::string_view text(ConnectionFailure reason);

class DownloadError {
public:
    struct Network {  // 0: an HTTP client failure; shared so copies stay cheap
        std::shared_ptr<const ClientError> error;
    };
    struct HttpStatus {  // 1
        std::uint16_t status = 0;
        // For a redirect that could not be followed: why its target was
        // refused. Empty otherwise.
        std::string refused_redirect{};
    };
    struct BotCheck {};  // 2
    struct ServerBusy {  // 3: 429 or 503; the wait is not part of the text
        std::uint16_t status = 0;
        std::optional<std::chrono::nanoseconds> retry_after;
    };
    struct BadRange {  // 4
        std::string detail;
    };
    struct ShortSegment {};  // 5
    struct FileChanged {};   // 6
    struct NoRanges {};      // 7
    struct CannotResume {    // 8
        std::string detail;
    };
    struct Disk {  // 9: a file operation failed
        std::shared_ptr<const IoError> error;
        std::filesystem::path path{};  // the file it failed on, when known
    };
    struct NoSpace {  // 10
        std::uint64_t needed = 0;   // the file
        std::uint64_t free = 0;     // what the volume has free
        std::uint64_t reserve = 0;  // kept free beyond the file
    };
    struct DiskFull {  // 11
        bool part_removed = false;  // the unfinished file could not resume and was removed
    };
    struct TooBig {      // 12: over the 4 GB file limit of the file system
        std::uint64_t size = 0;
        std::string file_system;
    };
    struct Cancelled {};  // 13
    struct Route {        // 14
        RouteError error;
    };
    struct AlreadyDownloading {  // 15
        std::filesystem::path path;
    };
    struct FolderUnavailable {  // 16
        std::filesystem::path path;
    };
    struct DriveGone {};    // 17
    struct PathTooLong {    // 18
        std::filesystem::path path;
    };
    struct WebPage {};      // 19
    struct MissingPart {};  // 20
    struct LinkExpired {};  // 21
    struct TooSlow {};      // 22
    struct ChecksumMismatch {  // 23
        std::string_view algorithm;  // a static label such as "SHA-256"
    };
    struct FtpReply {  // 24
        std::uint32_t code = 0;
        std::string text;
    };
    struct Connection {  // 25
        ConnectionFailure reason = ConnectionFailure::CannotConnect;
        std::string detail;  // may be empty
    };
    struct Site {  // 26
        SiteError error;
    };
    struct NoRoots {};  // 27
    struct Certificate {  // 28
        CertificateProblem problem = CertificateProblem::Refused;
    };

    using Value = std::variant<Network, HttpStatus, BotCheck, ServerBusy, BadRange, ShortSegment,
                               FileChanged, NoRanges, CannotResume, Disk, NoSpace, DiskFull,
                               TooBig, Cancelled, Route, AlreadyDownloading, FolderUnavailable,
                               DriveGone, PathTooLong, WebPage, MissingPart, LinkExpired,
                               TooSlow, ChecksumMismatch, FtpReply, Connection, Site, NoRoots,
                               Certificate>;

    // Any payload converts: DownloadError{DownloadError::HttpStatus{404}}.
    template <typename Kind>
        requires std::is_constructible_v<Value, Kind&&>
    DownloadError(Kind&& kind) : value_(std::forward<Kind>(kind)) {}

    // The kind number, 0 to 28.
    std::uint8_t kind() const { return static_cast<std::uint8_t>(value_.index()); }
    const Value& value() const { return value_; }
    template <typename Kind>
    bool is() const {
        return std::holds_alternative<Kind>(value_);
    }
    template <typename Kind>
    const Kind* get() const {
        return std::get_if<Kind>(&value_);
    }

    // The short user text: lower case, no final full stop.
    std::string text() const;
    // The developer form for logs: the kind's name and its fields.
    std::string diagnostic() const;

    // A new attempt at the same address may succeed.
    bool is_transient() const;
    // The address itself is wrong or refused; trying again cannot help.
    bool is_permanent() const;
    // A further connection was refused in a way that hints at a per-host
    // connection limit.
    bool suggests_connection_limit() const;

    // Conversions from the lower layers' failures.
    static DownloadError from_io(const IoError& error);
    static DownloadError from_io(std::error_code code);
    // The same, naming the file the operation failed on.
    static DownloadError from_io(const IoError& error, const std::filesystem::path& path);
    static DownloadError from_io(std::error_code code, const std::filesystem::path& path);
    static DownloadError from_client(ClientError error);
    static DownloadError from_browser_error(const ClientError& error);
    // A connection failure of a body reader: Connection with the given
    // reason, or Route when the chain holds an adapter refusal.
    static DownloadError from_io_chain(ConnectionFailure reason, const ClientError& error);
    static DownloadError from_ftp_error(const FtpFailure& failure, ConnectionFailure plain_reason);
    // NoRoots when the text is the missing-roots text, else Connection with
    // the cleaned text as detail.
    static DownloadError tls_error_from_text(ConnectionFailure reason, std::string_view text);

private:
    Value value_;
};

}  // namespace harvel::engine
