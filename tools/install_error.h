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
        enum class Part : std::uint8_t {
            file,      // a file of the release, `name`
            checksum,  // the line of `name` in its checksum list
            program,   // the program `name` in the release's archive
            build,     // a build of the program `name` for `system`
        };
        Part part = Part::file;
        std::string name;
        std::string system;  // for a build only
    };
    // This build of Harvel installs no copy of `program` on this system: the
    // system's package `package` is the way.
    struct NoOwnBuild {
        std::string program;
        std::string package;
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

    std::variant<Http, Io, BadSignature, NoKey, BadChecksum, Missing, NoOwnBuild, BadRelease,
                 NotTheProgram, TooOld, Download, Adapter>
        what;

    // The clause of this failure in the interface's language, for a log, the
    // console and a window: each kind worded once through the catalogue.
    std::string text() const;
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

// Only an HTTP failure whose address has a host, and a failed download
// whose error is about its connection, yield one.
std::optional<ConnectionFailure> connection_failure(const InstallError& error);

}  // namespace harvel::tools
