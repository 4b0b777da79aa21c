// The sentence the user reads for each reason, in the interface language,
// and the wait a service asks before a retry, the only reason that carries
// one.

#include "engine/web/site_error.h"

#include "i18n/tr.h"

namespace harvel::engine {

std::string SiteError::text() const {
    using i18n::format_named;
    using i18n::tr;
    struct Visitor {
        std::string operator()(const Drive& e) const {
            return format_named(tr("Google Drive won't give this file now: {message}"),
                                {{"message", e.message}});
        }
        std::string operator()(const SignIn&) const {
            return tr("this Google Drive file needs you to sign in: sign in to Google in your "
                      "browser, then download it from there");
        }
        std::string operator()(const NoAccess&) const {
            return tr("your Google account has no access to this file, or its owner turned off "
                      "downloading");
        }
        std::string operator()(const Folder&) const {
            return tr("this is a Google Drive folder, not a file");
        }
        std::string operator()(const NeedsBrowser& e) const {
            return format_named(tr("this {site} link is a web page, not the file: open it in your "
                                   "browser and download from there"),
                                {{"site", e.site}});
        }
        std::string operator()(const Service& e) const { return e.service + ": " + e.fault.display_text(); }
    };
    return std::visit(Visitor{}, reason);
}

std::optional<std::chrono::seconds> SiteError::retry_wait() const {
    if (const auto* service = std::get_if<Service>(&reason)) return service->wait;
    return std::nullopt;
}

}  // namespace harvel::engine
