// Why a download failed, in the user's words: each kind's text, network,
// disk and FTP causes, which failures are retried, and sizes as text.

#include <gtest/gtest.h>

#include <cerrno>

#include "engine/error.h"
#include "engine/texts.h"
#include "i18n/ui_locale.h"

using namespace harvel::engine;
using E = DownloadError;

namespace {

// Builds errors from every source a download meets (HTTP client, browser, disk, FTP, sites) and
// checks the sentence, the kind number and the retry class that come out. The from_ functions do
// the sorting: they turn a raw failure into one DownloadError alternative, and text(), kind() and
// the classifiers then work from that alternative alone. The texts also depend on the interface
// language, which is shared by the whole process, so tests that change it must put English back.
// This helper makes client errors, with the causes ordered from outermost to innermost.
E network(ClientError::Category category, std::vector<std::string> causes, bool timed_out = false) {
    ClientError error;
    error.category = category;
    error.timed_out = timed_out;
    error.causes = std::move(causes);
    return E::from_client(std::move(error));
}

}  // namespace

TEST(DownloadError, EveryKindHasItsText) {
    struct Case {
        E error;
        // Written as a plain number in each row, so that a reordering of the alternatives, which
        // would shift the numbers, fails here.
        std::uint8_t kind;
        std::string text;
    };
    // Sizes count in steps of 1024: 1,572,864 bytes is 1.5 times 1024 times 1024 and reads 1.50
    // MB, while 1000 bytes is below the first step and stays in bytes. A disk error names its path
    // only when one was given. The last row repeats kind 1 for a status code without a known name.
    const Case cases[] = {
        {network(ClientError::Category::Other, {}), 0, "network error"},
        {E::HttpStatus{404}, 1, "server answered 404 Not Found"},
        {E::BotCheck{}, 2, "the site's bot check refused the download"},
        {E::ServerBusy{503, std::chrono::seconds(5)}, 3, "server busy (503 Service Unavailable)"},
        {E::BadRange{"bytes 5-9/10"}, 4, "server sent an unexpected range: bytes 5-9/10"},
        {E::ShortSegment{}, 5, "connection closed before the segment was complete"},
        {E::FileChanged{}, 6, "the file changed on the server"},
        {E::NoRanges{}, 7, "the server does not support ranges"},
        {E::CannotResume{"segments do not cover the file"}, 8,
         "cannot resume: segments do not cover the file"},
        {E::from_io(IoError::from_errno(EACCES)), 9, "disk: Permission denied (os error 13)"},
        {E::from_io(IoError::from_errno(EACCES), "/d/f.bin.qrv.part"), 9,
         "disk: /d/f.bin.qrv.part: Permission denied (os error 13)"},
        {E::NoSpace{1'572'864, 1000}, 10, "not enough disk space: 1.50 MB needed, 1000 bytes free"},
        {E::DiskFull{}, 11, "the disk is full"},
        {E::TooBig{5ull << 30, "FAT32"}, 12,
         "5.00 GB is too big for this FAT32 drive (files up to 4 GB)"},
        {E::Cancelled{}, 13, "cancelled"},
        {E::Route{RouteError{RouteError::Down{"eth1"}}}, 14,
         "the network adapter eth1 is not connected"},
        {E::AlreadyDownloading{"/home/u/a.zip"}, 15, "already being downloaded: /home/u/a.zip"},
        {E::FolderUnavailable{"/mnt/share"}, 16,
         "the folder /mnt/share is not available (drive removed or network share offline?)"},
        {E::DriveGone{}, 17, "the drive or network share is no longer available"},
        {E::PathTooLong{"/x/y"}, 18,
         "the path is too long (a name may have 255 bytes and a whole path 4095): /x/y"},
        {E::WebPage{}, 19,
         "the site sent a web page instead of the file (a waiting page, a captcha or a sign-in): "
         "open the link in your browser, finish there, and the download comes back to Harvel"},
        {E::MissingPart{}, 20, "the server did not send the requested part"},
        {E::LinkExpired{}, 21, "the download link has expired (refresh the download address)"},
        {E::TooSlow{}, 22, "much slower than the other connections; reconnecting"},
        {E::ChecksumMismatch{"SHA-256"}, 23,
         "the file's SHA-256 checksum doesn't match (the data is kept; redownload it)"},
        {E::FtpReply{550, "File not found"}, 24, "the FTP server answered 550 File not found"},
        {E::Connection{ConnectionFailure::TimedOut, ""}, 25, "the server did not answer in time"},
        {E::Connection{ConnectionFailure::Lost, "Connection reset by peer"}, 25,
         "the connection was lost while receiving data (Connection reset by peer)"},
        {E::Site{SiteError{SiteError::Folder{}}}, 26, "this is a Google Drive folder, not a file"},
        {E::Site{SiteError{SiteError::NeedsBrowser{"Filehost"}}}, 26,
         "this Filehost link is a web page, not the file: open it in your browser and download "
         "from there"},
        {E::NoRoots{}, 27,
         "this system has no trusted certificates to check the server with (install the "
         "ca-certificates package)"},
        {E::Certificate{CertificateProblem::WrongName}, 28,
         "the server's certificate is for another name"},
        {E::HttpStatus{599}, 1, "server answered 599 <unknown status code>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.kind(), c.kind) << c.text;
        EXPECT_EQ(c.error.text(), c.text);
    }
}

// The texts come from the interface language's catalogue, values from
// outside isolated in them.
TEST(DownloadError, TextsAreInTheInterfaceLanguage) {
    // Restores English in its destructor, so the language is put back even when the test is left
    // early by an exception. Later tests in the same process compare English sentences and would
    // fail otherwise.
    struct English {
        ~English() { harvel::i18n::set_ui_language("en"); }
    } restore;
    harvel::i18n::set_ui_language("fa");
    struct Case {
        E error;
        std::string text;
    };
    const Case cases[] = {
        {E::FileChanged{}, "فایل روی سرور تغییر کرد"},
        {network(ClientError::Category::Connect, {"refused"}), "اتصال به سرور ممکن نیست (refused)"},
        {E::Connection{ConnectionFailure::Lost, ""}, "اتصال هنگام دریافت داده قطع شد"},
        {E::Certificate{CertificateProblem::Expired}, "گواهی سرور منقضی شده است"},
        {E::Site{SiteError{SiteError::Folder{}}}, "این یک پوشهٔ Google Drive است، نه یک فایل"},
        // A value from outside is isolated within the Persian sentence.
        {E::BadRange{"bytes 5-9"}, "سرور بازه‌ای نامنتظر فرستاد: \u2068bytes 5-9\u2069"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.error.text(), c.text);
}

TEST(DownloadError, NetworkTextShowsTheCleanedInnermostCause) {
    using C = ClientError::Category;
    struct Case {
        E error;
        std::string text;
    };
    // The last cause is the one shown, so "outer" is dropped. Cleaning "reset. (os error 104)"
    // takes off the system code, then the full stop, and leaves "reset". A cause of blanks counts
    // as none. The timed_out flag outranks the Connect category, and a redirect failure shows no
    // cause, which here would have put an address into the text.
    const Case cases[] = {
        {network(C::Connect, {"outer", "Connection timed out (os error 110)"}, true),
         "the server did not answer in time (Connection timed out)"},
        {network(C::Connect, {"Connection refused"}), "cannot connect to the server (Connection refused)"},
        {network(C::Body, {"reset. (os error 104)"}), "the connection was lost while receiving data (reset)"},
        {network(C::Decode, {}), "the connection was lost while receiving data"},
        {network(C::Redirect, {"error following redirect for url (https://x.example/)"}),
         "too many redirects"},
        {network(C::Request, {"   "}), "network error"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.error.text(), c.text);
}

TEST(DownloadError, ClientConversionsRecogniseTrustProblems) {
    ClientError roots;
    // The category is left at its default: the known text among the causes is enough to make this
    // NoRoots.
    roots.causes = {"tls handshake", std::string(missing_roots_text)};
    EXPECT_TRUE(E::from_client(roots).is<E::NoRoots>());

    ClientError certificate;
    certificate.category = ClientError::Category::Tls;
    // Here the certificate field decides, and no cause text is needed.
    certificate.certificate = CertificateProblem::Expired;
    const auto error = E::from_client(certificate);
    ASSERT_TRUE(error.is<E::Certificate>());
    EXPECT_EQ(error.text(), "the server's certificate has expired");
}

TEST(DownloadError, BrowserFailuresBecomeConnectionOrRoute) {
    using C = ClientError::Category;
    const auto failure = [](C category, bool timed_out, std::string cause) {
        ClientError error;
        error.category = category;
        error.timed_out = timed_out;
        error.causes = {std::move(cause)};
        return error;
    };
    // Both signs are set on purpose: for a browser failure the Tls category wins over the timeout
    // flag, so the user reads about the secure connection.
    ClientError tls = failure(C::Tls, true, "handshake failed");
    EXPECT_EQ(E::from_browser_error(tls).text(), "the secure connection failed (handshake failed)");

    // The cause holds the full address of the request, and the expected text leaves it out.
    ClientError timed = failure(C::Request, true, "GET https://example.com/ timed out");
    EXPECT_EQ(E::from_browser_error(timed).text(), "the server did not answer in time");

    ClientError routed = failure(C::Connect, false, "bind");
    // A route error attached to the failure wins over its Connect category and is passed on as a
    // Route.
    routed.route = RouteError{RouteError::Down{"wlan0"}};
    EXPECT_TRUE(E::from_browser_error(routed).is<E::Route>());
}

TEST(DownloadError, IoErrorsMapToDiskKinds) {
    struct Case {
        int code;
        std::uint8_t kind;
    };
    // A full disk and a used-up quota both become 11, and the codes for a missing device or an
    // unreachable share become 17. Other codes, such as EACCES and EIO, stay the general disk
    // error 9, whose text carries the system's message.
    const Case cases[] = {
        {ENOSPC, 11}, {EDQUOT, 11}, {ENODEV, 17}, {ENXIO, 17}, {ENOMEDIUM, 17},
        {ESTALE, 17}, {ENOTCONN, 17}, {EHOSTDOWN, 17}, {EACCES, 9}, {EIO, 9},
    };
    for (const auto& c : cases)
        EXPECT_EQ(E::from_io(IoError::from_errno(c.code)).kind(), c.kind) << c.code;
}

TEST(DownloadError, FtpFailuresKeepTheReplyText) {
    // The Lost passed here never shows in the results: a server's reply has a sentence of its own,
    // whatever the stage of the transfer.
    const auto reply = [](std::uint32_t code, std::string body) {
        return E::from_ftp_error(FtpFailure{FtpFailure::Reply{code, std::move(body)}},
                                 ConnectionFailure::Lost)
            .text();
    };
    // Only the first line of a multi-line reply is kept, and its leading "550-" is removed so that
    // the code isn't shown twice.
    EXPECT_EQ(reply(550, "550-File not found\r\n550 End"), "the FTP server answered 550 File not found");
    // Outer blanks go first, then the repeated code.
    EXPECT_EQ(reply(421, "  421 Too many users  "), "the FTP server answered 421 Too many users");
    // A body without a code is shown as it is, full stop included.
    EXPECT_EQ(reply(530, "Login incorrect."), "the FTP server answered 530 Login incorrect.");

    // ETIMEDOUT overrides the stage given by the caller, so the text is about the missing answer
    // and not about connecting.
    const auto timed = E::from_ftp_error(
        FtpFailure{FtpFailure::Io{IoError::from_errno(ETIMEDOUT)}}, ConnectionFailure::CannotConnect);
    EXPECT_EQ(timed.text(), "the server did not answer in time");
    // For other socket errors the caller's stage chooses the sentence and the system's message
    // fills the brackets.
    const auto refused = E::from_ftp_error(
        FtpFailure{FtpFailure::Io{IoError::from_errno(ECONNREFUSED)}},
        ConnectionFailure::CannotConnect);
    EXPECT_EQ(refused.text(), "cannot connect to the server (Connection refused)");
    // The known text follows a prefix here, so it has to be found within the message; a comparison
    // with the whole message would miss it.
    const auto secure = E::from_ftp_error(
        FtpFailure{FtpFailure::Secure{std::string("x: ") + std::string(missing_roots_text)}},
        ConnectionFailure::Lost);
    EXPECT_TRUE(secure.is<E::NoRoots>());
}

TEST(DownloadError, Classifiers) {
    struct Case {
        E error;
        // The flags are separate answers: a 403 is permanent and yet hints at a connection limit,
        // while a cancelled download has none of the three.
        bool transient, permanent, limit;
    };
    using C = ClientError::Category;
    // Neighbouring codes differ on purpose: 500 is worth a retry and 501 is not. FTP 421 is
    // transient and 530 permanent, yet both hint at a limit, which 550 does not. A category of
    // Other becomes transient once the timeout flag is set. A failed secure connection is neither
    // transient nor permanent.
    const Case cases[] = {
        {network(C::Connect, {}), true, false, true},
        {network(C::Other, {}, true), true, false, false},
        {network(C::Body, {}), true, false, false},
        {network(C::Redirect, {}), false, false, false},
        {E::HttpStatus{500}, true, false, false},
        {E::HttpStatus{501}, false, false, false},
        {E::HttpStatus{403}, false, true, true},
        {E::HttpStatus{416}, false, true, false},
        {E::ServerBusy{503, {}}, true, false, true},
        {E::ShortSegment{}, true, false, false},
        {E::FtpReply{421, ""}, true, false, true},
        {E::FtpReply{530, ""}, false, true, true},
        {E::FtpReply{550, ""}, false, true, false},
        {E::Connection{ConnectionFailure::CannotConnect, ""}, true, false, true},
        {E::Connection{ConnectionFailure::SecureFailed, ""}, false, false, false},
        {E::Site{SiteError{SiteError::Service{"svc", DebridError{.kind = DebridError::Kind::Other, .text = "busy", .wait = {}}, std::chrono::seconds(60)}}}, true,
         false, false},
        {E::Site{SiteError{SiteError::SignIn{}}}, false, true, false},
        {E::BotCheck{}, false, true, false},
        {E::Cancelled{}, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.is_transient(), c.transient) << c.error.diagnostic();
        EXPECT_EQ(c.error.is_permanent(), c.permanent) << c.error.diagnostic();
        EXPECT_EQ(c.error.suggests_connection_limit(), c.limit) << c.error.diagnostic();
    }
}

TEST(DownloadError, CopiesShareTheUnderlyingError) {
    // Held in an optional so that the original can be destroyed while its copy lives on.
    std::optional<E> first = network(ClientError::Category::Connect, {"refused"});
    const E copy = *first;
    // The text is read only after this, so a copy that merely pointed into the original would be
    // caught.
    first.reset();
    EXPECT_EQ(copy.text(), "cannot connect to the server (refused)");
}

TEST(DownloadError, DiagnosticNamesKindAndFields) {
    // A kind with named fields prints them in braces, one with a single value in round brackets,
    // and one without data as its bare name. The reserve isn't given here and prints as 0.
    EXPECT_EQ(E(E::NoSpace{10, 2}).diagnostic(), "NoSpace { needed: 10, free: 2, reserve: 0 }");
    EXPECT_EQ(E(E::HttpStatus{404}).diagnostic(), "HttpStatus(404)");
    EXPECT_EQ(E(E::DiskFull{}).diagnostic(), "DiskFull");
}

// In Persian an error's sizes are the catalogue's units and digits, as the
// rows' own sizes.
TEST(Texts, AnErrorsSizesAreInTheInterfaceLanguage) {
    struct English {
        ~English() { harvel::i18n::set_ui_language("en"); }
    } restore;
    harvel::i18n::set_ui_language("fa");
    // Both sizes are whole megabytes (10 and 1), so a unit left in English would appear as "MB".
    // Only its absence is checked, not the Persian wording.
    EXPECT_EQ(E(E::NoSpace{10ull << 20, 1ull << 20}).text().find("MB"), std::string::npos);
}

TEST(Texts, StripOsError) {
    struct Case {
        std::string in, out;
    };
    // The code is cut only at the very end of the text, and the full stop before it goes too. In
    // the third row words follow the code, so the text comes back unchanged. Empty input gives
    // empty output.
    const Case cases[] = {
        {"An existing connection was forcibly closed. (os error 10054)",
         "An existing connection was forcibly closed"},
        {"  plain text.  ", "plain text"},
        {"not at end (os error 5) tail", "not at end (os error 5) tail"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(strip_os_error(c.in), c.out);
}
