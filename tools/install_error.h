#pragma once
// Why an external tool's install or update failed, and the summary of a
// failed connection behind it (the host and what went wrong), which the
// advice after a failed install chooses by.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "engine/client_error.h"
#include "engine/error.h"
#include "engine/net/route_error.h"
#include "tools/list_key.h"

namespace harvel::tools {

struct ConnectionFailure;

struct InstallError {
    struct Http {  // an HTTP client failure; shared so copies stay cheap
        std::shared_ptr<const engine::ClientError> error;
    };
    struct Io {  // writing the tool's files failed
        engine::IoError error;
    };
    struct BadSignature {  // the checksum list is not signed by `key`
        ListKey key;
    };
    struct NoKey {  // this build carries no key to check `key`'s lists
        ListKey key;
    };
    struct BadChecksum {};   // the downloaded program doesn't match its signed checksum
    struct Missing {         // what the release lacks
        std::string what;
    };
    struct BadRelease {
        std::string detail;
    };
    struct NotTheProgram {  // the expected program's name
        std::string name;
    };
    struct TooOld {
        std::string name;
        std::string version;
        std::string oldest;
    };
    struct Download {  // a file of the release could not be downloaded
        std::string host;
        engine::DownloadError error;
    };
    struct Adapter {
        engine::AdapterError error;
    };

    std::variant<Http, Io, BadSignature, NoKey, BadChecksum, Missing, BadRelease, NotTheProgram, TooOld,
                 Download, Adapter>
        what;

    // The message logs and the console print: "network: …", "disk: …",
    // "the release has no …", "{host}: …" and the rest.
    std::string text() const;

    // The failed connection behind this error, when there is one.
    std::optional<ConnectionFailure> network_problem() const;
};

// The order is stable: the sentences and their advice key on it.
enum class FailureKind : std::uint16_t {
    NotFound,
    Refused,
    Cut,
    Unreachable,
    TimedOut,
    Tls,
    Status,
    CutShort,
    Other,
};

struct ConnectionFailure {
    std::string host;  // as the address writes it, IPv6 without brackets
    FailureKind kind = FailureKind::Other;
    std::uint16_t status = 0;  // for Status only
    bool operator==(const ConnectionFailure&) const = default;
};

// Whose key it is, as the texts name it: "yt-dlp's key", "gallery-dl's
// key", "Harvel's release key".
std::string_view key_owner(ListKey key);

// The sentence of a build without `key`, with the way to the system's
// package where there is one (Harvel's own comes with its package).
std::string_view no_key_sentence(ListKey key);

// Only an HTTP failure whose address has a host, and a failed download
// whose error is about its connection, yield one.
std::optional<ConnectionFailure> connection_failure(const InstallError& error);

}  // namespace harvel::tools
