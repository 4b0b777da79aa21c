// A premium-link failure's display text (what a user reads after the
// service's name) and its debug text (what the log shows), byte for byte.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/web/debrid_error.h"
#include "engine/web/site_error.h"

namespace {

using harvel::engine::DebridError;
using Kind = DebridError::Kind;
using namespace std::chrono_literals;

// The wait stays unset, which is not the same as a wait of zero: the debug text shows None for the
// one and Some(0ns) for the other.
DebridError error(Kind kind, std::string text = {}) { return DebridError{.kind = kind, .text = std::move(text), .wait = {}}; }

// Takes nanoseconds, so that literals in whole or finer units convert without loss.
DebridError waiting(std::chrono::nanoseconds wait) {
    DebridError e = error(Kind::TooManyRequests);
    e.wait = wait;
    return e;
}

// The payload depends on the kind: a wait for TooManyRequests, a quoted text for Other and
// UnsafeName, nothing for the rest.
TEST(debrid_error, DebugTextNamesTheKindWithItsPayload) {
    struct Case {
        DebridError error;
        std::string text;
    };
    // A wait is shown in the largest of s, ms, µs and ns that leaves a whole part, without
    // trailing zeros: 1 ms and 20 ns is 1.00002ms, and 3600s never becomes hours. In texts,
    // quotes, backslashes and control characters are escaped, and so are invisible ones and a
    // combining accent. A ready-made é, Arabic letters and an emoji stay as they are. The text
    // with a zero byte is built with its length, as it would otherwise end after the "a".
    const Case cases[] = {
        {error(Kind::SignIn), "SignIn"},
        {error(Kind::NeedsApproval), "NeedsApproval"},
        {error(Kind::FileUnavailable), "FileUnavailable"},
        {error(Kind::ServiceDown), "ServiceDown"},
        {error(Kind::TorrentUnavailable), "TorrentUnavailable"},
        {error(Kind::TooManyRequests), "TooManyRequests(None)"},
        {waiting(60s), "TooManyRequests(Some(60s))"},
        {waiting(1500ms), "TooManyRequests(Some(1.5s))"},
        {waiting(250ms), "TooManyRequests(Some(250ms))"},
        {waiting(1s + 1ns), "TooManyRequests(Some(1.000000001s))"},
        {waiting(0ns), "TooManyRequests(Some(0ns))"},
        {waiting(1500ns), "TooManyRequests(Some(1.5\u00B5s))"},
        {waiting(1ms + 20ns), "TooManyRequests(Some(1.00002ms))"},
        {waiting(999ns), "TooManyRequests(Some(999ns))"},
        {waiting(3600s), "TooManyRequests(Some(3600s))"},
        {error(Kind::Other), "Other(\"\")"},
        {error(Kind::Other, "say \"hi\"\\ now\n\t\r"), R"(Other("say \"hi\"\\ now\n\t\r"))"},
        {error(Kind::Other, std::string("a\0b", 3)), R"(Other("a\0b"))"},
        {error(Kind::Other, "caf\u00E9 'quoted' \u0645\u062A\u0646"), "Other(\"caf\u00E9 'quoted' \u0645\u062A\u0646\")"},
        {error(Kind::Other, "e\u0301"), R"(Other("e\u{301}"))"},
        {error(Kind::Other, "\x01\x7F"), R"(Other("\u{1}\u{7f}"))"},
        {error(Kind::Other, "a\u00A0b\u200Bc\u2028 d"), R"(Other("a\u{a0}b\u{200b}c\u{2028} d"))"},
        {error(Kind::Other, "\U0001F600"), "Other(\"\U0001F600\")"},
        {error(Kind::UnsafeName, "a/b"), R"(UnsafeName("a/b"))"},
    };
    for (const Case& c : cases) {
        // The expected text also serves as the row's name.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.error.debug_text(), c.text);
    }
}

// The wait's length is left out here, so both forms of TooManyRequests read alike. Other shows its
// text bare, without the quotes and escapes of the debug text.
TEST(debrid_error, DisplayTextIsTheUsersShortForm) {
    EXPECT_EQ(error(Kind::SignIn).display_text(), "sign in again");
    EXPECT_EQ(error(Kind::IpRefused).display_text(), "it refuses this connection (a VPN or server address?)");
    EXPECT_EQ(error(Kind::TorrentUnavailable).display_text(),
              "the torrent can't be downloaded (nobody shares it, or its link can't be read)");
    EXPECT_EQ(error(Kind::TooManyRequests).display_text(), "too many requests; slowing down");
    EXPECT_EQ(waiting(30s).display_text(), "too many requests; slowing down");
    EXPECT_EQ(error(Kind::UnsafeName, "a/b").display_text(), "a file's name can't be written safely: a/b");
    EXPECT_EQ(error(Kind::Other, "no credit left").display_text(), "no credit left");
}

// The service's name and a colon go before the display text, not the debug text: "busy" appears
// without Other or quotes.
TEST(debrid_error, ASiteErrorPutsTheServiceBeforeIt) {
    using harvel::engine::SiteError;
    const SiteError sign_in{SiteError::Service{"TorBox", error(Kind::SignIn), {}}};
    EXPECT_EQ(sign_in.text(), "TorBox: sign in again");
    const SiteError other{SiteError::Service{"Real-Debrid", error(Kind::Other, "busy"), {}}};
    EXPECT_EQ(other.text(), "Real-Debrid: busy");
}

}  // namespace
