/*
 * Turns one parsed message into one answer. answer_message names the browser, loads the rules and
 * then tests the message's members from top to bottom, so a message that fits several kinds is
 * handled as the first. Panel and site commands, links, videos and taken downloads end in a
 * request relayed through nmhost_start_app; the other kinds are answered without it here. The
 * rules are loaded for each message, so a changed setting counts from the next one without a
 * restart.
 */
#include "nmhost/dispatch.h"

#include "i18n/text_pieces.h"
#include "ipc/capture/browser_names.h"
#include "ipc/capture/capture_check.h"
#include "ipc/capture/capture_match.h"
#include "ipc/capture/capture_settings.h"
#include "ipc/extension_seen.h"
#include "nmhost/addresses.h"
#include "nmhost/decisions.h"
#include "nmhost/download_request.h"
#include "nmhost/host_log.h"
#include "nmhost/relay.h"
#include "nmhost/video_asks.h"

namespace harvel::nmhost {
namespace {

// A word the extension may send as `why` that is tested apart from the capture reasons and has its
// own text.
constexpr std::string_view site_access_word = "site-access";
constexpr std::string_view site_access_text =
    "the browser doesn't let the extension read this site (its site access is limited)";
constexpr std::string_view not_downloadable = "not an http(s) or ftp(s) URL";

// The trimmed text when it is not blank.
std::optional<std::string> non_blank(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const std::string_view trimmed = i18n::trim_unicode_space(*text);
    if (trimmed.empty()) return std::nullopt;
    return std::string(trimmed);
}

void log_kept_download(std::string_view browser, std::string_view site, std::string_view name,
                       std::string_view reason, bool private_window) {
    // Name and site change places between the two calls. All are string views, so the compiler
    // would not notice a mix-up.
    nmhost_log(describe_kept_download(browser, name, site, reason, private_window));
}

// The extension reports a download it already left to the browser, so there is only something to
// log. The caller must have checked that `declined` is set.
Answer declined_notice(const Message& message, std::string_view browser) {
    const Notice& notice = *message.declined;
    std::string reason;
    if (auto known = ipc::reason_from_word(notice.why)) {
        reason = ipc::reason_text(*known);
    } else if (notice.why == site_access_word) {
        reason = site_access_text;
    } else {
        // An unknown word comes from outside and may be of any length, so it is clipped before it
        // reaches the log.
        reason = clip_for_log(notice.why, log_word_limit);
    }
    log_kept_download(browser, notice.site, notice.name, reason, message.private_window);
    return Answer::accepted();
}

Answer download(const Message& message, const ipc::CaptureRules& rules, std::string_view browser) {
    // decide_download relies on this test having passed, so it must come first.
    if (!downloadable_scheme(message.url)) return refusal(why_refused, not_downloadable);
    const auto reason = decide_download(message, rules);
    // download_request takes its message by value and moves from that copy, which leaves this one
    // whole.
    if (!reason) return nmhost_start_app(download_request(message));
    log_kept_download(browser, ipc::host_of(message.url), download_file_name(message), ipc::reason_text(*reason),
                      message.private_window);
    return left_to_browser(*reason);
}

Answer relay_decision(Decision decision) {
    if (auto* request = std::get_if<ipc::IpcRequest>(&decision)) return nmhost_start_app(*request);
    // A Decision holds either a request or an answer, so with no request found the answer is there
    // to move out.
    return std::get<Answer>(std::move(decision));
}

// The panel and site commands, in the order they are tested; none when
// the message carries none of them.
std::optional<ipc::IpcRequest> command_request(const Message& message) {
    ipc::IpcRequest request;
    // A blank value counts as absent: a hide_site of two spaces falls through to the next test.
    if (auto site = non_blank(message.hide_site)) {
        request.panel_hide_site = std::move(site);
    } else if (auto shown = non_blank(message.show_site)) {
        request.panel_show_site = std::move(shown);
    } else if (auto address = non_blank(message.show_download); address && is_web_address(*address)) {
        // An address that isn't a web address doesn't end the search; the later commands are still
        // tried.
        request.show_download = std::move(address);
    } else if (message.open_options) {
        // The page matters only together with open_options, and anything but "general" opens the
        // panels page.
        request.show = message.page == "general" ? "options:general" : "options:panels";
    } else if (message.open) {
        // An empty request brings the window up.
    } else if (auto excluded = non_blank(message.exclude_site)) {
        request.exclude_site = std::move(excluded);
    } else if (auto included = non_blank(message.include_site)) {
        request.include_site = std::move(included);
    } else {
        // None is different from the empty request of `open`: it sends answer_message on to links,
        // videos and downloads.
        return std::nullopt;
    }
    return request;
}

}  // namespace

Answer settings_answer(const ipc::CaptureRules& rules, std::string_view browser) {
    Answer answer = Answer::accepted();
    answer.version = std::string(host_version);
    answer.types = rules.auto_types;
    answer.capture = ipc::capture_on_for(rules, browser);
    answer.excluded_sites = rules.excluded_sites;
    answer.excluded_addresses = rules.excluded_addresses;
    answer.opened = rules.capture_opened;
    answer.min_kb = rules.capture_min_kb;
    // Set only when a rule for this browser gives a reason; otherwise the member stays as
    // Answer::accepted left it.
    if (auto off = ipc::browser_rule(rules, browser)) answer.capture_off = std::string(ipc::reason_word(*off));
    answer.torrents = ipc::torrents_taken(rules);
    answer.video_lookup = true;
    return answer;
}

Answer answer_message(const Message& message) {
    const std::string browser = ipc::browser_name(message.user_agent, message.brands);
    // Noted before any kind is tested, so even a message that ends in a refusal marks the
    // extension as seen.
    ipc::note_extension_seen(browser, message.v.value_or(std::string{}));
    const ipc::CaptureRules rules = ipc::load_capture_rules();

    if (message.rules || message.hello) return settings_answer(rules, browser);
    if (message.declined) return declined_notice(message, browser);
    if (message.video_lookup) return answer_video_lookup(message, rules, browser);
    if (message.video_poll) return answer_video_poll(message);
    if (message.video_pick) return answer_video_pick(message);
    if (message.panel) {
        Answer answer;
        // The panel question is answered by `ok` alone: false means the button is not allowed
        // here, not that something failed.
        answer.ok = ipc::video_button_allowed(rules, message.url, message.referrer, browser);
        return answer;
    }
    // Commands come before links, so a message with both a site to hide and links only hides the
    // site.
    if (auto request = command_request(message)) return nmhost_start_app(*request);
    if (!message.links.empty() || message.links_part) return relay_decision(decide_links(message));
    if (message.video) return relay_decision(decide_page(message, rules, browser));
    // What matches nothing above is treated as a download, and its address is then checked there.
    return download(message, rules, browser);
}

}  // namespace harvel::nmhost
