// The developer form of DownloadError for logs: the kind's name and fields,
// such as `NoSpace { needed: 10, free: 2, reserve: 0 }` or `HttpStatus(404)`.

#include <array>

#include "engine/error.h"
#include "engine/net/route_error_debug.h"

namespace harvel::engine {

namespace {

// Looked up by kind(), which is the variant's index, so the order has to be that of
// DownloadError::Value: HttpStatus at 1, Certificate at 28. A kind inserted into Value needs its
// name at the same position here, or every later kind is logged under its neighbour's name. The
// fixed size of 29 does not catch a list that is too short: the last entries would just be empty.
constexpr std::array<std::string_view, 29> kind_names{
    "Network",       "HttpStatus",   "BotCheck",    "ServerBusy",
    "BadRange",      "ShortSegment", "FileChanged", "NoRanges",
    "CannotResume",  "Disk",         "NoSpace",     "DiskFull",
    "TooBig",        "Cancelled",    "Route",       "AlreadyDownloading",
    "FolderUnavailable", "DriveGone", "PathTooLong", "WebPage",
    "MissingPart",   "LinkExpired",  "TooSlow",     "ChecksumMismatch",
    "FtpReply",      "Connection",   "Site",        "NoRoots",
    "Certificate",
};

// Looked up by the numeric value of ConnectionFailure, so the order follows its enumerators: Lost
// is 2 and finds the third name.
constexpr std::array<std::string_view, 4> reason_names{"CannotConnect", "TimedOut", "Lost",
                                                       "SecureFailed"};
// Looked up by the numeric value of CertificateProblem, with no range check, so both lists have to
// change together.
constexpr std::array<std::string_view, 7> problem_names{
    "Expired", "NotYetValid", "Untrusted", "WrongName", "Revoked", "WrongPurpose", "Refused"};

// The copy into a std::string is needed because a string_view cannot be appended to a string with
// +. The text between the quotes goes in unchanged.
std::string in_quotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string site_name(const SiteError& error) {
    // Chosen by the index of the reason held in the SiteError, so this order is tied to the order
    // of that variant's alternatives.
    constexpr std::array<std::string_view, 6> names{"Drive", "SignIn", "NoAccess", "Folder",
                                                    "NeedsBrowser", "Service"};
    return std::string(names[error.reason.index()]) + "(" + in_quotes(error.text()) + ")";
}

// One overload for each kind that prints fields; the template takes the rest, since a plain
// overload wins over it on an equal match. A new kind with fields but no overload still compiles
// and prints its name alone.
struct DiagnosticVisitor {
    // Only a reference: the string has to outlive the visitor, as the local in diagnostic() does.
    const std::string& name;
    std::string operator()(const DownloadError::Network& e) const {
        // The pointer is followed without a test, so a Network payload has to carry an error.
        return name + "(" + in_quotes(network_summary(*e.error)) + ")";
    }
    std::string operator()(const DownloadError::HttpStatus& e) const {
        return name + "(" + std::to_string(e.status) + ")";
    }
    std::string operator()(const DownloadError::ServerBusy& e) const {
        // The count is in nanoseconds: a 429 with a wait of two seconds gives ServerBusy(429,
        // 2000000000ns), one without a wait ServerBusy(429, None).
        std::string wait = e.retry_after
                               ? std::to_string(e.retry_after->count()) + "ns"
                               : std::string("None");
        return name + "(" + std::to_string(e.status) + ", " + wait + ")";
    }
    std::string operator()(const DownloadError::BadRange& e) const {
        return name + "(" + in_quotes(e.detail) + ")";
    }
    std::string operator()(const DownloadError::CannotResume& e) const {
        return name + "(" + in_quotes(e.detail) + ")";
    }
    std::string operator()(const DownloadError::Disk& e) const {
        // Prints the text of the I/O error only; the path kept beside it does not appear. The
        // error pointer must not be null.
        return name + "(" + in_quotes(e.error->text) + ")";
    }
    std::string operator()(const DownloadError::NoSpace& e) const {
        return name + " { needed: " + std::to_string(e.needed) +
               ", free: " + std::to_string(e.free) + ", reserve: " + std::to_string(e.reserve) +
               " }";
    }
    std::string operator()(const DownloadError::TooBig& e) const {
        return name + " { size: " + std::to_string(e.size) +
               ", file_system: " + in_quotes(e.file_system) + " }";
    }
    std::string operator()(const DownloadError::Route& e) const {
        return name + "(" + debug_text(e.error) + ")";
    }
    std::string operator()(const DownloadError::AlreadyDownloading& e) const {
        return name + "(" + in_quotes(e.path.string()) + ")";
    }
    std::string operator()(const DownloadError::FolderUnavailable& e) const {
        return name + "(" + in_quotes(e.path.string()) + ")";
    }
    std::string operator()(const DownloadError::PathTooLong& e) const {
        return name + "(" + in_quotes(e.path.string()) + ")";
    }
    std::string operator()(const DownloadError::ChecksumMismatch& e) const {
        return name + "(" + in_quotes(e.algorithm) + ")";
    }
    std::string operator()(const DownloadError::FtpReply& e) const {
        return name + " { code: " + std::to_string(e.code) + ", text: " + in_quotes(e.text) +
               " }";
    }
    std::string operator()(const DownloadError::Connection& e) const {
        return name + " { reason: " +
               std::string(reason_names[static_cast<std::size_t>(e.reason)]) +
               ", detail: " + in_quotes(e.detail) + " }";
    }
    std::string operator()(const DownloadError::Site& e) const {
        return name + "(" + site_name(e.error) + ")";
    }
    std::string operator()(const DownloadError::Certificate& e) const {
        return name + "(" +
               std::string(problem_names[static_cast<std::size_t>(e.problem)]) + ")";
    }
    // Kinds without fields print their name alone.
    template <typename Kind>
    std::string operator()(const Kind&) const {
        return name;
    }

    // Causes follow in their stored order, each after a colon: category 2 with the time-out flag
    // and causes "a" and "b" gives "category 2, timed out: a: b". The category stays a number
    // here.
    static std::string network_summary(const ClientError& error) {
        std::string text = "category " + std::to_string(static_cast<int>(error.category));
        if (error.timed_out) text += ", timed out";
        for (const auto& cause : error.causes) text += ": " + cause;
        return text;
    }
};
}  // namespace

std::string DownloadError::diagnostic() const {
    const std::string name(kind_names[kind()]);
    return std::visit(DiagnosticVisitor{name}, value_);
}

}  // namespace harvel::engine
