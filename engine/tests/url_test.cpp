// Addresses as the engine reads them: scheme, host, port and the rest, what
// is not absolute, the password dropped, and relative references joined.

#include <gtest/gtest.h>

#include <string>

#include "engine/address_characters.h"
#include "engine/url.h"

using harvel::engine::Url;

TEST(Url, ParsesPartsOnce) {
    auto url = Url::parse("HTTPS://user:secret@Example.COM:8443/a/b.zip?x=1#frag");
    ASSERT_TRUE(url) << url.error();
    EXPECT_EQ(url->scheme(), "https");
    EXPECT_EQ(url->host(), "example.com");
    EXPECT_EQ(url->port(), 8443);
    EXPECT_EQ(url->path(), "/a/b.zip");
    EXPECT_EQ(url->query(), "x=1");
    EXPECT_EQ(url->user(), "user");
    EXPECT_EQ(url->password(), "secret");

    auto v6 = Url::parse("ftp://[::1]/file");
    ASSERT_TRUE(v6);
    EXPECT_EQ(v6->host(), "::1");
    EXPECT_EQ(v6->port_or_default(), 21);
    EXPECT_EQ(Url::parse("ftpes://h/x")->port_or_default(), 21);
}

TEST(Url, RefusesWhatIsNotAnAbsoluteAddress) {
    for (const char* text : {"", "example.com/file", "/relative", "http://"})
        EXPECT_FALSE(Url::parse(text)) << text;
}

// curl would read the first path word as the host ("http:///x" as host x);
// such an address is refused, never rewritten.
TEST(Url, RefusesAnAddressWithAnEmptyHost) {
    for (const char* text : {"http:///x", "https:///", "HTTP:///x", "ftp://user@/x", "http://:8080/x", "http:/x",
                             "http:x", "https://?q", "ftps:/only/a/path"}) {
        const auto url = Url::parse(text);
        ASSERT_FALSE(url) << text << " read as " << url->text();
        EXPECT_EQ(url.error(), harvel::engine::no_host_text) << text;
    }
    for (const char* text : {"http://h/x", "http://user@h:1/x", "http://[::1]:80/", "ftp://h"}) {
        EXPECT_FALSE(harvel::engine::hidden_character_refusal(text)) << text;
    }
}

// A torrent row's address is its magnet link: the Standard reads it as a
// scheme with an opaque query and no authority. Other addresses without
// one stay refused.
TEST(Url, AMagnetLinkKeepsItsTextAndOtherAddressesWithoutAHostStayRefused) {
    const std::string link = "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567&dn=Two+words"
                             "&tr=udp%3A%2F%2Ftracker.example.org%3A6969%2Fannounce";
    for (const std::string& text : {link, std::string("MAGNET:?xt=urn:btih:x#frag")}) {
        const auto url = Url::parse(text);
        ASSERT_TRUE(url) << text << ": " << url.error();
        EXPECT_EQ(url->text(), text);
        EXPECT_EQ(url->scheme(), "magnet");
        EXPECT_EQ(url->host(), "");
        EXPECT_EQ(url->without_password().text(), text);
    }
    EXPECT_EQ(Url::parse(link)->query(), link.substr(std::string("magnet:?").size()));
    EXPECT_EQ(Url::parse("magnet:?a=1#b")->query(), "a=1");
    for (const char* text : {"javascript:x", "data:,x", "mailto:a@b", "http:x", "magnet:x", "magnet:?a b"}) {
        EXPECT_FALSE(Url::parse(text)) << text;
    }
}

// curl reads a C string: an address cut at its NUL would be another one.
TEST(Url, RefusesAnAddressWithAControlCharacter) {
    using namespace std::string_literals;
    for (const std::string& text : {"http://h/tiny.bin\0evil"s, "http://h/a\tb"s, "http://h/a\r\nHost: x"s,
                                    "http://h/a\x7f"s, "\x01http://h/"s, "http://h/tiny.bin\u0085evil"s,
                                    "http://h/\u202Egnp.exe"s, "http://h/a\u2066b"s, "http://h/a\u202Ab"s,
                                    "http://h/a\u2069"s, "http://h/\u009f"s, "http://h/a\u2028b"s,
                                    "http://h/\u2029"s}) {
        const auto url = Url::parse(text);
        ASSERT_FALSE(url) << text << " read as " << url->text();
        EXPECT_EQ(url.error(), harvel::engine::control_character_text);
    }
}

// An invisible character makes a look-alike of another address.
TEST(Url, RefusesAnAddressWithAnInvisibleCharacter) {
    for (const char* text : {"http://exa\u200Bmple.com/", "http://h/a\u200Fb", "http://h/\u2060", "http://h/a\u2064",
                             "\uFEFFhttp://h/", "http://h/\u206a", "http://ex\u00ADample.com/"}) {
        const auto url = Url::parse(text);
        ASSERT_FALSE(url) << text << " read as " << url->text();
        EXPECT_EQ(url.error(), harvel::engine::invisible_character_text);
    }
}

TEST(Url, TakesTextBesideTheControlCharacters) {
    using namespace std::string_literals;
    // U+00A0, U+2027 and U+2030 stand next to the refused ranges.
    for (const std::string& text : {"http://h/caf\u00e9"s, "http://h/a\u00a0b"s, "http://h/\u2027"s,
                                    "http://h/\u2030"s, "http://h/\u0641\u0627\u06cc\u0644"s}) {
        EXPECT_FALSE(harvel::engine::has_control_character(text)) << text;
        EXPECT_FALSE(harvel::engine::hidden_character_refusal(text)) << text;
    }
}

TEST(Url, WithoutLoginKeepsNoUserInformation) {
    const auto url = Url::parse("https://ann:s3cret@files.example:8443/f/abc?x=1");
    ASSERT_TRUE(url);
    const Url bare = url->without_login();
    EXPECT_EQ(bare.text(), "https://files.example:8443/f/abc?x=1");
    EXPECT_FALSE(bare.user());
    EXPECT_FALSE(bare.password());
}

TEST(Url, PasswordNeverSurvivesWithoutPassword) {
    auto url = Url::parse("ftp://anna:p%40ss@files.example/x");
    ASSERT_TRUE(url);
    const auto clean = url->without_password();
    EXPECT_EQ(clean.text(), "ftp://anna@files.example/x");
    EXPECT_FALSE(clean.password());
}

TEST(Url, JoinsRelativeReferences) {
    auto base = Url::parse("http://127.0.0.1:8080/dir/page.html");
    ASSERT_TRUE(base);
    EXPECT_EQ(base->join("../file.bin")->text(), "http://127.0.0.1:8080/file.bin");
    EXPECT_EQ(base->join("//other.example/x")->text(), "http://other.example/x");
}
