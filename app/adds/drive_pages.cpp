/*
 * Decides whether a video request really means a Drive file. The video page is tested first; the
 * referer gets the same test only when that page is served under a Google domain, so another
 * site's video opened from a Drive page stays a video.
 */
#include "app/adds/drive_pages.h"

#include <algorithm>
#include <array>

#include "engine/url.h"
#include "engine/web/gdrive_hosts.h"
#include "engine/web/gdrive_links.h"
#include "i18n/text_pieces.h"

namespace harvel::app {
namespace {

// Google's main, API, video-delivery and user-content domains: a video frame
// on a Drive page is served from one of these.
constexpr std::array<std::string_view, 4> google_domains{"google.com", "googleapis.com", "googlevideo.com",
                                                         "googleusercontent.com"};

bool under_google(std::string_view host_text) {
    const std::string host = i18n::ascii_lower(host_text);
    return std::any_of(google_domains.begin(), google_domains.end(), [&](std::string_view domain) {
        // The dot keeps look-alikes out: "drive.google.com" has one at 16 - 10 - 1 = 5, while
        // "notgoogle.com" has a "t" at 2. The size test comes first so that the subtraction can't
        // wrap below zero.
        return host == domain ||
               (host.size() > domain.size() && host.ends_with(domain) && host[host.size() - domain.size() - 1] == '.');
    });
}

}  // namespace

bool is_drive_file_link(std::string_view address) {
    const auto url = engine::Url::parse(address);
    return url && engine::is_gdrive_url(*url) && !engine::is_gdrive_folder(*url) &&
           engine::gdrive_open_url(*url).has_value();
}

std::optional<std::string> drive_page_of_request(const ipc::IpcRequest& request) {
    if (!request.video_page) return std::nullopt;
    if (is_drive_file_link(*request.video_page)) return request.video_page;
    const auto page = engine::Url::parse(*request.video_page);
    if (page && under_google(page->host()) && request.referer && is_drive_file_link(*request.referer)) {
        return request.referer;
    }
    return std::nullopt;
}

}  // namespace harvel::app
