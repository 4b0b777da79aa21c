// A target made from an address: credentials from the URL, a Basic header or
// the anonymous login, the path decoded, the port chosen by the scheme.

#include "engine/ftp/ftp_target.h"

#include <string_view>

#include "engine/http/resolve_pin.h"
#include "engine/naming/unicode_text.h"
#include "i18n/base64.h"

namespace harvel::engine {
namespace {

// What anonymous servers are given as the password: an address-like text,
// as custom has it.
constexpr std::string_view anonymous_password = "zxq@";

struct Credentials {
    std::string user;
    std::string password;
};

// Escapes are undone before the UTF-8 repair, since the bytes of "%C3%A9" form one character only
// once both are decoded.
std::string decoded(std::string_view text) { return utf8_lossy(percent_decode(text)); }

// The comparison is exact and any other scheme counts as Plain; ftp_target_from_url does not check
// the scheme itself.
FtpSecurity security_of(std::string_view scheme) {
    if (scheme == "ftpes") return FtpSecurity::Explicit;
    if (scheme == "ftps") return FtpSecurity::Implicit;
    return FtpSecurity::Plain;
}

// "Basic " and Base64 of "user:password", as a browser would send it.
std::optional<Credentials> basic_credentials(const HeaderMap& headers) {
    const auto found = headers.find("Authorization");
    if (found == headers.end()) return std::nullopt;
    std::string_view value = found->second;
    if (!value.starts_with("Basic ") && !value.starts_with("basic ")) return std::nullopt;
    value.remove_prefix(6);
    const auto bytes = i18n::decode_base64_strict(trim_white_space(value));
    // A header that can't be read counts as no header at all: the download goes on with what the
    // URL gives instead of failing.
    if (!bytes) return std::nullopt;
    const std::string text(bytes->begin(), bytes->end());
    if (!is_valid_utf8(text)) return std::nullopt;
    // The first colon divides the two, so a password may hold more of them: "ann:a:b" gives the
    // user "ann" and the password "a:b".
    const auto colon = text.find(':');
    if (colon == std::string::npos) return std::nullopt;
    return Credentials{text.substr(0, colon), text.substr(colon + 1)};
}

Credentials credentials_of(const Url& url, const HeaderMap& headers) {
    Credentials credentials;
    if (url.password()) {
        credentials = {decoded(url.user().value_or("")), decoded(*url.password())};
    } else if (auto basic = basic_credentials(headers)) {
        credentials = std::move(*basic);
    } else {
        credentials.user = decoded(url.user().value_or(""));
    }
    const bool anonymous = credentials.user.empty() || credentials.user == "ftp" ||
                           credentials.user == "anonymous";
    // This also turns a bare "ftp" user into "anonymous"; a user of that name who brings a
    // password keeps both.
    if (anonymous && credentials.password.empty()) {
        credentials = {"anonymous", std::string(anonymous_password)};
    }
    return credentials;
}

std::string path_of(const Url& url) {
    std::string_view path = url.path();
    // Only one slash goes, so "//pub/a" becomes "/pub/a".
    if (path.starts_with('/')) path.remove_prefix(1);
    // A type suffix ("file.iso;type=i") is a transfer mode, not a name.
    if (const auto type = path.rfind(";type="); type != std::string_view::npos) {
        // Cut before decoding, so that an escaped "%3Btype=" stays part of the name.
        // "/a%20b.iso;type=i" ends as "a b.iso".
        path = path.substr(0, type);
    }
    return decoded(path);
}

}  // namespace

bool is_ftp_url(const Url& url) {
    const std::string& scheme = url.scheme();
    return scheme == "ftp" || scheme == "ftps" || scheme == "ftpes";
}

std::expected<std::shared_ptr<FtpTarget>, DownloadError> ftp_target_from_url(
    const Url& url, const HeaderMap& headers, const DownloadOptions& options) {
    if (url.host().empty()) {
        return std::unexpected(DownloadError(DownloadError::Connection{
            ConnectionFailure::CannotConnect, "the address has no server"}));
    }
    // The connection count becomes the pool's capacity, which FtpPool holds between 1 and 128. The
    // target is built in place because its mutex and atomic can't be copied or moved.
    auto target = std::make_shared<FtpTarget>(options.connection_count());
    target->mode = security_of(url.scheme());
    target->host = url.host();
    target->ascii_host = ascii_host(url);
    auto credentials = credentials_of(url, headers);
    target->user = std::move(credentials.user);
    target->password = std::move(credentials.password);
    target->path = path_of(url);
    // A plain target skips the trust store and leaves tls null, so unusable extra roots can't fail
    // an "ftp" download.
    if (target->mode != FtpSecurity::Plain) {
        auto roots = trust_store(options.extra_roots);
        if (!roots) {
            return std::unexpected(DownloadError::tls_error_from_text(
                ConnectionFailure::SecureFailed, roots.error().text));
        }
        target->tls = std::move(*roots);
    }
    // A port in the address wins. Explicit security shares 21 with plain FTP because its control
    // connection starts in plain text; only Implicit defaults to 990.
    target->port = url.port().value_or(target->mode == FtpSecurity::Implicit ? 990 : 21);
    target->dns = options.dns;
    target->extra_roots = options.extra_roots;
    target->adapter = options.adapter;
    target->public_peers_only = options.public_peers_only;
    target->connect_timeout = options.connect_timeout;
    target->command_timeout = options.command_timeout;
    target->read_timeout = options.read_timeout;
    target->passive = options.passive_ftp;
    return target;
}

}  // namespace harvel::engine
