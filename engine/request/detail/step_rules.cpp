// The verdicts on a head and on a page body: Drive redirects and retries,
// statuses, refresh and confirmation targets, and cookies for a page's host.

#include "engine/request/detail/step_rules.h"

#include <string_view>

#include "engine/http/bot_check.h"
#include "engine/http/cookies.h"
#include "engine/http/header_text.h"
#include "engine/http/redirect_headers.h"
#include "engine/http/refresh.h"
#include "engine/http/retry_after.h"
#include "engine/http/status_error.h"
#include "engine/http/web_page.h"
#include "engine/web/gdrive_hosts.h"
#include "engine/web/gdrive_links.h"
#include "engine/web/site_links.h"

namespace harvel::engine::detail {

namespace {

bool leaves_https(const Url& from, const Url& to) {
    return from.scheme() == "https" && to.scheme() != "https";
}

// A 3xx that the client handed back because it moves between two Drive
// hosts; none for any other 3xx, which then counts as a plain status.
std::optional<Url> drive_redirect(const StepState& state, const ResponseHead& head) {
    if (head.status < 300 || head.status > 399) return std::nullopt;
    if (state.redirects >= manual_redirect_limit) return std::nullopt;
    const auto location = header_str(head.headers, "Location");
    if (!location) return std::nullopt;
    auto next = head.url.join(*location);
    if (!next || !same_port(head.url, *next)) return std::nullopt;
    return std::move(*next);
}

void follow_drive_redirect(StepState& state, const ResponseHead& head, Url next) {
    state.headers = strip_headers_on_redirect(state.headers, state.current, head.url);
    state.headers = strip_headers_on_redirect(state.headers, head.url, next);
    if (!leaves_https(head.url, next))
        add_cookie_header(state.headers, set_cookie_values(head.headers));
    state.current = std::move(next);
    ++state.redirects;
}

// The pending Drive retry is judged by the first answer after it: only a
// page that leads to another download address lets the step go on.
std::optional<DownloadError> judge_drive_retry(StepState& state, const ResponseHead& head) {
    if (!state.drive_retry) return std::nullopt;
    DriveRetry retry = std::move(*state.drive_retry);
    state.drive_retry.reset();
    if (head.status == 200 && is_html_response(head.headers)) {
        const auto download = gdrive_download_url(head.url);
        if (download && download->text() != retry.seen_at.text()) return std::nullopt;
    }
    return DownloadError(DownloadError::Site{std::move(retry.error)});
}

std::optional<DownloadError> judge_status(const StepState& state, const ResponseHead& head) {
    if (auto refused = gdrive_access_error(state.current, head.url, head.status))
        return DownloadError(DownloadError::Site{std::move(*refused)});
    if (head.status == 429 || head.status == 503)
        return DownloadError(
            DownloadError::ServerBusy{head.status, retry_after_secs(head.headers)});
    if (head.status != 200 && head.status != 206) {
        if (is_bot_check(head.status, head.headers))
            return DownloadError(DownloadError::BotCheck{});
        return status_error(head);
    }
    return std::nullopt;
}

bool fits_page_limit(std::optional<std::uint64_t> announced) {
    return !announced || *announced <= page_body_limit;
}

HeadVerdict take_or_refuse(bool page) {
    if (page) return DownloadError(DownloadError::WebPage{});
    return TakeAnswer{};
}

// Steps to a target a page named (a refresh, a Drive address, a confirmation
// form). The page's cookies go along only to the page's own host, or between
// Drive hosts, and never from "https" to another scheme.
AskNext follow_page_target(StepState& state, const Url& final_url, Url target,
                           std::chrono::nanoseconds delay) {
    state.headers = strip_headers_on_redirect(state.headers, final_url, target);
    const bool same_host = final_url.host() == target.host() || same_port(final_url, target);
    if (same_host && !leaves_https(final_url, target))
        add_cookie_header(state.headers, state.page_cookies);
    state.current = std::move(target);
    ++state.page_hops;
    return AskNext{delay};
}

std::string_view as_text(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

std::expected<StepState, DownloadError> start_step(Url url, HeaderMap headers, bool has_body) {
    StepState state{.current = std::move(url), .headers = std::move(headers)};
    if (has_body) return state;
    if (auto refused = site_link_error(state.current))
        return std::unexpected(DownloadError(DownloadError::Site{std::move(*refused)}));
    if (auto download = gdrive_download_url(state.current)) {
        state.headers = strip_headers_on_redirect(state.headers, state.current, *download);
        state.current = std::move(*download);
    }
    return state;
}

HeadVerdict judge_head(StepState& state, const ResponseHead& head,
                       std::optional<std::uint64_t> announced, bool has_body, bool file_expected) {
    const Url& final_url = head.url;
    if (!has_body) {
        if (auto next = drive_redirect(state, head)) {
            follow_drive_redirect(state, head, std::move(*next));
            return AskNext{};
        }
    }
    if (auto refused = judge_drive_retry(state, head)) return std::move(*refused);
    if (auto failed = judge_status(state, head)) return std::move(*failed);

    // The client's own redirects moved the request; its credentials follow
    // only where strip_headers_on_redirect lets them.
    state.headers = strip_headers_on_redirect(state.headers, state.current, final_url);
    if (has_body) return TakeAnswer{};

    const bool ok = head.status == 200;
    const bool html = is_html_response(head.headers);
    const bool labelled = head.headers.contains("Content-Disposition");
    const bool page = ok && html && !labelled && (is_file_host_page(final_url) || file_expected);
    const bool inspect = file_expected && state.page_hops < page_hop_limit && ok &&
                         !head.headers.contains("Content-Type") && !labelled &&
                         fits_page_limit(announced);
    if (!ok || state.page_hops >= page_hop_limit) return take_or_refuse(page);

    state.page_cookies = set_cookie_values(head.headers);
    std::optional<RefreshTarget> refresh;
    if (const auto value = header_text(head.headers, "Refresh"))
        refresh = parse_refresh_target(*value, final_url);
    if (refresh)
        return follow_page_target(state, final_url, std::move(refresh->target), refresh->delay);
    if (html) {
        if (auto download = gdrive_download_url(final_url))
            return follow_page_target(state, final_url, std::move(*download), {});
    }
    if ((!html && !inspect) || !fits_page_limit(announced)) return take_or_refuse(page);
    return ReadPage{.page = page, .inspect = inspect};
}

bool is_unlabelled_file(const ReadPage& read, std::span<const std::uint8_t> bytes) {
    return !read.page && read.inspect && !looks_like_html(bytes);
}

void ask_again(StepState& state, const Url& final_url) {
    add_cookie_header(state.headers, state.page_cookies);
    state.current = final_url;
    state.page_hops = page_hop_limit;
}

PageVerdict judge_page(StepState& state, const Url& final_url, const ReadPage& read,
                       std::span<const std::uint8_t> bytes, const GdrivePage& drive_page) {
    if (const auto* confirmation = std::get_if<GdriveConfirmation>(&drive_page))
        return follow_page_target(state, final_url, confirmation->target, {});
    if (const auto* refused = std::get_if<SiteError>(&drive_page)) {
        if (!state.open_page_tried) {
            if (auto open_page = gdrive_open_url(final_url)) {
                state.open_page_tried = true;
                state.drive_retry = DriveRetry{.error = *refused, .seen_at = final_url};
                return follow_page_target(state, final_url, std::move(*open_page), {});
            }
        }
        return DownloadError(DownloadError::Site{*refused});
    }
    if (auto meta = find_meta_refresh(as_text(bytes), final_url))
        return follow_page_target(state, final_url, std::move(meta->target), meta->delay);
    // An inspected body that gets here began like a page.
    if (read.page || read.inspect) return DownloadError(DownloadError::WebPage{});
    // An HTML attachment, or a page nobody called a file: its body is used
    // up, so it is asked for once more and that answer is the outcome.
    ask_again(state, final_url);
    return AskNext{};
}

}  // namespace harvel::engine::detail
