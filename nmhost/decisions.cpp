// The rules run in a fixed order and the first that holds names the
// reason; the address after redirects gets the same check, since a link on
// an allowed site may lead to an excluded one.

#include "nmhost/decisions.h"

#include <algorithm>

#include "i18n/text_pieces.h"
#include "ipc/capture/browser_names.h"
#include "ipc/capture/capture_check.h"
#include "ipc/capture/capture_match.h"
#include "nmhost/addresses.h"
#include "nmhost/download_request.h"

namespace harvel::nmhost {

namespace {

constexpr std::string_view no_link = "no link Harvel downloads";
constexpr std::string_view part_does_not_fit = "a part of a page's links that doesn't fit";
constexpr std::string_view not_a_web_page = "not an http(s) page";
constexpr std::string_view button_off = "the video button is off here";

// The view borrows the message's own string, so it must not outlive the message.
std::optional<std::string_view> view_of(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return std::string_view(*text);
}

// Absent, empty and whitespace-only text all count as blank; the text itself is not trimmed by
// this test.
bool blank(const std::optional<std::string>& text) { return !text || i18n::trim_unicode_space(*text).empty(); }

}  // namespace

// An explicit choice by the user skips every rule below, the site checks included. Otherwise the
// order decides which reason is reported: a small torrent on an excluded site is named by
// check_capture's reason, not by Torrents or Small.
std::optional<ipc::CaptureReason> decide_download(const Message& message, const ipc::CaptureRules& rules) {
    if (message.explicit_choice) return std::nullopt;
    const std::string name = download_file_name(message);
    const std::string browser = ipc::browser_name(message.user_agent, message.brands);
    const auto referrer = view_of(message.referrer);
    if (auto reason = ipc::check_capture(rules, message.url, name, browser, referrer)) return reason;
    if (rules.torrent_handler == false && ipc::is_torrent(message.url, name, view_of(message.mime))) {
        return ipc::CaptureReason::Torrents;
    }
    if (ipc::is_small(rules, message.size)) return ipc::CaptureReason::Small;
    // Only check_capture is repeated for the address after redirects, with the same name, browser
    // and referrer; the torrent and size rules have already had their turn. An unchanged address
    // would give the same result, so it is not checked twice.
    if (message.final_url && *message.final_url != message.url) {
        return ipc::check_capture(rules, *message.final_url, name, browser, referrer);
    }
    return std::nullopt;
}

Answer left_to_browser(ipc::CaptureReason reason) {
    // The sentence carries the reason's name for people, while `declined` carries its word, the
    // form that reason_from_word turns back into a reason.
    Answer answer = refusal(why_options, "left to the browser by Options (" + std::string(ipc::reason_name(reason)) + ")");
    answer.declined = std::string(ipc::reason_word(reason));
    return answer;
}

Decision decide_links(const Message& message) {
    ipc::IpcRequest request;
    // Links of other schemes are dropped silently and the rest keep their order, so one bad link
    // doesn't refuse the whole list.
    std::ranges::copy_if(message.links, std::back_inserter(request.links),
                         [](const std::string& link) { return downloadable_scheme(link); });
    // A part that isn't usable refuses the message even when it brought good links.
    if (message.links_part && !message.links_part->usable()) return refusal(why_refused, part_does_not_fit);
    // An empty list is refused only for a message that stands alone. One part of a longer list may
    // lose all its links to the filter and must still be relayed.
    if (!message.links_part && request.links.empty()) return refusal(why_refused, no_link);
    request.links_part = message.links_part;
    request.referer = unless_empty(message.referrer);
    request.cookies = unless_empty(message.cookies);
    request.user_agent = message.user_agent;
    request.private_window = message.private_window;
    return request;
}

// The page must be a web address even for an explicit choice; that choice skips only the button
// rule.
Decision decide_page(const Message& message, const ipc::CaptureRules& rules, std::string_view browser) {
    if (!is_web_address(message.url)) return refusal(why_refused, not_a_web_page);
    if (!message.explicit_choice && !ipc::video_button_allowed(rules, message.url, view_of(message.referrer), browser)) {
        return refusal(why_options, button_off);
    }
    ipc::IpcRequest request;
    // With a usable `src` the media address is what gets fetched, so the referer and origin come
    // from what the browser fetched it with, and the page's address is handed over for the
    // referer. Without one, the page itself becomes the video page and its own referrer is used.
    if (message.src && is_web_address(*message.src)) {
        request.video_page = message.src;
        request.referer = fetched_with_referer(message.fetched_with, message.url);
        request.origin = fetched_with_origin(message.fetched_with, true);
        request.video_direct = message.direct;
        // The type is passed on only for a direct `src`; in other cases it is left out.
        if (message.direct && !blank(message.mime)) request.mime = message.mime;
    } else {
        request.video_page = message.url;
        request.referer = unless_empty(message.referrer);
    }
    if (!blank(message.title)) request.video_title = message.title;
    request.cookies = unless_empty(message.cookies);
    request.cookie_jar = message.cookie_jar;
    request.user_agent = message.user_agent;
    request.private_window = message.private_window;
    return request;
}

}  // namespace harvel::nmhost
