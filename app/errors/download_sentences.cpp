// The sentence of each of the engine's failures, and of the refusals of
// sites and premium-link services it carries. Paths, addresses, codes and
// servers' words are isolated; causes and sub-sentences go in as they are.

#include "app/errors/error_sentences.h"

#include <curl/curl.h>

#include "app/errors/sentence_fill.h"
#include "engine/state/path_limits.h"
#include "engine/texts.h"
#include "i18n/tr.h"
#include "model/display_texts.h"

namespace harvel::app::errors {
namespace {

using engine::DownloadError;
using engine::SiteError;
using i18n::tr;

// An empty refused_redirect selects the short sentence. Otherwise the reason goes in as a
// sub-sentence without isolation, while the status is isolated in both forms.
std::string status_sentence(const DownloadError::HttpStatus& e) {
    const std::string status = engine::status_text(e.status);
    if (e.refused_redirect.empty()) return fill(tr("the server answered {status}"), {{"status", status, true}});
    return fill(tr("the server answered {status}, a redirect whose target was refused: {reason}"),
                {{"status", status, true}, {"reason", e.refused_redirect}});
}

std::string no_space_sentence(const DownloadError::NoSpace& e) {
    const std::string needed = model::size_text(e.needed);
    const std::string free = model::size_text(e.free);
    // With a reserve of 0 the longer sentence would speak of nothing being kept free, so the
    // two-number form is used. The sizes are not isolated in either form, as the template's own
    // direction is meant to carry them.
    if (e.reserve == 0) {
        return fill(tr("not enough disk space: {needed} needed, {free} free"),
                    {{"needed", needed}, {"free", free}});
    }
    return fill(tr("not enough disk space: {needed} needed plus {reserve} kept free, {free} free"),
                {{"needed", needed}, {"reserve", model::size_text(e.reserve)}, {"free", free}});
}

std::string disk_sentence(const DownloadError::Disk& e) {
    // The system error may be absent; an empty text then fills {error} instead of the missing
    // object being read. When present it is tidied, so "Permission denied (os error 13)" is shown
    // as "Permission denied".
    const std::string error = e.error ? tidy_os_error(e.error->text) : std::string();
    if (e.path.empty()) return fill(tr("disk error: {error}"), {{"error", error}});
    // Slot only views its value. The temporary string made by e.path.string() lives until the end
    // of this full expression, after fill has built its own result, so it can be made in place
    // here; a Slot kept in a variable would be left pointing at freed text.
    return fill(tr("disk error: {error} ({path})"), {{"error", error}, {"path", e.path.string(), true}});
}

// Names here are counted in bytes and long paths are always allowed, so
// the limit that bites is the name's.
std::string path_too_long_sentence(const DownloadError::PathTooLong& e) {
    // The limit is asked for at each call and named in bytes, not letters: a name in a script that
    // takes several bytes per letter reaches it with fewer letters than the number suggests.
    const std::string limit = std::to_string(engine::PathLimits::current().max_component_bytes);
    return fill(tr("the file name is too long: at most {limit} bytes with the files saved while it "
                   "downloads. Choose a shorter name ({path})"),
                {{"limit", limit, true}, {"path", e.path.string(), true}});
}

std::string connection_sentence(const DownloadError::Connection& e) {
    std::string problem;
    // There is no default, so a reason added to ConnectionFailure needs its own case; without one,
    // problem stays empty and the sentence would consist of the cause alone.
    switch (e.reason) {
        case engine::ConnectionFailure::CannotConnect: problem = tr("cannot connect to the server"); break;
        case engine::ConnectionFailure::TimedOut: problem = tr("the server did not answer in time"); break;
        case engine::ConnectionFailure::Lost:
            problem = tr("the connection was lost while receiving data");
            break;
        case engine::ConnectionFailure::SecureFailed: problem = tr("the secure connection failed"); break;
    }
    // The detail counts as missing when tidying leaves nothing of it, which also covers a text
    // made only of spaces, full stops or the " (os error N)" tail. For CannotConnect with
    // "Connection refused (os error 111)" the English result is "cannot connect to the server
    // (Connection refused)".
    const std::string cause = tidy_os_error(e.detail);
    if (cause.empty()) return problem;
    return fill(tr("{problem} ({cause})"), {{"problem", problem}, {"cause", cause}});
}

// Picks the sentence by the type held in error.reason. std::visit needs a call operator for each
// alternative, so a refusal added to SiteError must get its sentence here before the code builds.
std::string site_sentence(const SiteError& error) {
    struct Visitor {
        std::string operator()(const SiteError::Drive& e) const {
            return fill(tr("Google Drive won't give this file now: {message} (signing in to Google in "
                           "your browser often helps; otherwise, try again later)"),
                        {{"message", e.message, true}});
        }
        std::string operator()(const SiteError::SignIn&) const {
            return tr("this Google Drive file needs you to sign in: sign in to Google in your "
                      "browser, then download it from there");
        }
        std::string operator()(const SiteError::NoAccess&) const {
            return tr("your Google account has no access to this file, or its owner turned off "
                      "downloading");
        }
        std::string operator()(const SiteError::Folder&) const {
            return tr("this is a Google Drive folder, not a file");
        }
        std::string operator()(const SiteError::NeedsBrowser& e) const {
            return fill(tr("this {site} link is a web page, not the file: open it in your browser "
                           "and download from there"),
                        {{"site", e.site, true}});
        }
        // The finished sentence comes from debrid_error_text, which puts in the service's name
        // itself; it is returned whole, with no second frame around it.
        std::string operator()(const SiteError::Service& e) const {
            return debrid_error_text(e.service, e.fault);
        }
    };
    return std::visit(Visitor{}, error.reason);
}

std::string certificate_sentence(engine::CertificateProblem problem) {
    using P = engine::CertificateProblem;
    // Each case returns except Refused, which breaks out to the general sentence below. That last
    // return also serves a value without a case, so the function cannot run off its end without a
    // result.
    switch (problem) {
        case P::Expired:
            return tr("the site's security certificate has expired, so Harvel can't be sure it's the "
                      "real site (your browser warns about it too)");
        case P::NotYetValid:
            return tr("the site's security certificate isn't valid yet: check this computer's date "
                      "and time");
        case P::Untrusted:
            return tr("the site's security certificate isn't trusted (it's self-signed or from an "
                      "unknown issuer), so Harvel can't be sure it's the real site (your browser "
                      "warns about it too)");
        case P::WrongName:
            return tr("the site's security certificate is for another site name, so Harvel can't be "
                      "sure it's the real site (your browser warns about it too)");
        case P::Revoked:
            return tr("the site's security certificate was revoked by its issuer, so Harvel won't "
                      "trust it");
        case P::WrongPurpose:
            return tr("the site's security certificate isn't made for websites, so Harvel can't be "
                      "sure it's the real site");
        case P::Refused: break;
    }
    return tr("the site's security certificate was refused, so Harvel can't be sure it's the real "
              "site");
}

// Chooses the sentence by the failure's type through overloading. Short sentences are written
// here, while failures with several forms go to the helpers above or to the sentence functions for
// clients, adapters and services. It holds no state, and a new alternative of DownloadError needs
// an overload here.
struct Sentence {
    std::string operator()(const DownloadError::Network& e) const {
        // The client error is optional; without it there is no category or cause to describe, so
        // the bare sentence is given and nothing below may read e.error.
        if (!e.error) return tr("network error");
        // curl's own words ("transfer closed with N bytes remaining to
        // read") tell a user nothing they can act on.
        if (e.error->curl_code == CURLE_PARTIAL_FILE && !e.error->timed_out) {
            return tr("the connection was lost while receiving data");
        }
        // A partial transfer that also timed out arrives here too, and net_error_text then reports
        // the time-out, since it tests that flag before the category. Unlike the fixed sentence
        // above, this one can carry a cause in parentheses.
        return net_error_text(*e.error);
    }
    std::string operator()(const DownloadError::HttpStatus& e) const { return status_sentence(e); }
    std::string operator()(const DownloadError::BotCheck&) const {
        return tr("this site lets only browsers through; Alt+click the link");
    }
    std::string operator()(const DownloadError::ServerBusy& e) const {
        return fill(tr("the server is busy ({status}); try again later"),
                    {{"status", engine::status_text(e.status), true}});
    }
    std::string operator()(const DownloadError::BadRange& e) const {
        // The detail is isolated as one left-to-right run, so in a right-to-left translation its
        // numbers and signs keep their order inside the parentheses.
        return fill(tr("the server sent an unexpected part of the file ({detail})"),
                    {{"detail", e.detail, true}});
    }
    std::string operator()(const DownloadError::ShortSegment&) const {
        return tr("the connection closed before the part was complete");
    }
    std::string operator()(const DownloadError::FileChanged&) const {
        return tr("the file changed on the server");
    }
    std::string operator()(const DownloadError::NoRanges&) const {
        return tr("the server can't send parts of the file, so it can't be resumed");
    }
    std::string operator()(const DownloadError::CannotResume& e) const {
        return fill(tr("cannot resume: {detail}"), {{"detail", e.detail, true}});
    }
    std::string operator()(const DownloadError::Disk& e) const { return disk_sentence(e); }
    std::string operator()(const DownloadError::NoSpace& e) const { return no_space_sentence(e); }
    std::string operator()(const DownloadError::DiskFull& e) const {
        // The removal is mentioned only when part_removed is set; otherwise the sentence says
        // nothing about the unfinished file, because the user may still have it.
        if (e.part_removed) {
            return tr("the disk is full; the unfinished file was removed, as this download cannot "
                      "resume");
        }
        return tr("the disk is full");
    }
    std::string operator()(const DownloadError::TooBig& e) const {
        // Only the size and the file system's name vary. The 4 GB limit is part of the template,
        // so it appears in each translation and does not follow a value from the engine.
        return fill(tr("{size} is too big for this {file_system} drive (files up to 4 GB)"),
                    {{"size", model::size_text(e.size)}, {"file_system", e.file_system, true}});
    }
    std::string operator()(const DownloadError::Cancelled&) const { return tr("cancelled"); }
    // The adapter's refusal is already a full sentence once adapter_error_text has filled it, so
    // it is passed on without a prefix.
    std::string operator()(const DownloadError::Route& e) const { return adapter_error_text(e.error); }
    std::string operator()(const DownloadError::AlreadyDownloading& e) const {
        return fill(tr("already being downloaded: {path}"), {{"path", e.path.string(), true}});
    }
    std::string operator()(const DownloadError::FolderUnavailable& e) const {
        return fill(tr("the folder {path} is not available (drive removed or network share offline?)"),
                    {{"path", e.path.string(), true}});
    }
    std::string operator()(const DownloadError::DriveGone&) const {
        return tr("the drive or network share is no longer available");
    }
    std::string operator()(const DownloadError::PathTooLong& e) const { return path_too_long_sentence(e); }
    std::string operator()(const DownloadError::WebPage&) const {
        return tr("the site sent a web page instead of the file (a waiting page, a captcha or a "
                  "sign-in): open the link in your browser, finish there, and the download comes "
                  "back to Harvel");
    }
    std::string operator()(const DownloadError::MissingPart&) const {
        return tr("the server did not send the requested part");
    }
    std::string operator()(const DownloadError::LinkExpired&) const {
        return tr("the download link has expired (refresh the download address)");
    }
    std::string operator()(const DownloadError::TooSlow&) const {
        return tr("much slower than the other connections; reconnecting");
    }
    std::string operator()(const DownloadError::ChecksumMismatch& e) const {
        // The algorithm's name is isolated because it can mix letters, digits and hyphens, which a
        // right-to-left sentence could otherwise show in another order.
        return fill(tr("the file's {algorithm} checksum doesn't match (the data is kept; redownload it)"),
                    {{"algorithm", e.algorithm, true}});
    }
    std::string operator()(const DownloadError::FtpReply& e) const {
        // Code and reply are two slots, each isolated on its own, so the template decides their
        // order. A code of 550 with the text "File not found" gives "the FTP server answered 550
        // File not found" in English.
        return fill(tr("the FTP server answered {code} {reply}"),
                    {{"code", std::to_string(e.code), true}, {"reply", e.text, true}});
    }
    std::string operator()(const DownloadError::Connection& e) const { return connection_sentence(e); }
    // The variant inside this failure is visited a second time, by site_sentence, so a site's
    // refusal reaches the user without a general download sentence around it.
    std::string operator()(const DownloadError::Site& e) const { return site_sentence(e.error); }
    std::string operator()(const DownloadError::NoRoots&) const {
        return tr("this computer has no certificates to check the server with: install the "
                  "ca-certificates package, then try again");
    }
    std::string operator()(const DownloadError::Certificate& e) const {
        return certificate_sentence(e.problem);
    }
};

}  // namespace

// value() gives the variant that std::visit takes apart; the helpers above sit in the unnamed
// namespace and are reached only through this call.
std::string download_error_text(const DownloadError& error) { return std::visit(Sentence{}, error.value()); }

}  // namespace harvel::app::errors
