// The sentence the user reads for each reason a connection cannot keep to
// the chosen adapter, in the interface language.

#include "engine/net/route_error.h"

#include "i18n/tr.h"

namespace harvel::engine {

// Builds the sentence anew on each call from the stored reason; nothing is cached in the error.
std::string RouteError::text() const {
    using i18n::format_named;
    using i18n::tr;
    // Needs one overload for each alternative of the variant: a reason added to RouteError without
    // one here stops the build.
    struct Visitor {
        std::string operator()(const Down& e) const {
            return format_named(tr("the network adapter {label} is not connected"),
                                {{"label", e.label}});
        }
        std::string operator()(const Family& e) const {
            // Values are matched to placeholders by name, so a translation may put {label} before
            // {ip}. The names in the list must stay equal to those in the sentence.
            return format_named(
                tr("{ip} can't be reached through {label}: it has no address of that kind (IPv4 "
                   "or IPv6)"),
                {{"ip", e.ip}, {"label", e.label}});
        }
        std::string operator()(const Unbound& e) const {
            // The adjacent literals join into one string before tr sees it.
            return format_named(tr("a server on this computer sent the download elsewhere, which "
                                   "would not go through {label}"),
                                {{"label", e.label}});
        }
        std::string operator()(const NotSupported& e) const {
            return format_named(tr("{what} can't go through a chosen network adapter ({label}) yet"),
                                {{"what", e.what}, {"label", e.label}});
        }
    };
    return std::visit(Visitor{}, reason);
}

}  // namespace harvel::engine
