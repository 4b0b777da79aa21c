/*
 * Reads a magnet's query for the name to show, and turns a probe's failure into the LinkCheck that
 * link_check_text puts in words.
 */
#include "model/grabber/link_status.h"

#include "engine/naming/unicode_text.h"
#include "engine/whatwg/form_urlencode.h"

namespace harvel::model::grabber {

std::string magnet_display_name(std::string_view link) {
    const std::size_t query = link.find('?');
    if (query == std::string_view::npos) return std::string(link);
    std::string_view rest = link.substr(query + 1);
    rest = rest.substr(0, rest.find('#'));
    std::string hash;
    for (const auto& [name, value] : engine::form_urldecode(rest)) {
        // A usable "dn" returns at once, even after an "xt"; until then the first hash found is
        // kept.
        if (name == "dn" && !engine::trim_white_space(value).empty()) return value;
        const std::string_view lead = "urn:btih:";
        // Only the test is in lower case; the hash keeps the case it was written in.
        if (hash.empty() && name == "xt" && engine::ascii_lower(value).starts_with(lead))
            hash = value.substr(lead.size());
    }
    return hash.empty() ? std::string(link) : hash;
}

LinkCheck link_status_for_error(const engine::ProbeFailure& failure) {
    using Kind = engine::ProbeFailure::Kind;
    switch (failure.kind) {
        case Kind::Refused: return {LinkCheckKind::NeedsLogin, 0, {}};
        // A gone link without a status of its own shows 404.
        case Kind::Gone: return {LinkCheckKind::Offline, failure.status.value_or(404), {}};
        case Kind::Busy: return {LinkCheckKind::Busy, 0, {}};
        case Kind::Other: break;
    }
    return {LinkCheckKind::Failed, 0, std::make_shared<const std::string>(failure.text)};
}

}  // namespace harvel::model::grabber
