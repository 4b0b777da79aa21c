// The signs read from a tool's words, as tables of the messages the tools
// print.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tools/proc/tool_signs.h"

namespace harvel::tools {
namespace {

// Feeds sample messages to the text classifiers of tool_signs.h and compares each answer with the
// one written beside the message. The tables are walked with EXPECT macros that print the text, so
// a wrong row names itself and doesn't hide the rows after it. Most tests only pass values in. The
// address test also changes the shared host list that is_youtube_address reads, and puts it back
// at its end.
struct Case {
    std::string_view text;
    bool expected;
};

TEST(tools_proc_signs, CertificateErrorsNeedTheFailureAndACauseInTheirOwnCase) {
    // Both halves must be there in exact case. An expired certificate has the marker but not a
    // cause that counts, and the cause alone lacks the marker. Upper-casing the cause or
    // lower-casing the marker is enough to lose the match, while "self-signed" and "self signed"
    // both count.
    const Case cases[] = {
        {"[SSL: CERTIFICATE_VERIFY_FAILED] certificate verify failed: unable to get local issuer certificate", true},
        {"CERTIFICATE_VERIFY_FAILED: self-signed certificate in certificate chain", true},
        {"CERTIFICATE_VERIFY_FAILED: self signed certificate in certificate chain", true},
        {"CERTIFICATE_VERIFY_FAILED: certificate has expired", false},
        {"CERTIFICATE_VERIFY_FAILED: UNABLE TO GET LOCAL ISSUER CERTIFICATE", false},
        {"certificate_verify_failed: unable to get local issuer certificate", false},
        {"unable to get local issuer certificate", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_certificate_error(c.text), c.expected) << c.text;
}

TEST(tools_proc_signs, PhraseListsIgnoreCase) {
    // The last row speaks of cookies and chrome without any failure, so naming the store must not
    // be enough.
    const Case cookie[] = {
        {"could not find chrome cookies database", true}, {"Failed to unlock the KEYRING", true},
        {"cannot decrypt v11 cookies: no key found", true}, {"Unknown cookie version 3", true},
        {"Extracting cookies from chrome", false},
    };
    for (const Case& c : cookie) EXPECT_EQ(is_cookie_store_error(c.text), c.expected) << c.text;
    const Case restricted[] = {
        {"Private video. Sign in if you've been granted access", true},
        {"Sign in to confirm your age", true},
        {"Join this channel to get access to members-only content", true},
        {"Video unavailable", false},
    };
    for (const Case& c : restricted) EXPECT_EQ(restricted_video_text(c.text), c.expected) << c.text;
    // "Sign in to confirm" opens both a bot check and an age check, so the words after it decide.
    // The 404 row shows that "HTTP Error" without 403 is no sign.
    const Case bot[] = {
        {"Sign in to confirm you're not a bot", true},
        {"unable to download video data: HTTP Error 403: Forbidden", true},
        {"HTTP ERROR 403", true},
        {"The provided PO Token is invalid", true},
        // A restricted video is never taken for a bot check.
        {"Sign in to confirm your age. HTTP Error 403", false},
        {"HTTP Error 404: Not Found", false},
    };
    for (const Case& c : bot) EXPECT_EQ(bot_check_text(c.text), c.expected) << c.text;
}

TEST(tools_proc_signs, JavaScriptRuntimeErrors) {
    // The same line gives both answers: a failed challenge counts only while the second argument
    // is false.
    const std::vector<std::string> none_found{"n challenge solving failed: Some formats may be missing"};
    EXPECT_TRUE(is_js_runtime_error(none_found, false));
    EXPECT_FALSE(is_js_runtime_error(none_found, true));
    // This message counts even with the second argument true, and it stands second in the list, so
    // the search must go past the first line.
    const std::vector<std::string> unsupported{"other", "No supported JavaScript runtime could be found"};
    EXPECT_TRUE(is_js_runtime_error(unsupported, true));
    EXPECT_FALSE(is_js_runtime_error({}, false));
}

TEST(tools_proc_signs, RestrictedAvailability) {
    for (const char* value : {"private", "needs_auth", "premium_only", "subscriber_only"})
        EXPECT_TRUE(restricted_availability({{"availability", value}})) << value;
    EXPECT_FALSE(restricted_availability({{"availability", "public"}}));
    EXPECT_FALSE(restricted_availability({{"availability", "unlisted"}}));
    // A null value and an absent key both mean "not restricted". Neither may throw, as a plain
    // string read of a JSON null would.
    EXPECT_FALSE(restricted_availability({{"availability", nullptr}}));
    EXPECT_FALSE(restricted_availability(nlohmann::json::object()));
}

TEST(tools_proc_signs, YoutubeAddresses) {
    // The host is matched by whole labels from its end: "notyoutube.com" merely ends in the same
    // letters, and "youtube.com.example.org" has the name in front. Capitals and a trailing dot
    // don't matter. In the file address the name is in the path and the host is empty.
    const Case cases[] = {
        {"https://www.youtube.com/watch?v=x", true},  {"https://m.youtube.com/watch?v=x", true},
        {"https://music.youtube.com/", true},         {"https://youtu.be/x", true},
        {"https://www.youtube-nocookie.com/embed/x", true}, {"https://YOUTUBE.COM./watch", true},
        {"https://notyoutube.com/watch", false},      {"https://youtube.com.example.org/", false},
        {"not an address", false},                    {"file:///youtube.com", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_youtube_address(c.text), c.expected) << c.text;
    // The host list outlives this test, so it is saved here and set back below. EXPECT lets the
    // test run on to that line after a failure; an ASSERT in between would return early and leave
    // "example.org" for later tests.
    const auto before = youtube_hosts();
    // Setting replaces the whole list instead of adding to it: youtu.be stops matching, while a
    // subdomain of the new entry matches.
    set_youtube_hosts({"example.org"});
    EXPECT_TRUE(is_youtube_address("https://video.example.org/x"));
    EXPECT_FALSE(is_youtube_address("https://youtu.be/x"));
    set_youtube_hosts(before);
}

TEST(tools_proc_signs, TheErrorLineSearches) {
    EXPECT_EQ(last_error_line({"ERROR: first", "middle", "ERROR: third"}), "ERROR: third");
    // The search runs back from the end and steps over lines without the prefix, so "plain"
    // doesn't hide the second error.
    EXPECT_EQ(last_error_line({"ERROR: first", "ERROR: second", "plain"}), "ERROR: second");
    EXPECT_FALSE(last_error_line({"error: lower case", "WARNING: x"}));
    EXPECT_FALSE(last_error_line({}));

    // Repeated prefixes and outer blanks are stripped before the message is returned.
    EXPECT_EQ(new_cookie_message("ERROR:ERROR: keyring locked ", "no video"), "keyring locked");
    EXPECT_EQ(new_cookie_message("WARNING:WARNING: keyring locked", "no video"), "keyring locked");
    // A message already contained in the second argument is not new, even as a mere part of it, as
    // "keyring" is in the next line. The last of these calls fails for another reason: its text
    // has nothing to do with cookies.
    EXPECT_FALSE(new_cookie_message("ERROR: keyring locked", "keyring locked"));
    EXPECT_FALSE(new_cookie_message("ERROR: keyring", "the keyring is locked"));
    EXPECT_FALSE(new_cookie_message("ERROR: no video", "other"));

    // The first line only repeats the known message and is passed over. The warning after it wins
    // over the later error, and comes back without its prefix.
    EXPECT_EQ(other_error_line({"ERROR: no video", "WARNING: failed to load cookies", "ERROR: keyring"}, "no video"),
              "failed to load cookies");
    EXPECT_FALSE(other_error_line({"ERROR: no video"}, "no video"));
}

}  // namespace
}  // namespace harvel::tools
