// A referring page counts for the site rule only when it is a web page:
// the extension sends "about:" and extension pages as referrers too.

#include "ipc/capture/capture_check.h"

#include <algorithm>

#include "i18n/text_pieces.h"
#include "ipc/capture/browser_names.h"
#include "ipc/capture/capture_match.h"

namespace harvel::ipc {

namespace {

bool is_web_page(std::string_view page) {
    const std::string lowered = i18n::ascii_lower(i18n::trim_unicode_space(page));
    return lowered.starts_with("http://") || lowered.starts_with("https://");
}

}  // namespace

bool site_excluded(const CaptureRules& rules, std::string_view address) {
    const std::string host = host_of(address);
    return !host.empty() && site_list_matches(rules.excluded_sites, host);
}

bool video_site_listed(const CaptureRules& rules, std::string_view address) {
    // There is no such test here, so a "*" in the list covers an address without a host too.
    return site_list_matches(rules.video_panel_sites, host_of(address));
}

// The order decides which reason is reported when several rules hold: a file of an unlisted type
// from an excluded site gives FileType. Small never comes from here, as no size is passed in.
std::optional<CaptureReason> check_capture(const CaptureRules& rules, std::string_view address,
                                           std::string_view file_name, std::string_view browser,
                                           std::optional<std::string_view> referring_page) {
    if (auto off = browser_rule(rules, browser)) return off;
    if (!type_matches(rules.auto_types, file_name)) return CaptureReason::FileType;
    // Only an explicit false refuses; an undecided setting lets torrents go on to the later rules.
    // The content type is not known at this point, so the name and the address decide.
    if (rules.torrent_handler == false && is_torrent(address, file_name, std::nullopt)) return CaptureReason::Torrents;
    if (site_excluded(rules, address)) return CaptureReason::Site;
    if (referring_page && is_web_page(*referring_page) && site_excluded(rules, *referring_page)) {
        return CaptureReason::Site;
    }
    const bool listed = std::ranges::any_of(rules.excluded_addresses, [&](const std::string& pattern) {
        return address_matches(pattern, address);
    });
    if (listed) return CaptureReason::Address;
    return std::nullopt;
}

bool video_button_allowed(const CaptureRules& rules, std::string_view address,
                          std::optional<std::string_view> referring_page, std::string_view browser) {
    // `browser_rule` returns a reason to refuse, so a filled optional means no button.
    if (browser_rule(rules, browser) || !rules.video_panel || video_site_listed(rules, address)) return false;
    // Unlike in `check_capture`, the referring page need not be a web page here; any text that is
    // not empty is put to the site list.
    if (referring_page && !referring_page->empty()) return !video_site_listed(rules, *referring_page);
    return true;
}

}  // namespace harvel::ipc
