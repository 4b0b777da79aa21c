#pragma once
// Why a site (or a premium-link service in front of one) will not hand over
// a file. Raised by the site handlers and link resolvers; carried by
// DownloadError's Site kind.

#include <chrono>
#include <optional>
#include <string>
#include <variant>

#include "engine/web/debrid_error.h"

namespace harvel::engine {

struct SiteError {
    // The file-sharing site shows an error page instead of the file.
    struct Drive {
        std::string message;
        bool operator==(const Drive&) const = default;
    };
    struct SignIn {
        bool operator==(const SignIn&) const = default;
    };
    struct NoAccess {
        bool operator==(const NoAccess&) const = default;
    };
    struct Folder {
        bool operator==(const Folder&) const = default;
    };
    // A file host's page link: only a browser gets the file from it.
    struct NeedsBrowser {
        std::string site;
        bool operator==(const NeedsBrowser&) const = default;
    };
    // A premium-link service refused; `wait` is set when the service's
    // failure means "ask again later" (its own wait, or a fixed one).
    struct Service {
        std::string service;  // its display name
        DebridError fault;
        std::optional<std::chrono::seconds> wait;
        bool operator==(const Service&) const = default;
    };

    std::variant<Drive, SignIn, NoAccess, Folder, NeedsBrowser, Service> reason;

    std::string text() const;
    // How long to wait before asking again, when waiting can help.
    std::optional<std::chrono::seconds> retry_wait() const;
    bool operator==(const SiteError&) const = default;
};

}  // namespace harvel::engine
