// The display texts of a failed install, in English as logs and the
// console print them; the windows' sentences and advice are built apart.

#include "engine/error.h"
#include "tools/install_error.h"

namespace harvel::tools {
namespace {

struct DisplayText {
    std::string operator()(const InstallError::Http& e) const {
        const std::string cause =
            e.error ? engine::DownloadError(engine::DownloadError::Network{e.error}).text() : "network error";
        return "network: " + cause;
    }
    std::string operator()(const InstallError::Io& e) const { return "disk: " + e.error.text; }
    std::string operator()(const InstallError::BadSignature& e) const {
        return "the release's checksum list is not signed by " + std::string(key_owner(e.key));
    }
    std::string operator()(const InstallError::NoKey& e) const { return std::string(no_key_sentence(e.key)); }
    std::string operator()(const InstallError::BadChecksum&) const {
        return "the downloaded program doesn't match its signed checksum";
    }
    std::string operator()(const InstallError::Missing& e) const { return "the release has no " + e.what; }
    std::string operator()(const InstallError::BadRelease& e) const { return "unexpected release data: " + e.detail; }
    std::string operator()(const InstallError::NotTheProgram& e) const { return "this program isn't " + e.name; }
    std::string operator()(const InstallError::TooOld& e) const {
        return e.name + " " + e.version + " is too old: it needs " + e.oldest + " or newer";
    }
    std::string operator()(const InstallError::Download& e) const { return e.host + ": " + e.error.text(); }
    std::string operator()(const InstallError::Adapter& e) const { return e.error.text(); }
};

}  // namespace

std::string_view key_owner(ListKey key) {
    switch (key) {
        case ListKey::YtDlp: return "yt-dlp's key";
        case ListKey::GalleryDl: return "gallery-dl's key";
        case ListKey::Release: return "Harvel's release key";
    }
    return {};
}

std::string_view no_key_sentence(ListKey key) {
    switch (key) {
        case ListKey::YtDlp:
            return "This build of Harvel carries no key to check yt-dlp's releases; install Debian's yt-dlp "
                   "(`apt install yt-dlp`)";
        case ListKey::GalleryDl:
            return "This build of Harvel carries no key to check gallery-dl's releases; install Debian's "
                   "gallery-dl (`apt install gallery-dl`)";
        case ListKey::Release: return "This build of Harvel carries no key to check its own releases";
    }
    return {};
}

std::string InstallError::text() const { return std::visit(DisplayText{}, what); }

}  // namespace harvel::tools
