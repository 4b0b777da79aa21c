// The user's error sentences: one table of every engine failure, refusal,
// certificate kind, adapter error, premium-link fault, torrent error and
// tool-install error with its advice in English; the tidy rules; the proxy
// the advice reads; passwords never reaching a sentence; and the Persian
// catalogue keeping each isolated value as one left-to-right run.

#include <gtest/gtest.h>

#include <cerrno>

#include "app/errors/error_sentences.h"
#include "app/errors/sentence_fill.h"
#include "i18n/bidi.h"
#include "i18n/ui_locale.h"
#include "model/network/shared_network.h"

namespace {

using namespace harvel;
using app::errors::adapter_error_text;
using app::errors::download_error_text;
using app::errors::net_error_text;
using app::errors::problem_with_advice;
using app::errors::proxy_for_text;
using app::errors::tidy_os_error;
using app::errors::tool_error_text;
using app::errors::tool_install_advice;
using engine::ClientError;
using engine::DebridError;
using engine::SiteError;
using E = engine::DownloadError;
using tools::InstallError;
using Kind = DebridError::Kind;
using TK = torrent::TorrentError::Kind;

struct Case {
    std::string got;
    std::string_view expected;
};

void check_all(std::initializer_list<Case> cases) {
    int row = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(c.got, c.expected) << "row " << row;
        EXPECT_FALSE(i18n::has_bidi_marks(c.got)) << "an English sentence carries no marks, row " << row;
        ++row;
    }
}

ClientError client(ClientError::Category category, std::vector<std::string> causes, bool timed_out = false) {
    ClientError error;
    error.category = category;
    error.causes = std::move(causes);
    error.timed_out = timed_out;
    error.host = "example.com";
    return error;
}

E network(ClientError error) { return E::Network{std::make_shared<const ClientError>(std::move(error))}; }

E site(SiteError::Service service) { return E::Site{SiteError{std::move(service)}}; }

E service_fault(Kind kind, std::string text = {}) {
    return site(SiteError::Service{"TorBox", DebridError{.kind = kind, .text = std::move(text), .wait = {}}, {}});
}

E io(int code) { return E::Disk{std::make_shared<const engine::IoError>(engine::IoError::from_errno(code))}; }

E::Certificate certificate(engine::CertificateProblem problem) { return E::Certificate{problem}; }

using C = ClientError::Category;
using P = engine::CertificateProblem;

ClientError cut_short() {
    ClientError error = client(C::Body, {"transfer closed with 28311552 bytes remaining to read"});
    error.curl_code = 18;  // CURLE_PARTIAL_FILE
    return error;
}

