/*
 * Turns the video button's asks into requests for the running program and its replies into answers
 * for the extension. Each ask is checked first, and one that fails gets a state word without
 * anything being sent. The others go through video_ask, which also supplies a state when no usable
 * reply comes. The outcome is thus always in the lookup's state, while the answer around it is an
 * accepted one.
 */
#include "nmhost/video_asks.h"

#include <thread>

#include "i18n/text_pieces.h"
#include "ipc/capture/capture_check.h"
#include "ipc/capture/capture_match.h"
#include "ipc/client.h"
#include "nmhost/addresses.h"
#include "nmhost/download_request.h"
#include "nmhost/host_log.h"

namespace harvel::nmhost {
namespace {



// Blank text counts as absent, but text that is kept comes back untrimmed.
std::optional<std::string> non_blank(const std::optional<std::string>& text) {
    if (!text || i18n::trim_unicode_space(*text).empty()) return std::nullopt;
    return text;
}

Answer with_lookup(ipc::VideoLookupAnswer lookup) {
    Answer answer = Answer::accepted();
    answer.lookup = std::move(lookup);
    return answer;
}

Answer with_state(std::string_view state) { return with_lookup(ipc::VideoLookupAnswer::with_state(std::string(state))); }

// Callers trim first, so a token of blanks arrives here empty and is turned down.
bool usable_token(const std::string& token) { return !token.empty() && token.size() <= video_token_limit; }

// Needs request.video_lookup to be set. For a private window the site is kept out of the log.
void log_lookup(std::string_view browser, const ipc::IpcRequest& request, std::string_view state) {
    std::string what = "a video";
    if (request.private_window) {
        what = "a video in a private window";
    } else if (const std::string site = ipc::host_of(request.video_lookup->address); !i18n::trim_unicode_space(site).empty()) {
        what = "a video on " + clip_for_log(site, log_name_limit);
    }
    nmhost_log("browser integration: " + std::string(browser.empty() ? "a browser" : browser) +
               " looked up the qualities of " + what + ": " + clip_for_log(state, log_word_limit));
}

}  // namespace

ipc::VideoLookupAnswer video_ask(VideoAskKind kind, const ipc::IpcRequest& request, std::string_view token) {
    const auto reply = ipc::exchange(request, ipc::relay_answer_wait);
    if (reply) {
        if (auto answer = read_lookup_answer(*reply)) return *answer;
        // A timeout means the program was reached but slow, so each kind gets a state that fits: a
        // poll stays pending under its own token and can be asked again.
        if (i18n::trim_unicode_space(*reply) == "timeout") {
            switch (kind) {
            case VideoAskKind::Lookup: return ipc::VideoLookupAnswer::with_state("busy");
            case VideoAskKind::Poll: return ipc::VideoLookupAnswer::pending(std::string(token));
            case VideoAskKind::Pick: return ipc::VideoLookupAnswer::with_state("sent");
            }
        }
    }
    return ipc::VideoLookupAnswer::with_state(kind == VideoAskKind::Poll ? "gone" : "use-window");
}

Answer answer_video_lookup(const Message& message, const ipc::CaptureRules& rules, std::string_view browser) {
    const LookupAsk& ask = *message.video_lookup;
    if (!is_web_address(ask.page)) return with_state("use-window");
    if (!ipc::video_button_allowed(rules, ask.page, ask.referrer, browser)) return with_state("off");

    // A src that is missing or not a web address falls back to the page. The choice also decides
    // the referer: the page for a src, the page's own referrer for the page.
    const bool from_src = ask.src && is_web_address(*ask.src);
    ipc::IpcRequest request;
    request.video_lookup = ipc::VideoLookup{from_src ? *ask.src : ask.page, request_title(ask.title),
                                            non_blank(ask.store_id)};
    if (from_src) {
        request.referer = fetched_with_referer(message.fetched_with, ask.page);
        request.origin = fetched_with_origin(message.fetched_with, true);
    } else {
        request.referer = unless_empty(ask.referrer);
    }
    request.cookies = unless_empty(message.cookies);
    request.cookie_jar = message.cookie_jar;
    request.user_agent = message.user_agent;
    request.private_window = message.private_window;
    request.startup = true;

    ipc::VideoLookupAnswer answer = video_ask(VideoAskKind::Lookup, request);
    // The state is logged before the answer is moved from.
    log_lookup(browser, request, answer.state);
    return with_lookup(std::move(answer));
}

Answer answer_video_poll(const Message& message) {
    const std::string token(i18n::trim_unicode_space(message.video_poll->token));
    if (!usable_token(token)) return with_state("gone");
    ipc::IpcRequest request;
    request.video_poll = token;
    request.startup = true;

    const auto started = std::chrono::steady_clock::now();
    for (;;) {
        ipc::VideoLookupAnswer answer = video_ask(VideoAskKind::Poll, request, token);
        const auto waited = std::chrono::steady_clock::now() - started;
        // The pause still to come is counted in: at 1400 ms waited one more round follows, at 1401
        // ms "pending" is returned. Time spent in the exchange counts too.
        if (answer.state != "pending" || waited + poll_pause > poll_limit) return with_lookup(std::move(answer));
        std::this_thread::sleep_for(poll_pause);
    }
}

Answer answer_video_pick(const Message& message) {
    const PickAsk& ask = *message.video_pick;
    const std::string token(i18n::trim_unicode_space(ask.token));
    if (!usable_token(token)) return with_state("use-window");
    ipc::IpcRequest request;
    request.video_pick = ipc::VideoPick{token, ask.choice, non_blank(ask.store_id)};
    request.private_window = message.private_window;
    request.startup = true;
    // No window on Linux needs leave to come to the front, so harvel's
    // process id is not looked up.
    return with_lookup(video_ask(VideoAskKind::Pick, request));
}

}  // namespace harvel::nmhost
