// Each kind's user text, in the interface language; which failures are worth a retry, which are final
// and which hint at a connection limit; and how other failures become one.

#include "engine/error.h"

#include <array>
#include <cerrno>

#include "engine/texts.h"
#include "i18n/size_texts.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"

namespace harvel::engine {

namespace {

// Indexed by ConnectionFailure's numeric value in text() and by position in network_text, so the
// order must match the enum. The entries stay untranslated here; tr is applied when a message is
// built.
constexpr std::array<std::string_view, 4> connection_texts{
    "cannot connect to the server",
    "the server did not answer in time",
    "the connection was lost while receiving data",
    "the secure connection failed",
};

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// The innermost cause of a chain, cleaned, or empty when it would show an
// address (a cause that quotes a URL is never shown).
std::string shown_cause(const std::vector<std::string>& causes) {
    if (causes.empty()) return {};
    std::string cause = strip_os_error(causes.back());
    if (contains(cause, "://")) return {};
    return cause;
}

// Adds the detail in brackets, or leaves the summary bare when there is none, so a cause that
// shown_cause held back leaves no empty brackets.
std::string with_detail(std::string_view summary, const std::string& detail) {
    std::string text(summary);
    if (!detail.empty()) text += " (" + detail + ")";
    return text;
}

std::string network_text(const ClientError& error) {
    using Category = ClientError::Category;
    // The order decides: a timeout wins over the category, so a connect attempt that timed out
    // reads as no answer in time and not as no connection. A category without a case of its own,
    // such as Answer, keeps this general text.
    std::string_view summary = "network error";
    if (error.timed_out)
        summary = connection_texts[1];
    else if (error.category == Category::Connect)
        summary = connection_texts[0];
    else if (error.category == Category::Body || error.category == Category::Decode)
        summary = connection_texts[2];
    else if (error.category == Category::Redirect)
        summary = "too many redirects";
    return with_detail(i18n::tr(summary), shown_cause(error.causes));
}

// An FTP reply body reduced to the text after its code, first line only:
// "550-File not found\r\n550 End" gives "File not found".
std::string ftp_reply_text(std::uint32_t code, std::string_view body) {
    // Trimming covers line ends too, so a reply that starts or ends with blank lines still gives
    // its first real line.
    constexpr std::string_view space = " \t\r\n\v\f";
    auto trim = [&](std::string_view t) {
        const auto first = t.find_first_not_of(space);
        if (first == std::string_view::npos) return std::string_view{};
        return t.substr(first, t.find_last_not_of(space) - first + 1);
    };
    std::string_view rest = trim(body);
    const std::string digits = std::to_string(code);
    // A body without the code in front is kept as it is. Otherwise the code goes, then any run of
    // dashes and spaces: "550-File not found" loses "550", then "-".
    if (rest.starts_with(digits)) {
        rest.remove_prefix(digits.size());
        while (!rest.empty() && (rest.front() == '-' || rest.front() == ' ')) rest.remove_prefix(1);
    }
    // Cuts at the first line end and drops the carriage return before it. For "550-\r\n550 End"
    // the first line is empty after the code, so the result is empty.
    if (auto newline = rest.find('\n'); newline != std::string_view::npos) {
        rest = rest.substr(0, newline);
        if (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
    }
    return std::string(trim(rest));
}

}  // namespace

// The reason must be one of the four that connection_texts covers, as the index is not checked.
std::string_view text(ConnectionFailure reason) {
    return connection_texts[static_cast<std::size_t>(reason)];
}

// Visits the stored kind and builds its message at the time of the call, so the same error follows
// a later change of language. std::visit needs an overload for every kind: a new one without its
// text doesn't compile.
std::string DownloadError::text() const {
    using i18n::format_named;
    using i18n::tr;
    struct Visitor {
        std::string operator()(const Network& e) const { return network_text(*e.error); }
        std::string operator()(const HttpStatus& e) const {
            // Set when the answer was a redirect that was not followed; the reason then joins the
            // status in the message.
            if (!e.refused_redirect.empty()) {
                return format_named(
                    tr("server answered {status}, a redirect whose target was refused: "
                       "{reason}"),
                    {{"status", status_text(e.status)}, {"reason", e.refused_redirect}});
            }
            return format_named(tr("server answered {status}"),
                                {{"status", status_text(e.status)}});
        }
        std::string operator()(const BotCheck&) const {
            return tr("the site's bot check refused the download");
        }
        std::string operator()(const ServerBusy& e) const {
            return format_named(tr("server busy ({status})"), {{"status", status_text(e.status)}});
        }
        std::string operator()(const BadRange& e) const {
            return format_named(tr("server sent an unexpected range: {detail}"),
                                {{"detail", e.detail}});
        }
        std::string operator()(const ShortSegment&) const {
            return tr("connection closed before the segment was complete");
        }
        std::string operator()(const FileChanged&) const {
            return tr("the file changed on the server");
        }
        std::string operator()(const NoRanges&) const {
            return tr("the server does not support ranges");
        }
        std::string operator()(const CannotResume& e) const {
            return format_named(tr("cannot resume: {reason}"), {{"reason", e.detail}});
        }
        std::string operator()(const Disk& e) const {
            // The path is empty unless the from_io overload that takes one made the error, so the
            // message leaves it out.
            if (e.path.empty()) return format_named(tr("disk: {error}"), {{"error", e.error->text}});
            return format_named(tr("disk: {path}: {error}"),
                                {{"path", e.path.string()}, {"error", e.error->text}});
        }
        std::string operator()(const NoSpace& e) const {
            // With no reserve the shorter sentence is used, which avoids telling the user that 0
            // bytes are kept free.
            if (e.reserve == 0) {
                return format_named(
                    tr("not enough disk space: {needed} needed, {free} free"),
                    {{"needed", i18n::size_text(e.needed)}, {"free", i18n::size_text(e.free)}});
            }
            return format_named(
                tr("not enough disk space: {needed} needed plus {reserve} kept free, {free} "
                   "free"),
                {{"needed", i18n::size_text(e.needed)},
                 {"reserve", i18n::size_text(e.reserve)},
                 {"free", i18n::size_text(e.free)}});
        }
        std::string operator()(const DiskFull& e) const {
            if (e.part_removed) {
                return tr(
                    "the disk is full; the unfinished file was removed, as this download cannot "
                    "resume");
            }
            return tr("the disk is full");
        }
        std::string operator()(const TooBig& e) const {
            return format_named(
                tr("{size} is too big for this {file_system} drive (files up to "
                   "4 GB)"),
                {{"size", i18n::size_text(e.size)}, {"file_system", e.file_system}});
        }
        std::string operator()(const Cancelled&) const { return tr("cancelled"); }
        std::string operator()(const Route& e) const { return e.error.text(); }
        std::string operator()(const AlreadyDownloading& e) const {
            return format_named(tr("already being downloaded: {path}"),
                                {{"path", e.path.string()}});
        }
        std::string operator()(const FolderUnavailable& e) const {
            return format_named(
                tr("the folder {path} is not available (drive removed or network share offline?)"),
                {{"path", e.path.string()}});
        }
        std::string operator()(const DriveGone&) const {
            return tr("the drive or network share is no longer available");
        }
        std::string operator()(const PathTooLong& e) const {
            return format_named(
                tr("the path is too long (a name may have 255 bytes and a whole path 4095): "
                   "{path}"),
                {{"path", e.path.string()}});
        }
        std::string operator()(const WebPage&) const {
            return tr("the site sent a web page instead of the file (a waiting page, a captcha "
                      "or a sign-in): open the link in your browser, finish there, and the "
                      "download comes back to Harvel");
        }
        std::string operator()(const MissingPart&) const {
            return tr("the server did not send the requested part");
        }
        std::string operator()(const LinkExpired&) const {
            return tr("the download link has expired (refresh the download address)");
        }
        std::string operator()(const TooSlow&) const {
            return tr("much slower than the other connections; reconnecting");
        }
        std::string operator()(const ChecksumMismatch& e) const {
            return format_named(
                tr("the file's {algorithm} checksum doesn't match (the data is kept; redownload "
                   "it)"),
                {{"algorithm", e.algorithm}});
        }
        std::string operator()(const FtpReply& e) const {
            return format_named(
                tr("the FTP server answered {code} {reply}"),
                {{"code", i18n::ui_digits(std::to_string(e.code))}, {"reply", e.text}});
        }
        std::string operator()(const Connection& e) const {
            // The qualifier is needed: inside this member a plain text would find
            // DownloadError::text and not the free function.
            return with_detail(tr(engine::text(e.reason)), e.detail);
        }
        std::string operator()(const Site& e) const { return e.error.text(); }
        std::string operator()(const NoRoots&) const { return tr(missing_roots_text); }
        std::string operator()(const Certificate& e) const {
            return tr(engine::text(e.problem));
        }
    };
    return std::visit(Visitor{}, value_);
}

// True when the same request may work if simply tried again. It is not the opposite of
// is_permanent: a full disk or a cancel is neither, so a caller must not work out one answer from
// the other.
bool DownloadError::is_transient() const {
    using Category = ClientError::Category;
    if (const auto* e = get<Network>()) {
        // A timeout counts whatever the category. Otherwise a refused redirect chain, a decoding
        // failure or an unusable answer is not retried, as these come from what the server sent.
        const auto c = e->error->category;
        return e->error->timed_out || c == Category::Connect || c == Category::Request ||
               c == Category::Body;
    }
    if (const auto* e = get<HttpStatus>())
        return e->status == 500 || e->status == 502 || e->status == 504;
    if (is<ServerBusy>() || is<ShortSegment>()) return true;
    // Only these codes are retried; 452, for one, is neither transient here nor permanent below.
    if (const auto* e = get<FtpReply>())
        return e->code == 421 || e->code == 425 || e->code == 426 || e->code == 450 ||
               e->code == 451;
    // A lost, refused or late connection may recover; a failed secure handshake is expected to
    // fail the same way again.
    if (const auto* e = get<Connection>()) return e->reason != ConnectionFailure::SecureFailed;
    // A site error carrying a wait time is transient and one without it permanent, so for this
    // kind the two tests are exact opposites.
    if (const auto* e = get<Site>()) return e->error.retry_wait().has_value();
    return false;
}

// True when the server's answer is taken as final for this address. Local failures such as a
// missing folder or a full disk return false here.
bool DownloadError::is_permanent() const {
    if (const auto* e = get<HttpStatus>())
        return e->status == 401 || e->status == 403 || e->status == 404 || e->status == 410 ||
               e->status == 416;
    if (is<BotCheck>() || is<WebPage>() || is<LinkExpired>()) return true;
    if (const auto* e = get<FtpReply>())
        return e->code == 530 || e->code == 532 || e->code == 550 || e->code == 553;
    if (const auto* e = get<Site>()) return !e->error.retry_wait().has_value();
    return false;
}

// Asks whether the server may be refusing extra connections rather than the file. It overlaps the
// two tests above: 403 and FTP 530 are permanent and still a hint, while FTP 421 is transient and
// a hint.
bool DownloadError::suggests_connection_limit() const {
    if (const auto* e = get<Network>()) return e->error->category == ClientError::Category::Connect;
    if (const auto* e = get<HttpStatus>()) return e->status == 403;
    if (is<ServerBusy>()) return true;
    if (const auto* e = get<FtpReply>()) return e->code == 421 || e->code == 530;
    // A connection reported as TimedOut or Lost is no hint here, only one that could not be made.
    if (const auto* e = get<Connection>()) return e->reason == ConnectionFailure::CannotConnect;
    return false;
}

// Gives the failures that need their own message a kind of their own and keeps the rest as Disk
// with the original error.
DownloadError DownloadError::from_io(const IoError& error) {
    // The numbers below are errno values, which mean this only in these two categories; the same
    // number in another category could stand for something else.
    if (error.code.category() == std::system_category() ||
        error.code.category() == std::generic_category()) {
        switch (error.code.value()) {
            case ENOSPC:
            // A used-up quota is reported like a full disk.
            case EDQUOT: return DiskFull{};
            // From here on the device or the network share behind the path has gone, not just one
            // file.
            case ENODEV:
            case ENXIO:
            case ENOMEDIUM:
            case ESTALE:
            case ENOTCONN:
            case EHOSTDOWN: return DriveGone{};
            default: break;
        }
    }
    return Disk{std::make_shared<const IoError>(error)};
}

DownloadError DownloadError::from_io(std::error_code code) {
    return from_io(IoError::from_code(code));
}

// Adds the path only when the conversion ended as Disk. DiskFull and DriveGone concern the whole
// drive and have no use for it, so ENOSPC with a path still gives a plain DiskFull.
DownloadError DownloadError::from_io(const IoError& error, const std::filesystem::path& path) {
    DownloadError converted = from_io(error);
    if (auto* disk = std::get_if<Disk>(&converted.value_)) disk->path = path;
    return converted;
}

DownloadError DownloadError::from_io(std::error_code code, const std::filesystem::path& path) {
    return from_io(IoError::from_code(code), path);
}

// Goes from the most specific kind to the most general. Missing root certificates are looked for
// first, so they are not reported as a fault in the server's certificate. The error is moved only
// in the last step, after both checks have read it.
DownloadError DownloadError::from_client(ClientError error) {
    if (is_missing_roots_error(error.causes)) return NoRoots{};
    if (error.certificate) return Certificate{*error.certificate};
    return Network{std::make_shared<const ClientError>(std::move(error))};
}

// Sorts a browser client's error into a connection reason. A route error comes first and keeps its
// own text, as the server was not what failed.
DownloadError DownloadError::from_browser_error(const ClientError& error) {
    using Category = ClientError::Category;
    if (error.route) return Route{*error.route};
    // Nothing went wrong with the connection: the answer itself is unusable.
    if (error.category == Category::Answer) return Network{std::make_shared<const ClientError>(error)};
    // The default for whatever matches no case below. Tls is tested before the timeout, so a
    // handshake that timed out becomes SecureFailed, which is_transient does not retry, while a
    // plain connect that timed out becomes TimedOut, which it does.
    ConnectionFailure reason = ConnectionFailure::CannotConnect;
    if (error.category == Category::Tls)
        reason = ConnectionFailure::SecureFailed;
    else if (error.timed_out)
        reason = ConnectionFailure::TimedOut;
    else if (error.category == Category::Body || error.category == Category::Decode)
        reason = ConnectionFailure::Lost;
    return Connection{reason, shown_cause(error.causes)};
}

// For callers that already know at which stage it failed: the reason is theirs, and only a route
// error overrides it.
DownloadError DownloadError::from_io_chain(ConnectionFailure reason, const ClientError& error) {
    if (error.route) return Route{*error.route};
    return Connection{reason, shown_cause(error.causes)};
}

// plain_reason is the caller's stage, such as connecting or receiving, and is used where the
// failure itself doesn't say more.
DownloadError DownloadError::from_ftp_error(const FtpFailure& failure,
                                            ConnectionFailure plain_reason) {
    struct Visitor {
        ConnectionFailure plain_reason;
        DownloadError operator()(const FtpFailure::Io& f) const {
            // Comparing with std::errc matches a timeout from the system or the generic category.
            // It overrides plain_reason and carries no detail, since the summary already says it.
            if (f.error.code == std::errc::timed_out)
                return Connection{ConnectionFailure::TimedOut, {}};
            return tls_error_from_text(plain_reason, f.error.text);
        }
        DownloadError operator()(const FtpFailure::Secure& f) const {
            // A secure failure ignores plain_reason, yet can still turn into NoRoots when its text
            // says so.
            return tls_error_from_text(ConnectionFailure::SecureFailed, f.text);
        }
        DownloadError operator()(const FtpFailure::Reply& f) const {
            // The code is kept as a number beside the cleaned text because the three tests above
            // decide by it.
            return FtpReply{f.code, ftp_reply_text(f.code, f.body)};
        }
        DownloadError operator()(const FtpFailure::Other& f) const {
            return tls_error_from_text(plain_reason, f.text);
        }
    };
    return std::visit(Visitor{plain_reason}, failure.what);
}

// Missing roots can be told only from the text here, so the match depends on missing_roots_text
// appearing in it word for word. Any other text becomes the detail of a Connection error with the
// given reason.
DownloadError DownloadError::tls_error_from_text(ConnectionFailure reason, std::string_view text) {
    if (contains(text, missing_roots_text)) return NoRoots{};
    return Connection{reason, strip_os_error(text)};
}

}  // namespace harvel::engine