TEST(ErrorSentences, EveryEngineFailureHasItsSentence) {
    E disk_at = io(EACCES);
    disk_at = E::Disk{disk_at.get<E::Disk>()->error, "/home/anna/Downloads/a.zip"};
    check_all({
        {download_error_text(network(client(C::Connect, {"outer", "Connection refused (os error 111)"}))),
         "cannot connect to the server (Connection refused)"},
        // curl's own words for a body cut short stay in the log.
        {download_error_text(network(cut_short())), "the connection was lost while receiving data"},
        {download_error_text(E::HttpStatus{404}), "the server answered 404 Not Found"},
        {download_error_text(E::HttpStatus{302, "it leaves this computer"}),
         "the server answered 302 Found, a redirect whose target was refused: it leaves this computer"},
        {download_error_text(E::BotCheck{}), "this site lets only browsers through; Alt+click the link"},
        {download_error_text(E::ServerBusy{503, std::chrono::seconds(30)}),
         "the server is busy (503 Service Unavailable); try again later"},
        {download_error_text(E::BadRange{"bytes 0-9/100"}),
         "the server sent an unexpected part of the file (bytes 0-9/100)"},
        {download_error_text(E::ShortSegment{}), "the connection closed before the part was complete"},
        {download_error_text(E::FileChanged{}), "the file changed on the server"},
        {download_error_text(E::NoRanges{}), "the server can't send parts of the file, so it can't be resumed"},
        {download_error_text(E::CannotResume{"the part file is gone"}), "cannot resume: the part file is gone"},
        {download_error_text(io(EACCES)), "disk error: Permission denied"},
        {download_error_text(disk_at), "disk error: Permission denied (/home/anna/Downloads/a.zip)"},
        {download_error_text(E::NoSpace{.needed = 1'610'612'736, .free = 1024, .reserve = 0}),
         "not enough disk space: 1.50 GB needed, 1.00 KB free"},
        {download_error_text(E::NoSpace{.needed = 1'610'612'736, .free = 1024, .reserve = 1'048'576}),
         "not enough disk space: 1.50 GB needed plus 1.00 MB kept free, 1.00 KB free"},
        {download_error_text(E::DiskFull{}), "the disk is full"},
        {download_error_text(E::DiskFull{true}),
         "the disk is full; the unfinished file was removed, as this download cannot resume"},
        {download_error_text(E::TooBig{1ull << 33, "FAT32"}),
         "8.00 GB is too big for this FAT32 drive (files up to 4 GB)"},
        {download_error_text(E::Cancelled{}), "cancelled"},
        {download_error_text(E::Route{engine::RouteError{engine::RouteError::Down{"wlan0"}}}),
         "the network adapter wlan0 is not connected"},
        {download_error_text(E::AlreadyDownloading{"/tmp/a.iso"}), "already being downloaded: /tmp/a.iso"},
        {download_error_text(E::FolderUnavailable{"/media/usb"}),
         "the folder /media/usb is not available (drive removed or network share offline?)"},
        {download_error_text(E::DriveGone{}), "the drive or network share is no longer available"},
        {download_error_text(E::PathTooLong{"/srv/" + std::string(300, 'n')}),
         "the file name is too long: at most 255 bytes with the files saved while it downloads. Choose a "
         "shorter name (/srv/" + std::string(300, 'n') + ")"},
        {download_error_text(E::WebPage{}),
         "the site sent a web page instead of the file (a waiting page, a captcha or a sign-in): open the "
         "link in your browser, finish there, and the download comes back to Harvel"},
        {download_error_text(E::MissingPart{}), "the server did not send the requested part"},
        {download_error_text(E::LinkExpired{}), "the download link has expired (refresh the download address)"},
        {download_error_text(E::TooSlow{}), "much slower than the other connections; reconnecting"},
        {download_error_text(E::ChecksumMismatch{"SHA-256"}),
         "the file's SHA-256 checksum doesn't match (the data is kept; redownload it)"},
        {download_error_text(E::FtpReply{550, "Failed to open file."}),
         "the FTP server answered 550 Failed to open file."},
        {download_error_text(E::Connection{engine::ConnectionFailure::Lost, "Connection reset by peer"}),
         "the connection was lost while receiving data (Connection reset by peer)"},
        {download_error_text(E::Connection{engine::ConnectionFailure::TimedOut, "."}),
         "the server did not answer in time"},
        {download_error_text(E::Connection{engine::ConnectionFailure::SecureFailed, " (os error 71)"}),
         "the secure connection failed"},
        {download_error_text(E::Connection{engine::ConnectionFailure::CannotConnect, "see http://x/"}),
         "cannot connect to the server (see http://x/)"},
        {download_error_text(E::NoRoots{}),
         "this computer has no certificates to check the server with: install the ca-certificates "
         "package, then try again"},
    });
}

TEST(ErrorSentences, RefusalsAndCertificates) {
    check_all({
        {download_error_text(E::Site{SiteError{SiteError::Drive{"Quota exceeded"}}}),
         "Google Drive won't give this file now: Quota exceeded (signing in to Google in your browser "
         "often helps; otherwise, try again later)"},
        {download_error_text(E::Site{SiteError{SiteError::SignIn{}}}),
         "this Google Drive file needs you to sign in: sign in to Google in your browser, then download it "
         "from there"},
        {download_error_text(E::Site{SiteError{SiteError::NoAccess{}}}),
         "your Google account has no access to this file, or its owner turned off downloading"},
        {download_error_text(E::Site{SiteError{SiteError::Folder{}}}), "this is a Google Drive folder, not a file"},
        {download_error_text(E::Site{SiteError{SiteError::NeedsBrowser{"Mega"}}}),
         "this Mega link is a web page, not the file: open it in your browser and download from there"},
        {download_error_text(certificate(P::Expired)),
         "the site's security certificate has expired, so Harvel can't be sure it's the real site (your "
         "browser warns about it too)"},
        {download_error_text(certificate(P::NotYetValid)),
         "the site's security certificate isn't valid yet: check this computer's date and time"},
        {download_error_text(certificate(P::Untrusted)),
         "the site's security certificate isn't trusted (it's self-signed or from an unknown issuer), so "
         "Harvel can't be sure it's the real site (your browser warns about it too)"},
        {download_error_text(certificate(P::WrongName)),
         "the site's security certificate is for another site name, so Harvel can't be sure it's the real "
         "site (your browser warns about it too)"},
        {download_error_text(certificate(P::Revoked)),
         "the site's security certificate was revoked by its issuer, so Harvel won't trust it"},
        {download_error_text(certificate(P::WrongPurpose)),
         "the site's security certificate isn't made for websites, so Harvel can't be sure it's the real site"},
        {download_error_text(certificate(P::Refused)),
         "the site's security certificate was refused, so Harvel can't be sure it's the real site"},
    });
}

TEST(ErrorSentences, AdapterErrors) {
    using R = engine::RouteError;
    check_all({
        {adapter_error_text(R{R::Down{"eth1"}}), "the network adapter eth1 is not connected"},
        {adapter_error_text(R{R::Family{"2001:db8::1", "eth1"}}),
         "2001:db8::1 can't be reached through eth1: it has no address of that kind (IPv4 or IPv6)"},
        {adapter_error_text(R{R::Unbound{"eth1"}}),
         "a server on this computer sent the download elsewhere, which would not go through eth1"},
        {adapter_error_text(R{R::NotSupported{"FTP", "eth1"}}),
         "FTP can't go through a chosen network adapter (eth1) yet"},
    });
}

TEST(ErrorSentences, PremiumLinkFaultsNameTheServiceExceptAnUnsafeName) {
    check_all({
        {download_error_text(service_fault(Kind::SignIn)), "TorBox: sign in again (Options → Accounts)"},
        {download_error_text(service_fault(Kind::NeedsApproval)),
         "TorBox asks you to allow this computer first: see its email"},
        {download_error_text(service_fault(Kind::AccountBlocked)), "TorBox: the account is locked or not activated"},
        {download_error_text(service_fault(Kind::NotPremium)), "TorBox: this needs a premium account"},
        {download_error_text(service_fault(Kind::HostDown)),
         "TorBox can't reach this file host right now; Harvel will try again later"},
        {download_error_text(service_fault(Kind::LimitReached)),
         "TorBox: your limit for this file host is used up for now"},
        {download_error_text(service_fault(Kind::TooManyActive)),
         "TorBox: too many downloads at once through your account; Harvel will try again"},
        {download_error_text(service_fault(Kind::IpRefused)),
         "TorBox refuses this connection (a VPN or server address?)"},
        {download_error_text(service_fault(Kind::FileUnavailable)),
         "TorBox: the file is gone or unavailable on the file host"},
        {download_error_text(service_fault(Kind::FileRefused)), "TorBox won't give this file"},
        {download_error_text(service_fault(Kind::PasswordNeeded)), "TorBox: this file is password-protected"},
        {download_error_text(service_fault(Kind::TooManyRequests)),
         "TorBox asks to slow down; Harvel will try again in a minute"},
        {download_error_text(service_fault(Kind::ServiceDown)), "TorBox is not responding; try again later"},
        {download_error_text(service_fault(Kind::TorrentUnavailable)),
         "TorBox can't get this torrent: nobody shares it, or its link can't be read"},
        {download_error_text(service_fault(Kind::UnsafeName, "../etc/passwd")),
         "A file of this torrent can't be saved safely: ../etc/passwd"},
        {download_error_text(service_fault(Kind::Other, "hoster not supported")), "TorBox: hoster not supported"},
    });
}

TEST(ErrorSentences, TorrentErrors) {
    using torrent::TorrentError;
    using app::errors::torrent_error_text;
    check_all({
        {torrent_error_text(TorrentError{TK::NotATorrent, {}}), "this is not a magnet link or a .torrent file"},
        {torrent_error_text(TorrentError{TK::UnsafeName, "../x"}),
         "this torrent has a file name that isn't safe to write, so it wasn't added: ../x"},
        {torrent_error_text(TorrentError{TK::MetadataTimeout, {}}), "no peer sent the torrent's file list in time"},
        {torrent_error_text(TorrentError{TK::Unknown, {}}), "this torrent is not in the list"},
        {torrent_error_text(TorrentError{TK::AlreadyListed, {}}), "This torrent is already in the download list"},
        {torrent_error_text(TorrentError{TK::BadMagnetHash, {}}), "the magnet link's hash is not valid"},
        {torrent_error_text(TorrentError{TK::Engine, "invalid bencoding"}), "invalid bencoding"},
    });
}

TEST(ErrorSentences, TidyingSystemTexts) {
    check_all({
        {tidy_os_error("Connection reset by peer (os error 104)"), "Connection reset by peer"},
        {tidy_os_error("  Broken pipe.  (os error 32)"), "Broken pipe"},
        {tidy_os_error("failed (os error 5) while writing"), "failed (os error 5) while writing"},
        {tidy_os_error("wait..."), "wait"},
        {tidy_os_error("\u00a0Timed out\u3000"), "Timed out"},
        {tidy_os_error("unchanged"), "unchanged"},
        {tidy_os_error("."), ""},
    });
}

TEST(ErrorSentences, HttpClientFailures) {
    check_all({
        {net_error_text(client(C::Request, {"outer", "error sending request for url (http://a/)"})), "network error"},
        {net_error_text(client(C::Connect, {})), "cannot connect to the server"},
        {net_error_text(client(C::Body, {"read", "early eof"}, true)), "the server did not answer in time (early eof)"},
        {net_error_text(client(C::Body, {"read", "early eof"})),
         "the connection was lost while receiving data (early eof)"},
        {net_error_text(client(C::Decode, {"bad gzip."})), "the connection was lost while receiving data (bad gzip)"},
        {net_error_text(client(C::Redirect, {"  "})), "too many redirects"},
    });
}

// Sets the shared proxy for one test and puts the direct route back after.
class WithProxy {
public:
    explicit WithProxy(engine::ProxyChoice proxy) { model::set_shared_proxy(proxy); }
    ~WithProxy() { model::set_shared_proxy(engine::ProxyChoice{engine::ProxyChoice::None{}, {}}); }
};

engine::ProxyChoice manual(std::string address, bool https = true) {
    return engine::ProxyChoice{engine::ProxyChoice::Manual{std::move(address), true, https}, {}};
}

InstallError http_install(ClientError error) {
    return InstallError{InstallError::Http{std::make_shared<const ClientError>(std::move(error))}};
}

ClientError with_errno(int value) {
    ClientError error = client(C::Connect, {"outer", "Connection refused"});
    error.host = "github.com";
    error.curl_code = 7;  // CURLE_COULDNT_CONNECT
    error.os_errno = value;
    return error;
}

ClientError with_status(std::uint16_t status) {
    ClientError error = client(C::Status, {"outer"});
    error.host = "github.com";
    error.status = status;
    return error;
}

constexpr std::string_view later_advice =
    "Try again later, or download yt-dlp yourself and choose it in Helpers → Use another program.";
constexpr std::string_view proxy_advice =
    "If you use a proxy, set it in Options → Proxy / Socks. Or download yt-dlp yourself and choose it "
    "in Helpers → Use another program.";

TEST(ErrorSentences, ToolInstallFailuresWithTheirAdvice) {
    ClientError lookup = client(C::Connect, {"outer", "the system's DNS says x doesn't exist"});
    lookup.host = "github.com";
    lookup.lookup = ClientError::Lookup::NoAddress;
    ClientError unresolved = lookup;
    unresolved.lookup = ClientError::Lookup::SystemFault;
    ClientError tls = client(C::Tls, {"outer", "handshake"});
    tls.host = "github.com";
    ClientError other = client(C::Other, {"outer", "weird. (os error 1)"});
    other.host = "github.com";
    ClientError quoting = other;
    quoting.causes.back() = "see https://github.com/";
    ClientError no_host = client(C::Connect, {"x"});
    no_host.host.clear();
    const InstallError short_download{InstallError::Download{"objects.example", E::ShortSegment{}}};
    const InstallError io_install{InstallError::Io{engine::IoError::from_errno(EACCES)}};

    check_all({
        {problem_with_advice(http_install(lookup), "yt-dlp"),
         "github.com could not be found: no connection, or a network that blocks it. " + std::string(proxy_advice)},
        {tool_error_text(http_install(unresolved)), "github.com could not be reached: check the connection"},
        {tool_error_text(http_install(with_errno(ECONNREFUSED))),
         "github.com refused the connection: a firewall, or a network that blocks it"},
        {tool_error_text(http_install(with_errno(ECONNRESET))),
         "the connection to github.com was cut: a firewall, or a network that blocks it"},
        {tool_error_text(http_install(with_errno(ENETUNREACH))), "github.com could not be reached: check the connection"},
        {tool_error_text(http_install(with_errno(ETIMEDOUT))), "github.com did not answer in time"},
        {problem_with_advice(http_install(tls), "yt-dlp"),
         "the secure connection to github.com failed: an antivirus's web filter or a proxy may be reading "
         "HTTPS. " + std::string(proxy_advice)},
        {problem_with_advice(http_install(with_status(429)), "yt-dlp"),
         "github.com refused the request (429 Too Many Requests): too many requests from your network for "
         "now. Try again in an hour, or download yt-dlp yourself and choose it in Helpers → Use another "
         "program."},
        {problem_with_advice(http_install(with_status(500)), "yt-dlp"),
         "github.com answered 500 Internal Server Error. " + std::string(later_advice)},
        {tool_error_text(http_install(with_status(999))), "github.com answered 999 <unknown status code>"},
        {tool_error_text(http_install(with_status(42))), "github.com answered 42"},
        {problem_with_advice(short_download, "yt-dlp"),
         "the download from objects.example was cut short. " + std::string(later_advice)},
        {tool_error_text(InstallError{InstallError::Download{
             "objects.example", E::Connection{engine::ConnectionFailure::TimedOut, {}}}}),
         "objects.example did not answer in time"},
        {tool_error_text(InstallError{InstallError::Download{"objects.example", certificate(P::Expired)}}),
         "the secure connection to objects.example failed: an antivirus's web filter or a proxy may be "
         "reading HTTPS"},
        {tool_error_text(InstallError{InstallError::Download{"objects.example", E::DiskFull{}}}), "the disk is full"},
        {tool_error_text(http_install(other)), "could not reach github.com (weird)"},
        {tool_error_text(http_install(quoting)), "could not reach github.com"},
        {problem_with_advice(http_install(no_host), "yt-dlp"), "cannot connect to the server (x)"},
        {problem_with_advice(io_install, "yt-dlp"), "its files could not be written: Permission denied (os error 13)"},
        {problem_with_advice(InstallError{InstallError::BadSignature{tools::ListKey::YtDlp}}, "yt-dlp"),
         "the release's checksum list is not signed by yt-dlp's key"},
        {problem_with_advice(InstallError{InstallError::BadChecksum{}}, "yt-dlp"),
         "the downloaded program doesn't match its signed checksum. " + std::string(later_advice)},
        {problem_with_advice(InstallError{InstallError::Missing{InstallError::Missing::Part::file, "SHA2-256SUMS", {}}},
                             "yt-dlp"),
         "the release has no file SHA2-256SUMS"},
        {problem_with_advice(InstallError{InstallError::BadRelease{"no tag name"}}, "yt-dlp"),
         "its release information is not as expected: no tag name"},
        {problem_with_advice(InstallError{InstallError::NotTheProgram{"ffmpeg"}}, "ffmpeg"),
         "this program isn't ffmpeg"},
        {problem_with_advice(InstallError{InstallError::TooOld{"yt-dlp", "2021.01.01", "2023.03.04"}}, "yt-dlp"),
         "yt-dlp 2021.01.01 is too old: Harvel needs 2023.03.04 or newer"},
        {problem_with_advice(InstallError{InstallError::Adapter{engine::RouteError{engine::RouteError::Down{"wlan0"}}}},
                             "yt-dlp"),
         "the network adapter wlan0 is not connected"},
    });
}

TEST(ErrorSentences, AManualProxyOnForHttpsIsNamedInsteadOfTheHost) {
    const InstallError refused = http_install(with_errno(ECONNREFUSED));
    {
        WithProxy proxy(manual("http://u:secret@127.0.0.1:8888"));
        EXPECT_EQ(proxy_for_text(), "127.0.0.1:8888");
        EXPECT_EQ(problem_with_advice(refused, "yt-dlp"),
                  "could not connect through the proxy 127.0.0.1:8888. Check the proxy in Options → Proxy / "
                  "Socks, or download yt-dlp yourself and choose it in Helpers → Use another program.");
        // Only connection kinds name the proxy.
        EXPECT_EQ(tool_error_text(http_install(with_status(404))), "github.com answered 404 Not Found");
    }
    struct Address {
        engine::ProxyChoice proxy;
        std::optional<std::string> shown;
    };
    const Address addresses[] = {
        {manual("http://proxy.lan"), "proxy.lan:80"},
        {manual("https://proxy.lan"), "proxy.lan:443"},
        {manual("http://[::1]:3128"), "[::1]:3128"},
        {manual("socks5://127.0.0.1"), "127.0.0.1"},
        {manual("http://127.0.0.1:8888", false), std::nullopt},
        {manual("not an address"), std::nullopt},
        {engine::ProxyChoice{engine::ProxyChoice::System{}, {}}, std::nullopt},
    };
    for (const Address& a : addresses) {
        WithProxy proxy(a.proxy);
        EXPECT_EQ(proxy_for_text(), a.shown);
    }
    {
        WithProxy proxy(manual("http://127.0.0.1:8888", false));
        EXPECT_EQ(tool_error_text(refused), "github.com refused the connection: a firewall, or a network that blocks it")
            << "a proxy on for HTTP only counts as none";
    }
}

TEST(ErrorSentences, NoInsertedTextCarriesAPassword) {
    const std::string quoted = "at ftp://anna:secret@files.example/a and http://:secret@b.example/";
    const std::string texts[] = {
        download_error_text(E::FtpReply{550, quoted}),
        download_error_text(E::Connection{engine::ConnectionFailure::CannotConnect, quoted}),
        download_error_text(E::CannotResume{quoted}),
        download_error_text(E::HttpStatus{302, quoted}),
        download_error_text(service_fault(Kind::Other, quoted)),
        tool_error_text(InstallError{InstallError::BadRelease{quoted}}),
        app::errors::torrent_error_text(torrent::TorrentError{TK::Engine, quoted}),
    };
    for (const std::string& text : texts) {
        EXPECT_EQ(text.find("secret"), std::string::npos) << text;
        EXPECT_NE(text.find("ftp://anna@files.example/a"), std::string::npos) << text;
    }
}

// A Persian catalogue row for every sentence; each isolated value stands as
// one U+2066…U+2069 run inside the right-to-left sentence.
class InPersian : public ::testing::Test {
protected:
    InPersian() { i18n::set_ui_language("fa"); }
    ~InPersian() override { i18n::set_ui_language("en"); }
};

void expect_one_run(const std::string& sentence, std::string_view value) {
    const std::string run = i18n::isolate_ltr(value);
    const auto at = sentence.find(run);
    EXPECT_NE(at, std::string::npos) << sentence << " lacks " << value << " as one left-to-right run";
    EXPECT_EQ(sentence.find(run, at + 1), std::string::npos) << sentence;
    EXPECT_TRUE(i18n::has_rtl_letters(sentence)) << "not translated: " << sentence;
}

TEST_F(InPersian, IsolatedValuesStayOneLeftToRightRun) {
    const std::string path = "/home/anna/Downloads/" + std::string(260, 'x') + ".zip";
    struct Row {
        std::string sentence;
        std::vector<std::string_view> runs;
    };
    ClientError tls = client(C::Tls, {"handshake"});
    tls.host = "github.com";
    const Row rows[] = {
        {download_error_text(E::PathTooLong{path}), {path, "255"}},
        {download_error_text(E::HttpStatus{404}), {"404 Not Found"}},
        {download_error_text(E::ServerBusy{503, {}}), {"503 Service Unavailable"}},
        {download_error_text(E::FtpReply{550, "Failed to open file."}), {"550", "Failed to open file."}},
        {download_error_text(E::FolderUnavailable{"/media/usb"}), {"/media/usb"}},
        {download_error_text(E::AlreadyDownloading{"/tmp/a.iso"}), {"/tmp/a.iso"}},
        {download_error_text(E::ChecksumMismatch{"SHA-256"}), {"SHA-256"}},
        {download_error_text(E::TooBig{1ull << 33, "FAT32"}), {"FAT32"}},
        {download_error_text(service_fault(Kind::UnsafeName, "a/../b")), {"a/../b"}},
        {download_error_text(E::Site{SiteError{SiteError::NeedsBrowser{"Mega"}}}), {"Mega"}},
        {adapter_error_text(engine::RouteError{engine::RouteError::Family{"10.0.0.1", "eth0"}}), {"10.0.0.1"}},
        {tool_error_text(http_install(with_status(429))), {"github.com", "429 Too Many Requests"}},
        {tool_error_text(http_install(tls)), {"github.com"}},
        {app::errors::torrent_error_text(torrent::TorrentError{TK::UnsafeName, "../x"}), {"../x"}},
    };
    for (const Row& row : rows) {
        for (std::string_view run : row.runs) expect_one_run(row.sentence, run);
    }
    // Plain values stay plain: the service's name and the adapter's label.
    EXPECT_NE(download_error_text(service_fault(Kind::SignIn)).find("TorBox"), std::string::npos);
    EXPECT_EQ(download_error_text(service_fault(Kind::SignIn)).find(i18n::isolate_ltr("TorBox")), std::string::npos);
}

TEST_F(InPersian, EverySentenceOfTheTablesIsTranslated) {
    const std::string sentences[] = {
        download_error_text(E::BotCheck{}), download_error_text(E::ShortSegment{}),
        download_error_text(E::FileChanged{}), download_error_text(E::NoRanges{}),
        download_error_text(E::CannotResume{"x"}), download_error_text(io(EACCES)),
        download_error_text(E::NoSpace{.needed = 1, .free = 0, .reserve = 0}),
        download_error_text(E::NoSpace{.needed = 1, .free = 0, .reserve = 1}),
        download_error_text(E::DiskFull{}), download_error_text(E::DiskFull{true}),
        download_error_text(E::Cancelled{}), download_error_text(E::DriveGone{}),
        download_error_text(E::WebPage{}), download_error_text(E::MissingPart{}),
        download_error_text(E::LinkExpired{}), download_error_text(E::TooSlow{}),
        download_error_text(E::NoRoots{}), download_error_text(E::BadRange{"x"}),
        download_error_text(E::HttpStatus{302, "x"}),
        download_error_text(E::Connection{engine::ConnectionFailure::Lost, "x"}),
        download_error_text(E::Connection{engine::ConnectionFailure::SecureFailed, {}}),
        download_error_text(E::Connection{engine::ConnectionFailure::TimedOut, {}}),
        download_error_text(network(client(C::Connect, {}))), download_error_text(network(client(C::Redirect, {}))),
        download_error_text(network(client(C::Other, {}))),
        download_error_text(E::Site{SiteError{SiteError::Drive{"x"}}}),
        download_error_text(E::Site{SiteError{SiteError::SignIn{}}}),
        download_error_text(E::Site{SiteError{SiteError::NoAccess{}}}),
        download_error_text(E::Site{SiteError{SiteError::Folder{}}}),
        adapter_error_text(engine::RouteError{engine::RouteError::Down{"x"}}),
        adapter_error_text(engine::RouteError{engine::RouteError::Unbound{"x"}}),
        adapter_error_text(engine::RouteError{engine::RouteError::NotSupported{"x", "y"}}),
        app::errors::torrent_error_text(torrent::TorrentError{TK::NotATorrent, {}}),
        app::errors::torrent_error_text(torrent::TorrentError{TK::MetadataTimeout, {}}),
        app::errors::torrent_error_text(torrent::TorrentError{TK::Unknown, {}}),
        problem_with_advice(InstallError{InstallError::BadChecksum{}}, "yt-dlp"),
        problem_with_advice(http_install(with_status(500)), "yt-dlp"),
        problem_with_advice(http_install(with_status(403)), "yt-dlp"),
        problem_with_advice(http_install(with_errno(ECONNREFUSED)), "yt-dlp"),
        tool_error_text(http_install(with_errno(ECONNRESET))), tool_error_text(http_install(with_errno(ENETUNREACH))),
        tool_error_text(http_install(with_errno(ETIMEDOUT))),
        tool_error_text(http_install(client(C::Other, {"x"}))), tool_error_text(http_install(client(C::Other, {}))),
        tool_error_text(InstallError{InstallError::Download{"h", E::ShortSegment{}}}),
        tool_error_text(InstallError{InstallError::Io{engine::IoError::from_errno(EACCES)}}),
        tool_error_text(InstallError{InstallError::BadSignature{tools::ListKey::YtDlp}}),
        tool_error_text(InstallError{InstallError::Missing{InstallError::Missing::Part::file, "x", {}}}),
        tool_error_text(InstallError{InstallError::BadRelease{"x"}}),
        tool_error_text(InstallError{InstallError::NotTheProgram{"x"}}),
        tool_error_text(InstallError{InstallError::TooOld{"x", "1", "2"}}),
    };
    for (const std::string& sentence : sentences) EXPECT_TRUE(i18n::has_rtl_letters(sentence)) << sentence;
    // Other is the service's own words alone.
    for (int kind = 0; kind < static_cast<int>(Kind::Other); ++kind) {
        const std::string sentence = download_error_text(service_fault(static_cast<Kind>(kind), "x"));
        EXPECT_TRUE(i18n::has_rtl_letters(sentence)) << sentence;
    }
    for (int problem = 0; problem <= static_cast<int>(P::Refused); ++problem) {
        const std::string sentence = download_error_text(certificate(static_cast<P>(problem)));
        EXPECT_TRUE(i18n::has_rtl_letters(sentence)) << sentence;
    }
}

}  // namespace
