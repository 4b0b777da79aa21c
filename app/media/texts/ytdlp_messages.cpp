// The tests run in order on the error text in lower case (ASCII letters
// only), except the certificate test, which reads the text as it is: the
// cookie store first when a browser's cookies were asked for, then the
// bot check, the certificate, DRM, the connection (refused, timed out, no
// such site, no such page), an unsupported page and a sign-in; any other
// site reader's failure of a yt-dlp over a year old is put down to its age.

#include "app/media/texts/ytdlp_messages.h"

#include <initializer_list>

#include "i18n/format_named.h"
#include "i18n/text_pieces.h"
#include "i18n/tr.h"
#include "model/notices/keyring_message.h"
#include "tools/proc/tool_signs.h"

namespace harvel::app::media {
namespace {

// Stops at the first phrase found anywhere in the text, without regard to word ends. The phrases
// must be written in lower case, because the text they are held against has been lowered: "HTTP
// Error 404" is found as "http error 404".
bool error_holds_any(std::string_view lower, std::initializer_list<std::string_view> phrases) {
    for (const std::string_view phrase : phrases) {
        if (lower.find(phrase) != std::string_view::npos) return true;
    }
    return false;
}

// The sentence goes through tr with {browser} still in it and gets the name only afterwards, so
// one sentence serves whichever browser is named.
std::string with_browser_name(std::string_view sentence, std::string_view browser) {
    return i18n::format_named(i18n::tr(sentence), {{"browser", browser}});
}

// Reading the browser's cookie store failed.
std::string cookie_store_message(std::string_view lower, std::string_view error,
                                 std::string_view browser) {
    // The phrase names chrome, but the sentence takes its name from `browser`, so the advice names
    // the browser that was chosen.
    if (error_holds_any(lower, {"could not copy chrome cookie database"})) {
        return with_browser_name(
            "yt-dlp can't read {browser}'s cookies while {browser} is open. Close {browser} and "
            "look "
            "the page up again, or choose Firefox in Options → Sites Logins.",
            browser);
    }
    // Tested before the encryption and keyring words: a text that holds both "could not find" and
    // "keyring" is explained as missing cookies.
    if (error_holds_any(lower, {"could not find"})) {
        return with_browser_name(
            "yt-dlp found no cookies of {browser} on this computer. Check the browser and its "
            "profile in Options → Sites Logins.",
            browser);
    }
    // On this system the browser's own encryption gives this failure.
    if (error_holds_any(lower, {"decrypt", "unknown cookie version"})) {
        return with_browser_name(
            "{browser} keeps its cookies locked to itself, so yt-dlp can't read them. Choose "
            "Firefox "
            "in Options → Sites Logins, or use the Download video button over the video in "
            "{browser}.",
            browser);
    }
    // Any of the three words hands over to the keyring sentence, which is given only the browser's
    // name; the error's own text is not passed on.
    if (error_holds_any(lower, {"keyring", "secretstorage", "kwallet"}))
        return model::keyring_message(browser);
    // For a failure no phrase matched, the error goes into the sentence in its own letter case.
    // That is why both `lower` and `error` are passed in: one to search, one to show.
    return i18n::format_named(i18n::tr("yt-dlp couldn't read {browser}'s cookies: {error}"),
                              {{"browser", browser}, {"error", error}});
}

// One of three sentences: with the chosen browser's cookies, with the
// page's own cookies, or with none.
std::string by_cookie_source(const std::optional<std::string>& browser, bool page_cookies_sent,
                             std::string_view with_browser_cookies,
                             std::string_view with_page_cookies, std::string_view without_cookies) {
    // A chosen browser wins over `page_cookies_sent`: with both, the first sentence is given. Only
    // that sentence has its {browser} filled in, so the other two must do without the placeholder.
    if (browser) return with_browser_name(with_browser_cookies, cookie_browser_name(*browser));
    return i18n::tr(page_cookies_sent ? with_page_cookies : without_cookies);
}

// The connection to the page's server, as yt-dlp words its failures.
std::optional<std::string> connection_message(std::string_view lower) {
    // The closing bracket is part of the phrase and ends the number: "[errno 111]" matches,
    // "[errno 1112]" does not.
    if (error_holds_any(lower, {"connection refused", "errno 111]"})) {
        return i18n::tr(
            "The page's server refused the connection: check the address, or try again when the site is up.");
    }
    if (error_holds_any(lower, {"timed out", "errno 110]"})) {
        return i18n::tr(
            "The page's server did not answer in time: check your connection, or try again later.");
    }
    // The resolver's wording differs between systems, hence several phrases for one cause. The
    // minus sign matters: "[errno 2]", a missing file, must not be taken for an unknown host name.
    if (error_holds_any(lower, {"name or service not known", "getaddrinfo failed", "no address associated",
                                "temporary failure in name resolution", "errno -2]", "errno -3]"})) {
        return i18n::tr("No site answers to this address's name: check the address for a typo.");
    }
    // Only these two statuses mean a missing page here. Another one, such as 403 or 500, gets no
    // connection message and goes on to the caller's later tests.
    if (error_holds_any(lower, {"http error 404", "http error 410"})) {
        return i18n::tr("The site has no page at this address (not found): check the address.");
    }
    // None doesn't mean that the look-up went well, only that its failure is not one of these; the
    // caller then goes on with its own tests.
    return std::nullopt;
}

// With LookupFacts left at its defaults `browser_panel` is false, so the panel is suggested only
// when the caller has stated that it can be used.
std::string no_video_message(const LookupFacts& facts) {
    if (facts.browser_panel) {
        return i18n::tr(
            "No video found on this page. Play the video in your browser, then download it from Harvel's video "
            "panel there.");
    }
    return i18n::tr(
        "No video found on this page. If the page links to the video file itself, paste that link here; "
        "Harvel's own yt-dlp in Helpers reads more sites.");
}

std::string stale_ytdlp_message(std::string_view version) {
    return i18n::format_named(
        i18n::tr("yt-dlp {version} is too old for this page. Install Harvel's own copy in Helpers (or run "
                 "harvel-cli install-ytdlp), then look the page up again."),
        {{"version", version}});
}

}  // namespace

// The first test that matches returns, so their order ranks the explanations: a text with both
// "timed out" and "login" that reaches the connection test is explained as a timeout, not as a
// sign-in. A new test has to be placed with the phrases of those before and after it in mind.
std::string explain_ytdlp_error(std::string_view error, bool page_cookies_sent,
                                const std::optional<std::string>& cookie_browser, const LookupFacts& facts) {
    // The lowered copy is for matching only. `error` stays as it came, for the certificate test
    // and for the places where the user reads it.
    const std::string lower = i18n::ascii_lower(error);
    // Without a chosen browser even a text that sounds like a cookie store failure skips this
    // branch, since the advice would have no browser to name; the later tests then get their turn.
    if (cookie_browser && tools::is_cookie_store_error(lower))
        return cookie_store_message(lower, error, cookie_browser_name(*cookie_browser));
    if (error_holds_any(lower, {"anti-bot"})) {
        return by_cookie_source(
            cookie_browser, page_cookies_sent,
            "The site's bot check (Cloudflare) refused yt-dlp, even with {browser}'s cookies. Use "
            "the "
            "Download video button over the video in {browser}, or try the page again later.",
            "The site's bot check (Cloudflare) refused yt-dlp, even with your browser's cookies "
            "for "
            "this page. Try again later, or from another browser.",
            "The site's bot check (Cloudflare) refused yt-dlp. If the page opens in your browser, "
            "choose that browser in Options → Sites Logins → Cookies for video sites and look the "
            "page up again, or use the Download video button over the video.");
    }
    if (tools::is_certificate_error(error)) {
        return i18n::tr(
            "The site's certificate isn't trusted, by yt-dlp nor by this computer: an antivirus's "
            "web "
            "filter or a proxy that reads HTTPS may be in the way. Turn its HTTPS scanning off, or "
            "add "
            "its certificate to the computer's, then look the page up again.");
    }
    if (error_holds_any(lower, {"drm"}))
        return i18n::tr("This video is protected (DRM): no tool can save it.");
    // An empty result falls through to the tests below. The optional is local to this line, so its
    // sentence can be moved out.
    if (auto connection = connection_message(lower)) return std::move(*connection);
    if (error_holds_any(lower, {"unsupported url"})) return no_video_message(facts);
    // A private video counts as a sign-in matter, so it gets the same three sentences as a site
    // that asks for a login.
    if (error_holds_any(lower, {"sign in", "login", "private video"})) {
        return by_cookie_source(
            cookie_browser, page_cookies_sent,
            "The site wants you signed in, even with {browser}'s cookies. Sign in to it in "
            "{browser}, "
            "then look the page up again.",
            "The site wants you signed in, even with your browser's cookies for this page. Sign in "
            "to "
            "it in your browser, then try again.",
            "This video needs you to be signed in. Use the Download video button over it in your "
            "browser, which passes your sign-in on, or choose your browser in Options → Sites "
            "Logins "
            "→ Cookies for video sites.");
    }
    // yt-dlp's own words when a site changed under one of its readers.
    if (facts.stale_ytdlp && error_holds_any(lower, {"please report this issue", "unable to extract",
                                                     "latest version", "no video formats found"}))
        return stale_ytdlp_message(*facts.stale_ytdlp);
    // What no test claimed comes back word for word. "Unable to extract" from a yt-dlp that isn't
    // stale ends here too, because `stale_ytdlp` is then empty and age can't be blamed.
    return std::string(error);
}

}  // namespace harvel::app::media
