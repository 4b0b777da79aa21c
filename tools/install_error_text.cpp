// The words of a failed install, worded once through the catalogue for a
// log, the console and a window; the windows add a failed connection's
// sentence and the advice after it (app/errors/tool_sentences.cpp).

#include "engine/error.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "tools/install_error.h"

namespace harvel::tools {
namespace {

using i18n::format_named;
using i18n::tr;

// One overload for each alternative of `InstallError::what`, so a new alternative without its
// words does not compile. Sentences are translated first and filled in afterwards, so a
// translation has to keep the names in braces as they stand.
struct DisplayText {
    std::string operator()(const InstallError::Http& e) const {
        // The client's error is wrapped as a network failure to borrow the wording a failed
        // download has. The pointer may be null, as in a default-made `InstallError`, and then the
        // fixed words stand in.
        return e.error ? engine::DownloadError(engine::DownloadError::Network{e.error}).text()
                       : tr("network error");
    }
    std::string operator()(const InstallError::Io& e) const {
        return format_named(tr("its files could not be written: {error}"),
                            {{"error", e.error.text}});
    }
    std::string operator()(const InstallError::BadSignature& e) const {
        switch (e.key) {
            case ListKey::YtDlp:
                return tr("the release's checksum list is not signed by yt-dlp's key");
            case ListKey::GalleryDl:
                return tr("the release's checksum list is not signed by gallery-dl's key");
            case ListKey::Release:
                return tr("the release's checksum list is not signed by Harvel's release key");
        }
        // Reached only when `key` matches no case above; the sentence is then empty.
        return {};
    }
    std::string operator()(const InstallError::NoKey& e) const {
        // The two outside tools can come from a Debian package, so their sentences name the
        // command; Harvel's own releases get the bare statement.
        switch (e.key) {
            case ListKey::YtDlp:
                return tr(
                    "this build of Harvel carries no key to check yt-dlp's releases: install "
                    "Debian's yt-dlp "
                    "(`apt install yt-dlp`)");
            case ListKey::GalleryDl:
                return tr(
                    "this build of Harvel carries no key to check gallery-dl's releases: install "
                    "Debian's "
                    "gallery-dl (`apt install gallery-dl`)");
            case ListKey::Release:
                return tr("this build of Harvel carries no key to check its own releases");
        }
        return {};
    }
    std::string operator()(const InstallError::BadChecksum&) const {
        return tr("the downloaded program doesn't match its signed checksum");
    }
    std::string operator()(const InstallError::Missing& e) const {
        using Part = InstallError::Missing::Part;
        // `name` changes its meaning with `part`: a file of the release, the file whose checksum
        // line is sought, or a program. `system` is read for a build alone, so the other kinds may
        // leave it empty.
        switch (e.part) {
            case Part::file:
                return format_named(tr("the release has no file {name}"), {{"name", e.name}});
            case Part::checksum:
                return format_named(tr("the release's checksum list has no line for {name}"),
                                    {{"name", e.name}});
            case Part::program:
                return format_named(tr("the release's archive holds no {name}"),
                                    {{"name", e.name}});
            case Part::build:
                return format_named(tr("the release has no {name} build for {system}"),
                                    {{"name", e.name}, {"system", e.system}});
        }
        return {};
    }
    std::string operator()(const InstallError::NoOwnBuild& e) const {
        // `{program}` stands three times in the sentence but is given once. `{package}` is
        // separate because the package to install may be named differently from the program.
        return format_named(
            tr("Harvel brings no {program} of its own for this system: install Debian's {program} "
               "(`apt install {package}`), or choose your own {program} in Helpers"),
            {{"program", e.program}, {"package", e.package}});
    }
    std::string operator()(const InstallError::BadRelease& e) const {
        // `detail` goes in as it was stored; only the sentence around it is translated here.
        return format_named(tr("its release information is not as expected: {detail}"),
                            {{"detail", e.detail}});
    }
    std::string operator()(const InstallError::NotTheProgram& e) const {
        return format_named(tr("this program isn't {name}"), {{"name", e.name}});
    }
    std::string operator()(const InstallError::TooOld& e) const {
        // `oldest` is itself accepted, as "or newer" tells the user; all three values are put in
        // as text, and nothing is compared here.
        return format_named(tr("{name} {version} is too old: Harvel needs {oldest} or newer"),
                            {{"name", e.name}, {"version", e.version}, {"oldest", e.oldest}});
    }
    std::string operator()(const InstallError::Download& e) const {
        // Without a host the sentence would have a gap after "from", so the download error's own
        // words stand alone.
        if (e.host.empty()) return e.error.text();
        return format_named(tr("the download from {host} failed: {error}"),
                            {{"host", e.host}, {"error", e.error.text()}});
    }
    std::string operator()(const InstallError::Adapter& e) const { return e.error.text(); }
};

}  // namespace

// A default-made `InstallError` holds the first alternative, `Http` with no error, and so reads
// "network error".
std::string InstallError::text() const { return std::visit(DisplayText{}, what); }

}  // namespace harvel::tools
