// A yt-dlp failure read as the user's message: the cookie store first when
// a browser's cookies were asked for, then the bot check, the certificate
// (its capitals only), DRM, an unsupported page and a sign-in; anything
// else comes back as it was.

#include "app/media/texts/ytdlp_messages.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "i18n/ui_locale.h"

namespace harvel::app::media {
namespace {

// Expected when the cookie database could not be copied; the error that leads here is given in
// unusual capitals, so the match must ignore case.
const std::string m1_chrome =
    "yt-dlp can't read Chrome's cookies while Chrome is open. Close Chrome and look the page up "
    "again, or choose "
    "Firefox in Options → Sites Logins.";
// The browser's name comes from the cookie setting, not from the error text, as the case with an
// unknown browser further down shows.
const std::string m2_chrome =
    "yt-dlp found no cookies of Chrome on this computer. Check the browser and its profile in "
    "Options → Sites "
    "Logins.";
// Two errors lead here for Edge: a failed decryption and an unknown cookie version.
const std::string m3_edge =
    "Edge keeps its cookies locked to itself, so yt-dlp can't read them. Choose Firefox in Options "
    "→ Sites Logins, "
    "or use the Download video button over the video in Edge.";
// Reached from a missing keyring and from a SecretStorage failure alike.
const std::string m4_chrome =
    "yt-dlp couldn't get the key to Chrome's cookies from the system's keyring. Unlock the keyring "
    "and look the "
    "page up again.";
// The bot check has three texts for one and the same error. This one is for a browser set in the
// options, and names it.
const std::string b1_firefox =
    "The site's bot check (Cloudflare) refused yt-dlp, even with Firefox's cookies. Use the "
    "Download video button "
    "over the video in Firefox, or try the page again later.";
// The second: the page's own cookies were sent along and no browser is set, so there is no name to
// give.
const std::string b2 =
    "The site's bot check (Cloudflare) refused yt-dlp, even with your browser's cookies for this "
    "page. Try again "
    "later, or from another browser.";
// The third: no cookies were used at all, so the advice is to try some.
const std::string b3 =
    "The site's bot check (Cloudflare) refused yt-dlp. If the page opens in your browser, choose "
    "that browser in "
    "Options → Sites Logins → Cookies for video sites and look the page up again, or use the "
    "Download video button "
    "over the video.";
// The only text here tied to capitals: the same error in small letters is handed back unchanged.
const std::string c =
    "The site's certificate isn't trusted, by yt-dlp nor by this computer: an antivirus's web "
    "filter or a proxy "
    "that reads HTTPS may be in the way. Turn its HTTPS scanning off, or add its certificate to "
    "the computer's, "
    "then look the page up again.";
// The letters are found inside longer words as well: "hdrmix" in the table gives this text.
const std::string d = "This video is protected (DRM): no tool can save it.";
// For an unsupported page when the browser panel is not there to be recommended.
const std::string u =
    "No video found on this page. If the page links to the video file itself, paste that link here; Harvel's "
    "own yt-dlp in Helpers reads more sites.";
// The same error as the text above, once the facts say that the panel is installed.
const std::string u_panel =
    "No video found on this page. Play the video in your browser, then download it from Harvel's video panel "
    "there.";
// Tested with an old yt-dlp in the facts, so a refused connection must win over blaming the
// program's age.
const std::string refused =
    "The page's server refused the connection: check the address, or try again when the site is up.";
// Both "timed out" wordings in the table, the one on opening the page and the one on reading it,
// give this text.
const std::string late = "The page's server did not answer in time: check your connection, or try again later.";
const std::string no_site = "No site answers to this address's name: check the address for a typo.";
// Also tested with an old yt-dlp: a 404 is about the address and not about the program.
const std::string no_page = "The site has no page at this address (not found): check the address.";
// The version is the one held in the facts; the error text does not contain it.
const std::string too_old =
    "yt-dlp 2023.03.04 is too old for this page. Install Harvel's own copy in Helpers (or run harvel-cli "
    "install-ytdlp), then look the page up again.";
// A wanted sign-in splits three ways as the bot check does: by a browser that is set, by the
// page's cookies, or by neither.
const std::string s1_brave =
    "The site wants you signed in, even with Brave's cookies. Sign in to it in Brave, then look "
    "the page up again.";
const std::string s2 =
    "The site wants you signed in, even with your browser's cookies for this page. Sign in to it "
    "in your browser, "
    "then try again.";
const std::string s3 =
    "This video needs you to be signed in. Use the Download video button over it in your browser, "
    "which passes "
    "your sign-in on, or choose your browser in Options → Sites Logins → Cookies for video sites.";

// Runs each error with the cookies that were in use, and without facts about the computer, so the
// default for those applies.
TEST(YtDlpMessages, EachFailureGetsItsAdvice) {
    i18n::set_ui_language("en");
    const std::optional<std::string> none;
    struct Case {
        std::string error;
        bool page_cookies;
        std::optional<std::string> browser;
        std::string message;
    };
    // The order of the checks shows where an error fits two of them: the keyring case also says
    // "anti-bot", yet with a browser set it must be read as a cookie failure. A cookie failure
    // that fits no known kind keeps yt-dlp's words behind a general opening. The last case shows
    // that cookies in use do not by themselves change an error that no check knows.
    const Case cases[] = {
        {"ERROR: Could Not Copy Chrome Cookie Database. See https://…", false, "chrome", m1_chrome},
        {"could not find chrome cookies database in \"/home/a/.config\"", false, "chrome",
         m2_chrome},
        {"failed to decrypt cookie (AES-GCM) because the MAC check failed", false, "edge", m3_edge},
        {"unknown cookie version: \"v11\"", false, "edge", m3_edge},
        {"anti-bot page, and no keyring to read the key from", false, "chrome", m4_chrome},
        {"failed to read from SecretStorage", false, "chrome", m4_chrome},
        {"failed to load cookies: the local state file is damaged", false, "chrome",
         "yt-dlp couldn't read Chrome's cookies: failed to load cookies: the local state file is "
         "damaged"},
        {"ERROR: [generic] Got HTTP Error 403 caused by Cloudflare anti-bot challenge", false,
         "firefox", b1_firefox},
        {"ERROR: [generic] Got HTTP Error 403 caused by Cloudflare anti-bot challenge", true, none,
         b2},
        {"ERROR: [generic] Got HTTP Error 403 caused by Cloudflare anti-bot challenge", false, none,
         b3},
        {"[SSL: CERTIFICATE_VERIFY_FAILED] certificate verify failed: unable to get local issuer "
         "certificate",
         false, none, c},
        {"[ssl: certificate_verify_failed] certificate verify failed: unable to get local issuer "
         "certificate",
         false, none,
         "[ssl: certificate_verify_failed] certificate verify failed: unable to get local issuer "
         "certificate"},
        {"ERROR: [site] abc: This video is DRM protected", false, none, d},
        {"the hdrmix variant", false, none, d},
        {"ERROR: Unsupported URL: http://127.0.0.1/page", false, none, u},
        {"ERROR: [site] Sign in to confirm your age", false, "brave", s1_brave},
        {"ERROR: [site] Private video", true, none, s2},
        {"ERROR: [site] login required", false, none, s3},
        // Without a cookie browser a cookie store's failure is no such failure.
        {"could not find chrome cookies database", false, none,
         "could not find chrome cookies database"},
        {"yt-dlp took too long and was stopped", true, "chrome",
         "yt-dlp took too long and was stopped"},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(explain_ytdlp_error(item.error, item.page_cookies, item.browser), item.message)
            << item.error;
    }
}

TEST(YtDlpMessages, ConnectionsNoVideoAndAnOldYtDlp) {
    i18n::set_ui_language("en");
    // Neither fact is set: no stale yt-dlp and no browser panel.
    const LookupFacts plain;
    // The two facts are set one at a time, so a changed message can be put down to one of them.
    const LookupFacts panel{.stale_ytdlp = std::nullopt, .browser_panel = true};
    const LookupFacts old{.stale_ytdlp = "2023.03.04", .browser_panel = false};
    struct Case {
        std::string error;
        LookupFacts facts;
        std::string message;
    };
    // The tail yt-dlp adds to many errors. It holds words such as "confirm you are" and "latest
    // version", which must not steer the reading: the 404 that carries it is still a missing page.
    const std::string report = "; please report this issue on  https://github.com/yt-dlp/yt-dlp/issues?q= , "
                               "filling out the appropriate issue template. Confirm you are on the latest version "
                               "using  yt-dlp -U";
    // An old yt-dlp is blamed for the failed extraction but not for the refused connection, the
    // 404 or the HTTP 500. The last of these has no advice of its own and comes back word for
    // word, as does the failed extraction when the facts name no old version, its tail included.
    const Case cases[] = {
        {"ERROR: [generic] None: Unable to download webpage: <urlopen error [Errno 111] Connection refused> "
         "(caused by URLError(ConnectionRefusedError(111, 'Connection refused')))",
         old, refused},
        {"ERROR: [generic] None: Unable to download webpage: HTTP Error 404: File not found (caused by "
         "<HTTPError 404: 'File not found'>)" + report,
         old, no_page},
        {"ERROR: [generic] None: Unable to download webpage: <urlopen error timed out>", plain, late},
        {"ERROR: [generic] None: Unable to download webpage: The read operation timed out", plain, late},
        {"ERROR: [generic] None: Unable to download webpage: <urlopen error [Errno -2] Name or service not known>",
         plain, no_site},
        {"ERROR: Unsupported URL: http://127.0.0.1/page", plain, u},
        {"ERROR: Unsupported URL: http://127.0.0.1/page", panel, u_panel},
        // A site reader's failure is put down to an old yt-dlp's age, and only to an old one's.
        {"ERROR: [site] abc: Unable to extract video data" + report, old, too_old},
        {"ERROR: [site] abc: Unable to extract video data" + report, plain,
         "ERROR: [site] abc: Unable to extract video data" + report},
        {"ERROR: [generic] None: Unable to download webpage: HTTP Error 500: Internal Server Error", old,
         "ERROR: [generic] None: Unable to download webpage: HTTP Error 500: Internal Server Error"},
    };
    // No cookies are in play here, so the facts and the error alone decide the message.
    for (const Case& item : cases)
        EXPECT_EQ(explain_ytdlp_error(item.error, false, std::nullopt, item.facts), item.message) << item.error;
}

// The setting must equal a known name to the letter. A capital, a profile added after a colon or
// an empty setting each give "?", so a caller has to pass the bare browser name.
TEST(YtDlpMessages, BrowserNamesMatchExactly) {
    struct Case {
        const char* setting;
        const char* name;
    };
    // "whale" and "safari" show that names beyond those in the tables above are known too.
    for (const Case& item :
         {Case{"chrome", "Chrome"}, Case{"whale", "Whale"}, Case{"safari", "Safari"},
          Case{"Chrome", "?"}, Case{"chrome:Default", "?"}, Case{"", "?"}}) {
        EXPECT_EQ(cookie_browser_name(item.setting), item.name) << item.setting;
    }
    // An unknown browser still reads as a sentence.
    EXPECT_EQ(explain_ytdlp_error("could not find x cookies database", false, "netscape"),
              "yt-dlp found no cookies of ? on this computer. Check the browser and its profile in "
              "Options → Sites "
              "Logins.");
}

TEST(YtDlpMessages, PersianReadsTheCatalogue) {
    i18n::set_ui_language("fa");
    // The text is made while Persian is set and the language is put back before the checks, so
    // what is compared is the finished string.
    const std::string message =
        explain_ytdlp_error("ERROR: Unsupported URL: http://127.0.0.1/page", false, std::nullopt);
    i18n::set_ui_language("en");
    // Differing from the English text shows that a translation was found; the word looked for next
    // shows that it is the Persian one.
    EXPECT_NE(message, u);
    EXPECT_NE(message.find("ویدیو"), std::string::npos) << message;
    i18n::set_ui_language("fa");
    // The facts now hold an old version, so this message has a value to fill in, unlike the first.
    const std::string old = explain_ytdlp_error("ERROR: [site] abc: Unable to extract video data", false,
                                                std::nullopt, {.stale_ytdlp = "2023.03.04", .browser_panel = false});
    i18n::set_ui_language("en");
    // The version and the command must come through the translation unchanged, since the user has
    // to type the command as it stands.
    EXPECT_NE(old.find("2023.03.04"), std::string::npos) << old;
    EXPECT_NE(old.find("harvel-cli install-ytdlp"), std::string::npos) << old;
    // The name of the Helpers page, by contrast, is expected in Persian.
    EXPECT_NE(old.find("برنامه‌های کمکی"), std::string::npos) << old;
}

}  // namespace
}  // namespace harvel::app::media
